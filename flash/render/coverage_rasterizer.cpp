#include "flash/render/coverage_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace flash::render {

namespace {

// Edges reaching further than this from the target, or lower than the least height below, are
// left out: beyond these the slope and split arithmetic would overflow into infinities and NaN.
// Such geometry only arises under absurd transforms and shows nothing sensible anyway.
constexpr double max_coordinate = 1e30;
constexpr double min_edge_height = 1e-9;

bool within_reach(PathPoint point) { return std::abs(point.x) <= max_coordinate && std::abs(point.y) <= max_coordinate; }

float coverage_of(float sum, FillRule rule, Antialiasing antialiasing)
{
    float coverage = std::abs(sum);
    if (coverage > 1) {
        if (rule == FillRule::EvenOdd) {
            coverage -= 2 * std::floor(coverage / 2);
            if (coverage > 1)
                coverage = 2 - coverage;
        } else {
            coverage = 1;
        }
    }
    if (antialiasing == Antialiasing::Off)
        coverage = coverage >= 0.5f ? 1.0f : 0.0f;
    return coverage;
}

// Source-over of `color` scaled by weight (0..256), channel pairs at a time.
std::uint32_t blend(std::uint32_t destination, std::uint32_t color, std::uint32_t weight)
{
    std::uint32_t const source_rb = (((color & 0x00FF00FF) * weight) >> 8) & 0x00FF00FF;
    std::uint32_t const source_ag = (((color >> 8) & 0x00FF00FF) * weight) & 0xFF00FF00;
    std::uint32_t const source = source_rb | source_ag;
    std::uint32_t const keep = 255 - (source >> 24);
    // x · keep / 255, rounded, for two channels at once.
    auto scale = [keep](std::uint32_t pair) {
        std::uint32_t const t = pair * keep + 0x00800080;
        return ((t + ((t >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    };
    return source + (scale(destination & 0x00FF00FF) | (scale((destination >> 8) & 0x00FF00FF) << 8));
}

}

void CoverageRasterizer::begin(PixelRect area, int fills)
{
    m_area = area;
    m_fills = std::max(fills, 1);
    // Two spare cells a row: an edge's area may spill one or two cells past its last pixel.
    m_stride = std::max(area.width, 0) + 2;
    m_plane = static_cast<std::size_t>(m_stride) * std::max(area.height, 0);
    std::size_t const size = m_plane * m_fills;
    if (m_cells.size() < size)
        m_cells.resize(size, 0.0f);
    m_row_first.assign(std::max(area.height, 0), m_stride);
    m_row_last.assign(std::max(area.height, 0), -1);
}

void CoverageRasterizer::line(PathPoint from, PathPoint to, int fill)
{
    float* cells = cells_of(std::clamp(fill, 0, m_fills - 1));
    if (!within_reach(from) || !within_reach(to))
        return;
    double x0 = from.x - m_area.x, y0 = from.y - m_area.y;
    double x1 = to.x - m_area.x, y1 = to.y - m_area.y;
    double const right = m_area.width;
    // Left of the area an edge still covers every pixel to its right: it counts as lying on the
    // left border. Right of the area it covers nothing there.
    auto split_at = [&](double x) { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); };
    if ((x0 < 0) != (x1 < 0)) {
        double const y = split_at(0);
        if (x0 < 0) {
            accumulate(cells, 0, y0, 0, y);
            x0 = 0, y0 = y;
        } else {
            accumulate(cells, 0, y, 0, y1);
            x1 = 0, y1 = y;
        }
    }
    if ((x0 > right) != (x1 > right)) {
        double const y = split_at(right);
        if (x0 > right) {
            extend_to_right_border(y0, y);
            x0 = right, y0 = y;
        } else {
            extend_to_right_border(y, y1);
            x1 = right, y1 = y;
        }
    }
    if (x0 < 0 && x1 < 0)
        accumulate(cells, 0, y0, 0, y1);
    else if (x0 > right && x1 > right)
        extend_to_right_border(y0, y1);
    else
        accumulate(cells, x0, y0, x1, y1);
}

void CoverageRasterizer::extend_to_right_border(double y0, double y1)
{
    // The edge that closes these rows lies right of the area, so a fill opened inside runs on
    // to the area's last pixel: the rows' spans must reach it even though no cell changes there.
    if (y0 > y1)
        std::swap(y0, y1);
    // Ends far above or below the area are taken to its top and bottom before they become rows.
    double const height = m_area.height;
    if (!(y1 > 0 && y0 < height))
        return;
    int const first_row = static_cast<int>(std::max(y0, 0.0));
    int const last_row = static_cast<int>(std::ceil(std::min(y1, height)));
    for (int row = first_row; row < last_row; ++row)
        m_row_last[row] = std::max(m_row_last[row], m_area.width - 1);
}

void CoverageRasterizer::accumulate(float* plane, double x0, double y0, double x1, double y1)
{
    if (!(std::abs(y1 - y0) > min_edge_height))
        return;
    // Downward edges add, upward ones subtract; walk from the top end.
    float const direction = y0 < y1 ? 1.0f : -1.0f;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    double const height = m_area.height;
    if (y1 <= 0 || y0 >= height)
        return;
    double const dx_dy = (x1 - x0) / (y1 - y0);
    double x = x0;
    if (y0 < 0) {
        x -= y0 * dx_dy;
        y0 = 0;
    }
    y1 = std::min(y1, height);
    int const last_row = static_cast<int>(std::ceil(y1));
    for (int row = static_cast<int>(y0); row < last_row; ++row) {
        float* cells = plane + static_cast<std::ptrdiff_t>(row) * m_stride;
        double const dy = std::min<double>(row + 1, y1) - std::max<double>(row, y0);
        double const x_next = x + dx_dy * dy;
        float const d = static_cast<float>(dy) * direction;
        double const left = std::clamp(std::min(x, x_next), 0.0, double(m_area.width));
        double const right = std::clamp(std::max(x, x_next), 0.0, double(m_area.width));
        int const left_cell = static_cast<int>(left);
        int const right_cell = static_cast<int>(std::ceil(right));
        m_row_first[row] = std::min(m_row_first[row], left_cell);
        m_row_last[row] = std::max(m_row_last[row], std::max(right_cell, left_cell + 1));
        if (right_cell <= left_cell + 1) {
            // Within one pixel: the part of d left of the edge's mean x stays in this pixel.
            double const inside = (x + x_next) / 2 - left_cell;
            cells[left_cell] += d * static_cast<float>(1 - inside);
            cells[left_cell + 1] += d * static_cast<float>(inside);
        } else {
            // Across several pixels: the edge's area spreads linearly between its ends.
            double const slope = 1 / (right - left);
            double const first_part = left - left_cell;
            double const first_area = 0.5 * slope * (1 - first_part) * (1 - first_part);
            double const last_part = right - right_cell + 1;
            double const last_area = 0.5 * slope * last_part * last_part;
            cells[left_cell] += d * static_cast<float>(first_area);
            if (right_cell == left_cell + 2) {
                cells[left_cell + 1] += d * static_cast<float>(1 - first_area - last_area);
            } else {
                double const second = slope * (1.5 - first_part);
                cells[left_cell + 1] += d * static_cast<float>(second - first_area);
                for (int cell = left_cell + 2; cell < right_cell - 1; ++cell)
                    cells[cell] += d * static_cast<float>(slope);
                double const before_last = second + (right_cell - left_cell - 3) * slope;
                cells[right_cell - 1] += d * static_cast<float>(1 - before_last - last_area);
            }
            cells[right_cell] += d * static_cast<float>(last_area);
        }
        x = x_next;
    }
}

void CoverageRasterizer::fill(PixelImage target, std::span<std::uint32_t const> colors, FillRule rule, Antialiasing antialiasing)
{
    if (colors.size() == 1 && m_fills == 1)
        fill_one(target, colors[0], rule, antialiasing);
    else
        fill_shared(target, colors.first(std::min<std::size_t>(colors.size(), m_fills)), rule, antialiasing);
}

void CoverageRasterizer::fill_one(PixelImage target, std::uint32_t color, FillRule rule, Antialiasing antialiasing)
{
    std::uint32_t const alpha = color >> 24;
    for (int row = 0; row < m_area.height; ++row) {
        int const first = m_row_first[row];
        int const last = m_row_last[row];
        if (last < first)
            continue;
        float* cells = cells_of(0) + static_cast<std::ptrdiff_t>(row) * m_stride;
        std::uint32_t* pixels = target.row(m_area.y + row) + m_area.x;
        float sum = 0;
        std::uint32_t weight = 0;
        for (int column = first; column <= last; ++column) {
            float const cell = cells[column];
            if (column >= m_area.width) {
                cells[column] = 0;
                continue;
            }
            // Between edges the coverage stays what it was: runs of empty or solid pixels go fast.
            if (cell == 0 && weight == 0)
                continue;
            if (cell == 0 && weight >= 256 && alpha == 255) {
                pixels[column] = color;
                continue;
            }
            sum += cell;
            cells[column] = 0;
            weight = static_cast<std::uint32_t>(coverage_of(sum, rule, antialiasing) * 256.0f + 0.5f);
            if (weight == 0)
                continue;
            pixels[column] = weight >= 256 && alpha == 255 ? color : blend(pixels[column], color, std::min(weight, 256u));
        }
    }
}

void CoverageRasterizer::fill_shared(PixelImage target, std::span<std::uint32_t const> colors, FillRule rule, Antialiasing antialiasing)
{
    std::size_t const count = colors.size();
    std::vector<float> sums(count);
    std::vector<std::uint32_t> weights(count);
    for (int row = 0; row < m_area.height; ++row) {
        int const first = m_row_first[row];
        int const last = m_row_last[row];
        if (last < first)
            continue;
        std::uint32_t* pixels = target.row(m_area.y + row) + m_area.x;
        std::ptrdiff_t const offset = static_cast<std::ptrdiff_t>(row) * m_stride;
        std::fill(sums.begin(), sums.end(), 0.0f);
        // What the current run of pixels gets: nothing, a shared colour, or fills in order.
        enum class Mode { Nothing, Shared, InOrder } mode = Mode::Nothing;
        std::uint32_t shared = 0;
        for (int column = first; column <= last; ++column) {
            bool changed = false;
            for (std::size_t fill = 0; fill < count; ++fill) {
                float& cell = cells_of(static_cast<int>(fill))[offset + column];
                if (cell != 0) {
                    sums[fill] += cell;
                    cell = 0;
                    changed = true;
                }
            }
            if (column >= m_area.width)
                continue;
            if (changed) {
                float total = 0;
                float channels[4] = { 0, 0, 0, 0 };
                for (std::size_t fill = 0; fill < count; ++fill) {
                    float const coverage = coverage_of(sums[fill], rule, antialiasing);
                    weights[fill] = static_cast<std::uint32_t>(coverage * 256.0f + 0.5f);
                    total += coverage;
                    for (int c = 0; c < 4; ++c)
                        channels[c] += coverage * ((colors[fill] >> (24 - 8 * c)) & 0xFF);
                }
                if (total * 256.0f < 0.5f) {
                    mode = Mode::Nothing;
                } else if (total <= 1.0f + 1.0f / 256) {
                    mode = Mode::Shared;
                    auto channel = [&](int c) { return std::min<std::uint32_t>(static_cast<std::uint32_t>(channels[c] + 0.5f), 255); };
                    std::uint32_t const a = channel(0);
                    shared = (a << 24) | (std::min(channel(1), a) << 16) | (std::min(channel(2), a) << 8) | std::min(channel(3), a);
                } else {
                    mode = Mode::InOrder;
                }
            }
            std::uint32_t& pixel = pixels[column];
            switch (mode) {
            case Mode::Nothing:
                break;
            case Mode::Shared:
                pixel = (shared >> 24) == 255 ? shared : blend(pixel, shared, 256);
                break;
            case Mode::InOrder:
                for (std::size_t fill = 0; fill < count; ++fill) {
                    if (weights[fill])
                        pixel = blend(pixel, colors[fill], std::min(weights[fill], 256u));
                }
                break;
            }
        }
    }
}

}
