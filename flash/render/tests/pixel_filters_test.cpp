#include "flash/render/pixel_filters.h"

#include <gtest/gtest.h>

#include <vector>

namespace flash::render {
namespace {

constexpr std::uint32_t opaque_white = 0xFFFFFFFF;

struct Canvas {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) { }
    PixelImage image() { return { pixels.data(), width, height, width }; }
    PixelRect all() const { return { 0, 0, width, height }; }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void fill(int x0, int y0, int w, int h, std::uint32_t value)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                at(x, y) = value;
    }
};

int alpha(std::uint32_t pixel) { return pixel >> 24; }

TEST(BlurFilter, OnePassIsABoxAverageOfPremultipliedPixels)
{
    Canvas canvas(21, 21);
    canvas.at(10, 10) = opaque_white;
    apply_filter(swf::BlurFilter { 5, 5, 1 }, canvas.image(), canvas.all(), 1);
    // 255 spread over a 5×5 box: about 10 in each of its pixels, nothing outside.
    EXPECT_NEAR(alpha(canvas.at(8, 8)), 10, 1);
    EXPECT_NEAR(alpha(canvas.at(12, 12)), 10, 1);
    EXPECT_EQ(canvas.at(13, 10), 0u);
    EXPECT_EQ(canvas.at(10, 7), 0u);
}

TEST(BlurFilter, AmountsFollowTheStageScale)
{
    Canvas canvas(41, 41);
    canvas.at(20, 20) = opaque_white;
    apply_filter(swf::BlurFilter { 5, 5, 1 }, canvas.image(), canvas.all(), 2);
    // A box of ten pixels: from five before to four after.
    EXPECT_GT(alpha(canvas.at(16, 20)), 0);
    EXPECT_EQ(alpha(canvas.at(15, 20)), 0);
    EXPECT_GT(alpha(canvas.at(25, 20)), 0);
    EXPECT_EQ(alpha(canvas.at(26, 20)), 0);
}

TEST(BlurFilter, ReachCoversEveryPass)
{
    EXPECT_EQ(filter_reach(swf::BlurFilter { 6, 2, 2 }, 1), 8);
    EXPECT_EQ(filter_reach(swf::BlurFilter { 6, 2, 2 }, 2), 14);
    EXPECT_EQ(filter_reach(swf::ColorMatrixFilter {}, 1), 0);
}

swf::DropShadowFilter sharp_shadow(bool knockout)
{
    swf::DropShadowFilter f;
    f.color = { 0, 0, 0, 255 };
    f.blur_x = f.blur_y = 1;
    f.angle = 0;
    f.distance = 4;
    f.knockout = knockout;
    return f;
}

TEST(DropShadowFilter, FallsAlongTheAngleBehindTheObject)
{
    Canvas canvas(20, 10);
    canvas.fill(4, 2, 6, 6, opaque_white);
    apply_filter(sharp_shadow(false), canvas.image(), canvas.all(), 1);
    EXPECT_EQ(canvas.at(12, 4), 0xFF000000u);   // the shadow, four pixels to the right
    EXPECT_EQ(canvas.at(5, 4), opaque_white);    // the object stays on top
    EXPECT_EQ(canvas.at(2, 4), 0u);              // nothing to the left
}

TEST(DropShadowFilter, KnockoutLeavesOnlyTheShadowOutsideTheObject)
{
    Canvas canvas(20, 10);
    canvas.fill(4, 2, 6, 6, opaque_white);
    apply_filter(sharp_shadow(true), canvas.image(), canvas.all(), 1);
    EXPECT_EQ(canvas.at(12, 4), 0xFF000000u);
    EXPECT_EQ(canvas.at(5, 4), 0u);
}

TEST(ColorMatrixFilter, SwapsChannelsOnStraightColours)
{
    Canvas canvas(1, 1);
    canvas.at(0, 0) = 0x80400000;   // red 128 at alpha 128: straight red 255
    swf::ColorMatrixFilter swap { { 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0 } };
    apply_filter(swap, canvas.image(), canvas.all(), 1);
    EXPECT_EQ(canvas.at(0, 0), 0x80000040u);
}

TEST(ConvolutionFilter, IdentityKernelKeepsPixels)
{
    Canvas canvas(3, 3);
    canvas.fill(0, 0, 3, 3, 0xFF102030);
    canvas.at(1, 1) = 0xFF808080;
    swf::ConvolutionFilter identity;
    identity.matrix_x = identity.matrix_y = 3;
    identity.matrix = { 0, 0, 0, 0, 1, 0, 0, 0, 0 };
    apply_filter(identity, canvas.image(), canvas.all(), 1);
    EXPECT_EQ(canvas.at(1, 1), 0xFF808080u);
    EXPECT_EQ(canvas.at(0, 0), 0xFF102030u);
}

TEST(BlendModes, SubtractAndInvert)
{
    Canvas below(2, 1);
    Canvas layer(2, 1);
    below.fill(0, 0, 2, 1, 0xFF806040);
    layer.at(0, 0) = 0xFF204080;
    blend_subtract(below.image(), layer.image(), below.all());
    EXPECT_EQ(below.at(0, 0), 0xFF602000u);
    EXPECT_EQ(below.at(1, 0), 0xFF806040u);   // no layer pixel, nothing changes

    layer.at(1, 0) = 0xFF000000;
    blend_invert(below.image(), layer.image(), below.all());
    EXPECT_EQ(below.at(0, 0), 0xFF9FDFFFu);
    EXPECT_EQ(below.at(1, 0), 0xFF7F9FBFu);
}

}
}
