/*
 * Turns SWF shape records into fill contours and stroke runs in absolute twips. collect_edges
 * walks the records with a pen and the current style indices, tagging each edge with its style
 * group. build_style_groups then splits each group's edges by fill, directs them so the fill lies
 * on their right, and chains them with join_edges, while each line style's edges form runs.
 * build_style_groups needs the edges in group order, as collect_edges makes them.
 * collect_morph_edges pairs the start and end outlines of a morph edge by edge.
 */
#include "flash/render/shape_edges.h"

#include <algorithm>
#include <tuple>
#include <variant>

namespace flash::render {

namespace {

PathPoint point_of(Point point) { return { double(point.x.value), double(point.y.value) }; }

// Record deltas are in twips and are added to a point that is already absolute.
PathPoint offset(PathPoint point, Twips dx, Twips dy) { return { point.x + dx.value, point.y + dy.value }; }

// An edge of one fill, directed so that the fill lies on its right.
struct DirectedEdge {
    PathPoint from;
    PathPoint control;
    PathPoint to;
    bool curved;
};

// A segment holds only its control and end points; its start is where the previous segment ended.
PathSegment segment_of(DirectedEdge const& edge)
{
    return { edge.curved ? PathSegment::Kind::Quad : PathSegment::Kind::Line, edge.control, edge.to };
}

// Sorts by x, then by y; by_start is sorted this way so that lower_bound can find the edges that
// start at a given point.
bool point_less(PathPoint a, PathPoint b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); }

// Joins edges end to start into contours, in the order the edges came.
Path join_edges(std::vector<DirectedEdge> const& edges)
{
    // The sort is stable, so among edges sharing a start point the earliest one is tried first.
    std::vector<std::uint32_t> by_start(edges.size());
    for (std::uint32_t i = 0; i < edges.size(); ++i)
        by_start[i] = i;
    std::stable_sort(by_start.begin(), by_start.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return point_less(edges[a].from, edges[b].from); });
    std::vector<bool> used(edges.size(), false);
    // Gives the first unused edge starting exactly at the point, by exact equality; nullopt leaves
    // the contour open.
    auto next_from = [&](PathPoint point) -> std::optional<std::uint32_t> {
        auto it = std::lower_bound(by_start.begin(), by_start.end(), point,
                                   [&](std::uint32_t index, PathPoint p) { return point_less(edges[index].from, p); });
        for (; it != by_start.end() && edges[*it].from == point; ++it) {
            if (!used[*it])
                return *it;
        }
        return std::nullopt;
    };

    Path path;
    // Each edge not yet used starts a contour, which is followed until it returns to its start
    // (closed) or finds no unused continuation (open). For example, edges A→B, B→A and C→D give
    // A→B→A closed, then C→D open.
    for (std::uint32_t first = 0; first < edges.size(); ++first) {
        if (used[first])
            continue;
        Contour contour { edges[first].from, {}, false };
        std::optional<std::uint32_t> current = first;
        while (current) {
            used[*current] = true;
            contour.segments.push_back(segment_of(edges[*current]));
            if (contour.end() == contour.start) {
                contour.closed = true;
                break;
            }
            current = next_from(contour.end());
        }
        path.add(std::move(contour));
    }
    return path;
}

}

// Gives one bitmap per fill and per line style, kept parallel to the style arrays. An entry is
// null for non-bitmap fills, for id 0xFFFF, when the lookup is empty, or for lines with no fill.
ShapeStyles resolve_styles(std::vector<swf::FillStyle> fills, std::vector<swf::LineStyle> lines, BitmapLookup const& lookup)
{
    auto bitmap_of = [&](swf::FillStyle const& fill) -> std::shared_ptr<Bitmap const> {
        if (!fill.is_bitmap() || fill.bitmap_id == 0xFFFF || !lookup)
            return nullptr;
        return lookup(fill.bitmap_id);
    };
    ShapeStyles styles;
    for (auto const& fill : fills)
        styles.fill_bitmaps.push_back(bitmap_of(fill));
    for (auto const& line : lines)
        styles.line_bitmaps.push_back(line.fill ? bitmap_of(*line.fill) : nullptr);
    styles.fills = std::move(fills);
    styles.lines = std::move(lines);
    return styles;
}

