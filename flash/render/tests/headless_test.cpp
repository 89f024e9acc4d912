// Without a QGuiApplication (a headless run that never made one), device text is skipped
// rather than crashing in Qt's font code; shapes still draw.

#include "flash/render/device_fonts.h"
#include "flash/render/qt_canvas.h"
#include "flash/render/tests/render_fixtures.h"

#include <gtest/gtest.h>

namespace flash::render {
namespace {

TEST(WithoutGuiApplication, DeviceTextIsNeitherDrawnNorMeasured)
{
    ASSERT_FALSE(device_fonts_available());
    QtDeviceFonts fonts;
    EXPECT_EQ(fonts.advance_twips("_sans", 240, false, false, "text"), 0);
    EXPECT_EQ(fonts.line_metrics("_sans", 240, false, false).ascent_twips, 0);

    QImage image(32, 16, QImage::Format_ARGB32_Premultiplied);
    QtCanvas canvas(image);
    canvas.begin({ 255, 255, 255, 255 }, {}, Quality::High);
    DeviceTextRun run;
    run.utf8 = "text";
    run.font_name = "_sans";
    run.baseline_twips = 240;
    canvas.draw_device_text(run, {}, {});
    canvas.draw_shape(*test::rect_shape(0, 0, 4, 4, test::solid(test::black)), {}, {});
    canvas.end();
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
}

}
}
