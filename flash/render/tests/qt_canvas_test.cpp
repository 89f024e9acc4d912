#include "flash/render/qt_canvas.h"
#include "flash/render/tests/render_fixtures.h"

#include <gtest/gtest.h>

namespace flash::render {
namespace {

using test::black;
using test::rect_shape;
using test::solid;

class QtCanvasCalls : public testing::Test {
protected:
    QImage image { 16, 16, QImage::Format_ARGB32_Premultiplied };
    QtCanvas canvas { image };

    void square(double x) { canvas.draw_shape(*rect_shape(x, 0, 4, 4, solid(black)), {}, {}); }
    bool painted(int x) const { return image.pixel(x + 1, 1) == qRgb(0, 0, 0); }
};

TEST_F(QtCanvasCalls, LayersPastTheLimitDrawNothing)
{
    canvas.begin({ 255, 255, 255, 255 }, {}, Quality::High);
    for (std::size_t i = 0; i < QtCanvas::max_layers + 8; ++i) {
        canvas.push_layer(swf::BlendMode::Layer, {});
        if (i == 0)
            square(0);
    }
    square(8);
    for (std::size_t i = 0; i < QtCanvas::max_layers + 8; ++i)
        canvas.pop_layer();
    canvas.end();
    EXPECT_TRUE(painted(0));
    EXPECT_FALSE(painted(8));
}

TEST_F(QtCanvasCalls, OpenLayersAreClosedAtTheEndOfTheFrame)
{
    canvas.begin({ 255, 255, 255, 255 }, {}, Quality::High);
    canvas.push_layer(swf::BlendMode::Normal, {});
    square(0);
    canvas.push_mask();
    square(8);
    canvas.activate_mask();
    square(8);
    canvas.end();
    EXPECT_TRUE(painted(0));
    EXPECT_TRUE(painted(8));
}

TEST_F(QtCanvasCalls, CallsOutOfOrderAreIgnored)
{
    square(0);   // before begin
    canvas.begin({ 255, 255, 255, 255 }, {}, Quality::High);
    canvas.pop_mask();
    canvas.pop_layer();
    canvas.activate_mask();
    square(8);
    canvas.end();
    canvas.end();
    EXPECT_FALSE(painted(0));
    EXPECT_TRUE(painted(8));
}

TEST_F(QtCanvasCalls, AMaskNeverActivatedShowsNothing)
{
    canvas.begin({ 255, 255, 255, 255 }, {}, Quality::High);
    canvas.push_mask();
    square(0);
    canvas.pop_mask();
    canvas.end();
    EXPECT_FALSE(painted(0));
}

}
}
