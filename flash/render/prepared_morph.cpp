/*
 * Builds a morph shape's in-between frames by linear blending. The constructor keeps the start and
 * end styles, the edges with both endpoints, and bitmaps resolved once from the start styles. at()
 * blends every style and edge coordinate by the ratio and hands the result to build_style_groups
 * as a fresh PreparedShape. bounds() blends the two declared rectangles the same way. The helpers
 * take t from 0 to 1 and round integer results to nearest, clamped to their type's range.
 */
#include "flash/render/prepared_shape_p.h"
#include "flash/render/shape_edges.h"

#include <algorithm>
#include <cmath>

namespace flash::render {

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }

std::uint8_t lerp_channel(std::uint8_t a, std::uint8_t b, double t)
{
    // Rounds rather than truncates, so 0 to 255 at t = 0.5 gives lround(127.5) = 128; the clamp
    // keeps the result inside a byte.
    return static_cast<std::uint8_t>(std::clamp(std::lround(lerp(a, b, t)), 0L, 255L));
}

Rgba lerp(Rgba a, Rgba b, double t)
{
    return { lerp_channel(a.r, b.r, t), lerp_channel(a.g, b.g, t), lerp_channel(a.b, b.b, t), lerp_channel(a.a, b.a, t) };
}

Matrix lerp(Matrix const& a, Matrix const& b, double t)
{
    return { lerp(a.a, b.a, t), lerp(a.b, b.b, t), lerp(a.c, b.c, t), lerp(a.d, b.d, t), lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t) };
}

PathPoint lerp(PathPoint a, PathPoint b, double t) { return { lerp(a.x, b.x, t), lerp(a.y, b.y, t) }; }

// Rounds to the nearest whole twip: 100 to 201 at t = 0.5 gives lround(150.5) = 151.
Twips lerp(Twips a, Twips b, double t) { return Twips(static_cast<std::int32_t>(std::lround(lerp(a.value, b.value, t)))); }

// The start style decides the kind, spread and bitmap; numbers and colours move to the end's.
swf::FillStyle lerp(swf::FillStyle const& start, swf::FillStyle const& end, double t)
{
    swf::FillStyle fill = start;
    fill.color = lerp(start.color, end.color, t);
    fill.bitmap_matrix = lerp(start.bitmap_matrix, end.bitmap_matrix, t);
    fill.gradient.matrix = lerp(start.gradient.matrix, end.gradient.matrix, t);
    fill.gradient.focal_point = lerp(start.gradient.focal_point, end.gradient.focal_point, t);
    auto& records = fill.gradient.records;
    auto const& end_records = end.gradient.records;
    // Only indices present in both lists blend. Extra start records keep their start values and
    // extra end records are ignored, so the gradient keeps the start's record count.
    for (std::size_t i = 0; i < records.size() && i < end_records.size(); ++i) {
        // The gradient position is a byte, blended with the same rounding as a colour channel.
        records[i].ratio = lerp_channel(records[i].ratio, end_records[i].ratio, t);
        records[i].color = lerp(records[i].color, end_records[i].color, t);
    }
    return fill;
}

swf::LineStyle lerp(swf::LineStyle const& start, swf::LineStyle const& end, double t)
{
    swf::LineStyle line = start;
    // Width in twips is rounded and clamped to the 16-bit field.
    line.width = static_cast<std::uint16_t>(std::clamp(std::lround(lerp(start.width, end.width, t)), 0L, 65535L));
    line.color = lerp(start.color, end.color, t);
    line.miter_limit = lerp(start.miter_limit, end.miter_limit, t);
    // A line's fill blends only when both ends have one; otherwise the start's fill, or none,
    // stays as copied.
    if (start.fill && end.fill)
        line.fill = lerp(*start.fill, *end.fill, t);
    return line;
}

}

PreparedMorph::PreparedMorph(swf::MorphShapeDef const& morph, std::vector<MorphEdge> edges, BitmapLookup const& lookup)
    : m_fills(morph.fills)
    , m_lines(morph.lines)
    , m_edges(std::move(edges))
    , m_start_bounds(morph.start_bounds)
    , m_end_bounds(morph.end_bounds)
{
    // Bitmaps are resolved from the start styles alone, since the start decides kind and bitmap;
    // at() reuses them at every ratio.
    std::vector<swf::FillStyle> start_fills;
    std::vector<swf::LineStyle> start_lines;
    for (auto const& fill : m_fills)
        start_fills.push_back(fill.start);
    for (auto const& line : m_lines)
        start_lines.push_back(line.start);
    auto styles = resolve_styles(std::move(start_fills), std::move(start_lines), lookup);
    m_fill_bitmaps = std::move(styles.fill_bitmaps);
    m_line_bitmaps = std::move(styles.line_bitmaps);
}

std::shared_ptr<PreparedShape const> PreparedMorph::at(std::uint16_t ratio) const
{
    // Ratio 0 gives t = 0 (the start shape) and 65535 gives exactly 1 (the end); 32768 gives about
    // 0.50001.
    double const t = ratio / 65535.0;
    ShapeStyles styles;
    for (auto const& fill : m_fills)
        styles.fills.push_back(lerp(fill.start, fill.end, t));
    for (auto const& line : m_lines)
        styles.lines.push_back(lerp(line.start, line.end, t));
    styles.fill_bitmaps = m_fill_bitmaps;
    styles.line_bitmaps = m_line_bitmaps;

    EdgeSet set;
    // All morph styles form one style group, which the edges' fill0, fill1 and line indices refer
    // to.
    set.groups.push_back(std::move(styles));
    set.edges.reserve(m_edges.size());
    for (auto const& morph_edge : m_edges) {
        StyledEdge edge;
        edge.from = lerp(morph_edge.start_from, morph_edge.end_from, t);
        edge.control = lerp(morph_edge.start_control, morph_edge.end_control, t);
        edge.to = lerp(morph_edge.start_to, morph_edge.end_to, t);
        // Curvature and style indices do not change with the ratio.
        edge.curved = morph_edge.curved;
        edge.fill0 = morph_edge.fill0;
        edge.fill1 = morph_edge.fill1;
        edge.line = morph_edge.line;
        set.edges.push_back(edge);
    }
    // A morph is always filled even-odd and takes the blended declared bounds, so its bounds track
    // the ratio.
    return std::make_shared<PreparedShape const>(build_style_groups(set), FillRule::EvenOdd, bounds(ratio));
}

Rect PreparedMorph::bounds(std::uint16_t ratio) const
{
    double const t = ratio / 65535.0;
    // Each field blends through the Twips overload, rounding to whole twips.
    return { lerp(m_start_bounds.x_min, m_end_bounds.x_min, t), lerp(m_start_bounds.x_max, m_end_bounds.x_max, t),
             lerp(m_start_bounds.y_min, m_end_bounds.y_min, t), lerp(m_start_bounds.y_max, m_end_bounds.y_max, t) };
}

}
