#pragma once
// Our own scanline rasteriser for solid paint: each straight edge adds its signed area to the
// cells it crosses; a running sum along each row then gives every pixel's coverage (non-zero:
// the sum clamped to one; even-odd: the sum folded into 0..1). QPainter spends far longer on
// outlines of hundreds of small pieces, which is what strokes and curved shapes become.
//
// Several fills of one shape can be rasterised together, one coverage per fill. Where their
// coverages of a pixel add up to no more than the pixel, the fills share it (as along an edge
// with one fill on each side) and their colours are added rather than laid one over the other,
// so no background shows through the seam. Where they overlap, they are painted in order.

#include "flash/render/path.h"
#include "flash/render/pixel_filters.h"

#include <cstdint>
#include <span>
#include <vector>

namespace flash::render {

enum class Antialiasing : std::uint8_t { Off, On };

class CoverageRasterizer {
public:
    // Starts `fills` fills drawn within `area` (target pixels, inside the target); edges outside
    // it still count for the pixels to their right.
    void begin(PixelRect area, int fills = 1);
    void line(PathPoint from, PathPoint to, int fill = 0);
    // Paints the fills (one premultiplied 0xAARRGGBB colour each, in painting order) source-over
    // onto the target, weighted by coverage.
    void fill(PixelImage target, std::span<std::uint32_t const> colors, FillRule, Antialiasing);

    // Fills past this many cells in all are drawn one at a time instead.
    static constexpr std::size_t max_cells = 4 * 1024 * 1024;

private:
    void accumulate(float* cells, double x0, double y0, double x1, double y1);
    void fill_one(PixelImage target, std::uint32_t color, FillRule, Antialiasing);
    void fill_shared(PixelImage target, std::span<std::uint32_t const> colors, FillRule, Antialiasing);
    float* cells_of(int fill) { return m_cells.data() + static_cast<std::size_t>(fill) * m_plane; }

    PixelRect m_area;
    int m_stride { 0 };
    int m_fills { 1 };
    std::size_t m_plane { 0 };
    // Cells are zero outside each row's touched span, and fill() sets them back to zero.
    std::vector<float> m_cells;
    std::vector<int> m_row_first;
    std::vector<int> m_row_last;
};

}