Result<EdgeSet> collect_edges(std::vector<swf::ShapeRecord> const& records, ShapeStyles initial, BitmapLookup const& lookup)
{
    EdgeSet set;
    // The initial styles are group 0. Each new style array adds a group and resets fill0, fill1
    // and line to 0, because the old indices referred to the old arrays; the change's own indices
    // are applied after that reset.
    set.groups.push_back(std::move(initial));
    PathPoint pen;
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;
    for (auto const& record : records) {
        if (auto const* change = std::get_if<swf::StyleChange>(&record)) {
            if (change->new_styles) {
                set.groups.push_back(resolve_styles(change->new_styles->fills, change->new_styles->lines, lookup));
                fill0 = fill1 = line = 0;
            }
            if (change->move_to)
                pen = point_of(*change->move_to);
            if (change->fill_style0)
                fill0 = *change->fill_style0;
            if (change->fill_style1)
                fill1 = *change->fill_style1;
            if (change->line_style)
                line = *change->line_style;
            continue;
        }
        // Checked before each edge is added, so a shape holds at most max_shape_edges edges.
        if (set.edges.size() >= max_shape_edges)
            return make_error(ErrorKind::Limit, "shape has too many edges");
        StyledEdge edge;
        edge.from = pen;
        // Edges take the newest group, so group numbers never decrease along the list.
        edge.group = static_cast<std::uint32_t>(set.groups.size() - 1);
        edge.fill0 = fill0;
        edge.fill1 = fill1;
        edge.line = line;
        if (auto const* straight = std::get_if<swf::StraightEdge>(&record)) {
            edge.to = offset(pen, straight->dx, straight->dy);
        } else {
            auto const& curve = std::get<swf::CurvedEdge>(record);
            edge.curved = true;
            edge.control = offset(pen, curve.control_dx, curve.control_dy);
            // The anchor delta is measured from the control point, not from the pen: a pen at
            // (0,0) with control delta (10,0) and anchor delta (0,10) gives control (10,0) and end
            // (10,10).
            edge.to = offset(edge.control, curve.anchor_dx, curve.anchor_dy);
        }
        pen = edge.to;
        set.edges.push_back(edge);
    }
    return set;
}

// Walks the start records, taking the end outline's next edge for each start edge and skipping the
// end's style changes in between. Fill and line indices come only from the start outline.
Result<std::vector<MorphEdge>> collect_morph_edges(swf::ShapeOutline const& start, swf::ShapeOutline const& end)
{
    std::vector<MorphEdge> edges;
    PathPoint start_pen, end_pen;
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;
    std::size_t end_index = 0;
    auto end_change = [&]() -> swf::StyleChange const* {
        return end_index < end.records.size() ? std::get_if<swf::StyleChange>(&end.records[end_index]) : nullptr;
    };
    auto edge_points = [](swf::ShapeRecord const& record, PathPoint pen, PathPoint& control, PathPoint& to) {
        if (auto const* straight = std::get_if<swf::StraightEdge>(&record)) {
            to = offset(pen, straight->dx, straight->dy);
            // A straight edge gets its midpoint as control, so it can pair with a curve as a quad:
            // (0,0)→(20,10) gets control (10,5).
            control = { (pen.x + to.x) / 2, (pen.y + to.y) / 2 };
            return false;
        }
        auto const& curve = std::get<swf::CurvedEdge>(record);
        control = offset(pen, curve.control_dx, curve.control_dy);
        to = offset(control, curve.anchor_dx, curve.anchor_dy);
        return true;
    };

    for (auto const& record : start.records) {
        if (auto const* change = std::get_if<swf::StyleChange>(&record)) {
            if (change->fill_style0)
                fill0 = *change->fill_style0;
            if (change->fill_style1)
                fill1 = *change->fill_style1;
            if (change->line_style)
                line = *change->line_style;
            if (change->move_to) {
                start_pen = point_of(*change->move_to);
                // The end outline repeats each move of the start outline as a move of its own.
                if (auto const* moved = end_change()) {
                    if (moved->move_to)
                        end_pen = point_of(*moved->move_to);
                    ++end_index;
                }
            }
            continue;
        }
        // Passes over any style changes before the end's next edge, following their moves.
        while (auto const* moved = end_change()) {
            if (moved->move_to)
                end_pen = point_of(*moved->move_to);
            ++end_index;
        }
        if (end_index >= end.records.size())
            return make_error(ErrorKind::Invalid, "morph shape has fewer end edges than start edges");
        if (edges.size() >= max_shape_edges)
            return make_error(ErrorKind::Limit, "morph shape has too many edges");
        MorphEdge edge;
        edge.start_from = start_pen;
        edge.end_from = end_pen;
        bool const start_curved = edge_points(record, start_pen, edge.start_control, edge.start_to);
        bool const end_curved = edge_points(end.records[end_index], end_pen, edge.end_control, edge.end_to);
        ++end_index;
        // A pair is treated as curved when either side is curved.
        edge.curved = start_curved || end_curved;
        edge.fill0 = fill0;
        edge.fill1 = fill1;
        edge.line = line;
        start_pen = edge.start_to;
        end_pen = edge.end_to;
        edges.push_back(edge);
    }
    return edges;
}

