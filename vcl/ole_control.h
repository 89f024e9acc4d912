#pragma once
// The host of an ActiveX control: a control that fills its place on the window and is told
// its size in 0.01 mm whenever that changes.

#include "vcl/control.h"

namespace vcl {

// A size in pixels as 0.01 mm: pixels × 2540 / pixels per inch, to the nearest whole number.
QSize ExtentFromPixels(QSize pixels, int pixels_per_inch);

class TOleControl : public WidgetControl<QWidget> {
public:
    // The size last passed to the control, in 0.01 mm.
    QSize Extent() const { return m_extent; }

protected:
    explicit TOleControl(TComponent* owner);
    // The control's answer to a new extent; false keeps the previous one.
    virtual bool AcceptExtent(QSize) { return true; }
    void resizeEvent(QResizeEvent*) override;

    void SetExtent(QSize extent) { m_extent = extent; }

private:
    QSize m_extent;
};

}
