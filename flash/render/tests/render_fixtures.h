/*
 * Shared helpers for the reference cases: fixed colours, a 4×4 test bitmap reachable by id through
 * a lookup, and functions that turn a ShapeSketch into a prepared shape. Preparation failure
 * prints the reason and aborts the process, so callers always receive a shape. rect_shape and
 * circle_shape select their single fill as fill1 with no line.
 */
#pragma once
// Small things the reference cases share: colours, a prepared shape from a sketch, a bitmap.

#include "flash/render/bitmap.h"
#include "flash/render/prepared_shape.h"
#include "flash/render/tests/shape_sketch.h"

#include <cstdlib>
#include <cstdio>
#include <memory>

namespace flash::render::test {

inline constexpr Rgba red { 230, 30, 30, 255 };
inline constexpr Rgba blue { 30, 60, 220, 255 };
inline constexpr Rgba green { 30, 170, 60, 255 };
inline constexpr Rgba yellow { 250, 210, 20, 255 };
inline constexpr Rgba black { 0, 0, 0, 255 };
inline constexpr Rgba white { 255, 255, 255, 255 };

// The only id the lookup from bitmaps() resolves; any other id yields null.
inline constexpr std::uint16_t tile_bitmap_id = 7;

// 4×4: red rising to the right, green rising downward, one transparent corner (bottom right).
inline std::shared_ptr<Bitmap const> tile_bitmap()
{
    // Built once on first call, and every later call returns the same shared pointer.
    static auto const bitmap = [] {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                std::uint32_t const a = x == 3 && y == 3 ? 0 : 255;
                // Channels are premultiplied by alpha, so the transparent corner is all zeros; at
                // full alpha, x = 2 gives red 40 + 140 = 180. The packed word is alpha, red,
                // green, blue from high byte to low.
                std::uint32_t const r = (40 + x * 70) * a / 255, g = (40 + y * 70) * a / 255, b = 120 * a / 255;
                pixels.push_back((a << 24) | (r << 16) | (g << 8) | b);
            }
        }
        return std::make_shared<Bitmap const>(4, 4, std::move(pixels));
    }();
    return bitmap;
}

inline BitmapLookup bitmaps()
{
    return [](std::uint16_t id) { return id == tile_bitmap_id ? tile_bitmap() : nullptr; };
}

inline std::shared_ptr<PreparedShape const> prepared(ShapeSketch const& sketch)
{
    // The bitmap lookup is passed so that bitmap fills naming tile_bitmap_id can be resolved
    // during preparation.
    auto result = prepare_shape(sketch.shape(), bitmaps());
    if (result.is_error()) {
        std::fprintf(stderr, "prepare_shape: %s\n", result.error().message.c_str());
        std::abort();
    }
    return result.release_value();
}

inline std::shared_ptr<PreparedShape const> rect_shape(double x, double y, double w, double h, swf::FillStyle fill)
{
    ShapeSketch sketch;
    sketch.fill(fill).styles(0, 1, 0).rect(x, y, w, h);
    return prepared(sketch);
}

inline std::shared_ptr<PreparedShape const> circle_shape(double cx, double cy, double r, swf::FillStyle fill)
{
    ShapeSketch sketch;
    sketch.fill(fill).styles(0, 1, 0).circle(cx, cy, r);
    return prepared(sketch);
}

// Moves a shape drawn in its own pixels to (x, y) of the stage.
inline Matrix at(double x, double y) { return Matrix::translate(x * 20, y * 20); }

}