// Each group's edges form one consecutive run starting at first_edge, because collect_edges
// numbers groups in order.
std::vector<StyleGroup> build_style_groups(EdgeSet const& set)
{
    std::vector<StyleGroup> groups;
    std::size_t first_edge = 0;
    for (std::uint32_t group_index = 0; group_index < set.groups.size(); ++group_index) {
        auto const& styles = set.groups[group_index];
        std::size_t end_edge = first_edge;
        while (end_edge < set.edges.size() && set.edges[end_edge].group == group_index)
            ++end_edge;

        std::vector<std::vector<DirectedEdge>> fill_edges(styles.fills.size());
        std::vector<std::vector<Contour>> stroke_runs(styles.lines.size());
        StyledEdge const* previous = nullptr;
        // Indices beyond the group's arrays select nothing, as if they were 0.
        auto fill_of = [&](std::uint32_t index) { return index <= styles.fills.size() ? index : 0; };
        for (std::size_t i = first_edge; i < end_edge; ++i) {
            auto edge = set.edges[i];
            edge.fill0 = fill_of(edge.fill0);
            edge.fill1 = fill_of(edge.fill1);
            if (edge.line > styles.lines.size())
                edge.line = 0;
            // An edge with the same fill on both sides adds nothing to that fill.
            if (edge.fill0 != edge.fill1) {
                // fill1 lies on the right of from→to, so its copy keeps the edge's direction;
                // fill0 lies on the left, so its copy is reversed. For example, (0,0)→(10,0) with
                // fill0 = 2 and fill1 = 1 gives fill 1 the edge (0,0)→(10,0) and fill 2 the edge
                // (10,0)→(0,0).
                if (edge.fill1)
                    fill_edges[edge.fill1 - 1].push_back({ edge.from, edge.control, edge.to, edge.curved });
                if (edge.fill0)
                    fill_edges[edge.fill0 - 1].push_back({ edge.to, edge.control, edge.from, edge.curved });
            }
            if (edge.line) {
                auto& runs = stroke_runs[edge.line - 1];
                // A run continues only when the previous edge in record order had the same line
                // style and ended where this edge starts. An edge with no line in between
                // therefore breaks the run.
                bool const continues = previous && previous->line == edge.line && previous->to == edge.from && !runs.empty();
                if (!continues)
                    runs.push_back({ edge.from, {}, false });
                runs.back().segments.push_back({ edge.curved ? PathSegment::Kind::Quad : PathSegment::Kind::Line, edge.control, edge.to });
            }
            previous = &set.edges[i];
        }

        StyleGroup group;
        for (std::size_t fill = 0; fill < styles.fills.size(); ++fill) {
            // Only fills with edges are kept, so positions in group.fills need not match the style
            // indices.
            if (!fill_edges[fill].empty())
                group.fills.push_back({ styles.fills[fill], styles.fill_bitmaps[fill], join_edges(fill_edges[fill]) });
        }
        for (std::size_t line = 0; line < styles.lines.size(); ++line) {
            if (stroke_runs[line].empty())
                continue;
            Path closed_runs;
            for (auto& contour : stroke_runs[line]) {
                // A run that ends where it began is drawn with a join there instead of two caps.
                contour.closed = !styles.lines[line].no_close && contour.segments.size() > 1 && contour.end() == contour.start;
                closed_runs.add(std::move(contour));
            }
            // The strokes list keeps only the line styles that drew something, in style order.
            group.strokes.push_back({ styles.lines[line], styles.line_bitmaps[line], std::move(closed_runs) });
        }
        groups.push_back(std::move(group));
        first_edge = end_edge;
    }
    return groups;
}

}
