/*
 * Keeps a control's extent in units of 1/2540 inch (hundredths of a millimetre) in step with its
 * pixel size.
 */
#include "vcl/ole_control.h"

#include <cmath>

namespace vcl {

QSize ExtentFromPixels(QSize pixels, int pixels_per_inch)
{
    // At 96 DPI, 100 px becomes 100 * 2540 / 96 = 2645.8, which rounds to 2646.
    auto convert = [pixels_per_inch](int value) { return int(std::lround(value * 2540.0 / pixels_per_inch)); };
    return { convert(pixels.width()), convert(pixels.height()) };
}

TOleControl::TOleControl(TComponent* owner)
    : WidgetControl<QWidget>(owner, 0)
{
    SetTabStop(true);
}

void TOleControl::resizeEvent(QResizeEvent* event)
{
    WidgetControl<QWidget>::resizeEvent(event);
    QSize const extent = ExtentFromPixels(size(), logicalDpiX());
    // The extent is kept only when it changed and AcceptExtent agrees to it. Both axes use the
    // horizontal DPI.
    if (extent != m_extent && AcceptExtent(extent))
        m_extent = extent;
}

}
