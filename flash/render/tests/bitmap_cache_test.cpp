/*
 * Tests BitmapCache's three ways of turning a bitmap into a QImage. With a default colour
 * transform the image shares the bitmap's pixel buffer and nothing is cached. A non-default
 * transform makes one cached copy, which repeated calls reuse and which end_frame calls eventually
 * drop. Edge padding grows the image with copies of its border pixels. cache.size() after each
 * step shows whether a copy was stored.
 */
#include "flash/render/bitmap_cache.h"

#include <gtest/gtest.h>

namespace flash::render {
namespace {

std::shared_ptr<Bitmap const> two_by_one()
{
    // Packed 0xAARRGGBB: the first pixel is opaque (128, 64, 32); the second has alpha 0x80.
    return std::make_shared<Bitmap const>(2, 1, std::vector<std::uint32_t> { 0xFF804020, 0x80400000 });
}

ColorTransform halve_alpha()
{
    ColorTransform cx;
    // Per the check below, this scales alpha by 128/256.
    cx.a_mult = 128;
    return cx;
}

TEST(BitmapCache, DrawsUntransformedBitmapsWithoutCopying)
{
    BitmapCache cache;
    auto const bitmap = two_by_one();
    QImage const image = cache.image(*bitmap, {});
    // Equal data pointers prove the image wraps the bitmap's pixels rather than a copy.
    EXPECT_EQ(reinterpret_cast<std::uint32_t const*>(image.constBits()), bitmap->pixels().data());
    EXPECT_EQ(cache.size(), 0u);
}

TEST(BitmapCache, KeepsOneCopyPerColourTransformUntilUnused)
{
    BitmapCache cache;
    auto const bitmap = two_by_one();
    QImage const first = cache.image(*bitmap, halve_alpha());
    QImage const again = cache.image(*bitmap, halve_alpha());
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_EQ(cache.size(), 1u);
    // Straight (128, 64, 32) at alpha 255 · 128 / 256, premultiplied again.
    EXPECT_EQ(first.pixel(0, 0), qRgba(64, 32, 16, 127));
    // 0x80 = 128 halves to 64.
    EXPECT_EQ(qAlpha(first.pixel(1, 0)), 64);

    // Capped at 100 frames so the test ends even if eviction never comes.
    for (int frame = 0; frame < 100 && cache.size() > 0; ++frame)
        cache.end_frame();
    EXPECT_EQ(cache.size(), 0u);
}

TEST(BitmapCache, PadsClippedFillsWithTheirEdgePixels)
{
    BitmapCache cache;
    auto const bitmap = two_by_one();
    // The result is 5×5: 2 + 2 + 1 wide and 1 + 1 + 3 tall. Source pixel (0,0) lands at (2,1), and
    // the far corner repeats the right-hand source pixel.
    QImage const padded = cache.image(*bitmap, {}, EdgePadding { 2, 1, 1, 3 });
    ASSERT_EQ(padded.size(), QSize(5, 5));
    EXPECT_EQ(padded.pixel(0, 0), bitmap->pixels()[0]);
    EXPECT_EQ(padded.pixel(2, 1), bitmap->pixels()[0]);
    EXPECT_EQ(padded.pixel(4, 4), bitmap->pixels()[1]);
}

}
}
