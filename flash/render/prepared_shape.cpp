/*
 * Turns shape, glyph and morph definitions into prepared objects and answers hit-tests and bounds
 * on them. Each prepare function collects edges with collect_edges or collect_morph_edges,
 * resolving bitmap styles through the lookup, and build_style_groups makes the paths.
 * PreparedShape's constructor then measures the painted outline once. TRY returns the error result
 * early when edge collection fails. Hit tests walk the groups in order and stop at the first fill
 * or stroke that covers the point.
 */
#include "flash/render/prepared_shape.h"

#include "flash/render/prepared_shape_p.h"
#include "flash/render/shape_edges.h"

#include <cmath>

namespace flash::render {

namespace {

bool is_empty(Rect const& rect) { return rect.x_min > rect.x_max || rect.y_min > rect.y_max; }

Rect rect_of(BoxF const& box)
{
    // Rounds outward, floor for minima and ceil for maxima, so the integer rectangle covers the
    // fractional box: 10.2..30.7 becomes 10..31.
    return { Twips(static_cast<std::int32_t>(std::floor(box.x_min))), Twips(static_cast<std::int32_t>(std::ceil(box.x_max))),
             Twips(static_cast<std::int32_t>(std::floor(box.y_min))), Twips(static_cast<std::int32_t>(std::ceil(box.y_max))) };
}

std::optional<BoxF> outline_bounds(std::vector<StyleGroup> const& groups)
{
    std::optional<BoxF> box;
    // The first non-empty part seeds the box and later parts widen it, so an outline with no
    // points leaves the result empty.
    auto include = [&](std::optional<BoxF> part) {
        if (!part)
            return;
        if (box)
            box->include(*part);
        else
            box = part;
    };
    for (auto const& group : groups) {
        for (auto const& fill : group.fills)
            include(fill.path.control_bounds());
        for (auto const& stroke : group.strokes) {
            // A hairline is a pixel wide at any scale; a pixel at the shape's own scale stands in.
            // Square caps reach past an end diagonally; miters as far as their limit.
            double const width = std::max<double>(stroke.style.width, 20);
            // Example: width 40 with a miter limit of 3 widens the box by 20 × 3 = 60 twips; a
            // round or bevel join at the 20-twip minimum widens it by 10 × 1.5 = 15.
            double const reach = stroke.style.join == swf::JoinStyle::Miter ? std::max(stroke.style.miter_limit, 1.5) : 1.5;
            if (auto part = stroke.path.control_bounds())
                include(part->expanded(width / 2 * reach));
        }
    }
    return box;
}

}

PreparedShape::PreparedShape(std::vector<StyleGroup> groups, FillRule rule, std::optional<Rect> declared_bounds)
    : m_groups(std::move(groups))
    , m_fill_rule(rule)
    , m_paint_bounds(outline_bounds(m_groups))
{
    // An inverted declared rectangle counts as absent and the outline decides. With neither,
    // m_bounds keeps its default value.
    if (declared_bounds && !is_empty(*declared_bounds))
        m_bounds = *declared_bounds;
    else if (m_paint_bounds)
        m_bounds = rect_of(*m_paint_bounds);
}

Result<std::shared_ptr<PreparedShape const>> prepare_shape(swf::ShapeDef const& shape, BitmapLookup const& lookup)
{
    auto edges = TRY(collect_edges(shape.records, resolve_styles(shape.fills, shape.lines, lookup), lookup));
    // The shape's flag chooses nonzero winding; otherwise fills are even-odd.
    FillRule const rule = shape.uses_fill_winding_rule ? FillRule::NonZero : FillRule::EvenOdd;
    return std::make_shared<PreparedShape const>(build_style_groups(edges), rule, shape.bounds);
}

Result<std::shared_ptr<PreparedShape const>> prepare_glyph(swf::ShapeOutline const& outline)
{
    // Glyph outlines select fill style 1 on either side; the text colour fills it.
    swf::FillStyle text_fill;
    // One default fill style, no line styles and no bitmap lookup; the colour comes from the text
    // at draw time.
    auto edges = TRY(collect_edges(outline.records, resolve_styles({ text_fill }, {}, nullptr), nullptr));
    for (auto& edge : edges.edges) {
        // Any nonzero fill index collapses to 1 so every filled side uses the single style, while
        // 0 stays unfilled.
        edge.fill0 = edge.fill0 ? 1 : 0;
        edge.fill1 = edge.fill1 ? 1 : 0;
    }
    // Glyphs pass no declared bounds, so their bounds come from the outline.
    return std::make_shared<PreparedShape const>(build_style_groups(edges), FillRule::EvenOdd, std::nullopt);
}

Result<std::shared_ptr<PreparedMorph const>> prepare_morph(swf::MorphShapeDef const& morph, BitmapLookup const& lookup)
{
    // Pairs the start and end edge lists; a failure propagates as the result.
    auto edges = TRY(collect_morph_edges(morph.start_edges, morph.end_edges));
    return std::make_shared<PreparedMorph const>(morph, std::move(edges), lookup);
}

bool hit_test(PreparedShape const& shape, double x_twips, double y_twips)
{
    for (auto const& group : shape.groups()) {
        for (auto const& fill : group.fills) {
            // Fills use the shape's own fill rule, so a self-overlapping outline can have holes
            // under even-odd.
            if (fill.path.contains(x_twips, y_twips, shape.fill_rule()))
                return true;
        }
        for (auto const& stroke : group.strokes) {
            // Strokes hit within half their width, with the same 20-twip minimum as
            // outline_bounds, so a hairline is hit within 10 twips of its path.
            double const width = std::max<double>(stroke.style.width, 20);
            if (stroke.path.distance_to(x_twips, y_twips) <= width / 2)
                return true;
        }
    }
    return false;
}

bool hit_test(PreparedMorph const& morph, std::uint16_t ratio, double x_twips, double y_twips)
{
    // Builds the whole shape at the ratio for each test.
    return hit_test(*morph.at(ratio), x_twips, y_twips);
}

Rect bounds(PreparedShape const& shape) { return shape.bounds(); }

Rect bounds(PreparedMorph const& morph, std::uint16_t ratio) { return morph.bounds(ratio); }

}
