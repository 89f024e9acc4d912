#pragma once
// The SWF 8 filters and the blend modes QPainter has no composition mode for, on premultiplied
// 0xAARRGGBB pixels. Blur-based filters use box blurs repeated `passes` times over premultiplied
// values, as the historic player did; amounts are in stage pixels, multiplied by `scale`
// (target pixels per stage pixel).

#include "flash/swf/tags.h"

#include <cstdint>

namespace flash::render {

struct PixelRect {
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };

    bool empty() const { return width <= 0 || height <= 0; }
};

// A view of an image's pixels, rows `stride` pixels apart.
struct PixelImage {
    std::uint32_t* bits { nullptr };
    int width { 0 };
    int height { 0 };
    int stride { 0 };

    std::uint32_t* row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * stride; }
};

// How far outside the drawn content a filter may put pixels.
int filter_reach(swf::Filter const&, double scale);

// Filters the pixels of `region`, reading nothing outside it; the caller widens the region by
// filter_reach() first.
void apply_filter(swf::Filter const&, PixelImage, PixelRect region, double scale);

// Subtract: the layer's colours taken from what lies below, clamped at 0.
void blend_subtract(PixelImage destination, PixelImage layer, PixelRect region);
// Invert: what lies below inverted wherever the layer has coverage.
void blend_invert(PixelImage destination, PixelImage layer, PixelRect region);

}
