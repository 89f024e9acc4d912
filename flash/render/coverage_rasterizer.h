#pragma once
// Our own scanline rasteriser for solid paint: each straight edge adds its signed area to the
// cells it crosses; a running sum along each row then gives every pixel's coverage (non-zero:
// the sum clamped to one; even-odd: the sum folded into 0..1). QPainter spends far longer on
// outlines of hundreds of small pieces, which is what strokes and curved shapes become.

#include "flash/render/path.h"
#include "flash/render/pixel_filters.h"

#include <cstdint>
#include <vector>

namespace flash::render {

enum class Antialiasing : std::uint8_t { Off, On };

class CoverageRasterizer {
public:
    // Starts a shape drawn within `area` (target pixels, inside the target); edges outside it
    // still count for the pixels to their right.
    void begin(PixelRect area);
    void line(PathPoint from, PathPoint to);
    // Paints `color` (premultiplied 0xAARRGGBB) source-over onto the target, weighted by coverage.
    void fill(PixelImage target, std::uint32_t color, FillRule, Antialiasing);

private:
    void accumulate(double x0, double y0, double x1, double y1);

    PixelRect m_area;
    int m_stride { 0 };
    // Cells are zero outside each row's touched span, and fill() sets them back to zero.
    std::vector<float> m_cells;
    std::vector<int> m_row_first;
    std::vector<int> m_row_last;
};

}
