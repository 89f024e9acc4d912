/*
 * Turns drawing-API calls into the records of a shape definition. A fill, or a line style set
 * while no group exists, appends a style-change record carrying its own fill and line arrays.
 * Edges are stored as offsets from the pen, and a move record is added only when an edge follows a
 * pen move. Any added record marks the cached prepared shape stale, and it is rebuilt on the next
 * request. An edge budget keeps one edge in reserve for closing a fill.
 */
#include "flash/display/drawing.h"

#include "flash/display/limits.h"
#include "flash/display/transform.h"

namespace flash::display {

Drawing::Drawing()
{
    // The constructor reuses clear so a fresh drawing and a cleared one start from the same state.
    clear();
}

void Drawing::clear()
{
    m_shape = {};
    m_shape.version = 4;
    m_shape.bounds = empty_rect();
    m_group_record.reset();
    m_line.reset();
    m_filling = false;
    m_pen = {};
    m_path_start = {};
    m_shape_pen = {};
    m_edge_count = 0;
    m_prepared.reset();
    m_stale = false;
}

swf::StyleChange::NewStyles& Drawing::group()
{
    // The precondition is that a group exists; its record always carries new styles, because
    // start_group sets them.
    return *std::get<swf::StyleChange>(m_shape.records[*m_group_record]).new_styles;
}

void Drawing::start_group(std::optional<swf::FillStyle> fill)
{
    swf::StyleChange change;
    change.move_to = m_pen;
    // The group's move_to leaves the records' pen at m_pen, so the first edge needs no extra move
    // record.
    m_shape_pen = m_pen;
    change.new_styles.emplace();
    if (fill)
        change.new_styles->fills.push_back(*fill);
    if (m_line)
        change.new_styles->lines.push_back(*m_line);
    // Style indices are one-based and 0 means none; each new group holds at most one fill and one
    // line, so both are selected as index 1.
    change.fill_style0 = fill ? 1 : 0;
    change.fill_style1 = 0;
    change.line_style = m_line ? 1 : 0;
    m_group_record = m_shape.records.size();
    m_shape.records.push_back(std::move(change));
}

void Drawing::line_style(std::optional<swf::LineStyle> style)
{
    m_line = std::move(style);
    // Without a group, a line style opens a group with no fill; clearing the line then only
    // records that there is none.
    if (!m_group_record) {
        if (m_line)
            start_group(std::nullopt);
        return;
    }
    swf::StyleChange change;
    if (m_line) {
        // The new line is appended to the current group and selected by its one-based index: a
        // group holding one line gets index 2.
        group().lines.push_back(*m_line);
        change.line_style = static_cast<std::uint32_t>(group().lines.size());
    } else {
        change.line_style = 0;
    }
    add(std::move(change));
}

void Drawing::begin_fill(swf::FillStyle fill)
{
    // The previous fill's path is closed before the new group begins, so its closing edge stays in
    // the old group.
    close_path();
    m_filling = true;
    m_path_start = m_pen;
    start_group(std::move(fill));
}

void Drawing::end_fill()
{
    if (!m_filling)
        return;
    close_path();
    m_filling = false;
    swf::StyleChange change;
    // Setting fill_style0 to 0 ends the fill for later edges while the line stays selected.
    change.fill_style0 = 0;
    add(std::move(change));
}

void Drawing::move_to(Point to)
{
    close_path();
    m_pen = to;
    m_path_start = to;
}

bool Drawing::may_add_edge() const
{
    // One edge stays in reserve for closing the fill's path.
    return m_group_record && (m_filling || m_line) && m_edge_count + 1 < max_drawing_edges;
}

void Drawing::line_to(Point to)
{
    if (may_add_edge()) {
        // Edges are stored as offsets from the pen.
        add_edge(swf::StraightEdge { to.x - m_pen.x, to.y - m_pen.y }, to);
        include(m_pen);
        include(to);
    }
    m_pen = to;
}

void Drawing::curve_to(Point control, Point anchor)
{
    if (may_add_edge()) {
        // A curve stores its control point relative to the pen and its anchor relative to the
        // control point.
        add_edge(swf::CurvedEdge { control.x - m_pen.x, control.y - m_pen.y, anchor.x - control.x, anchor.y - control.y }, anchor);
        include(m_pen);
        include(control);
        include(anchor);
    }
    m_pen = anchor;
}

// The shape's bounds: every point drawn, as far out as half the line drawn through it.
void Drawing::include(Point point)
{
    // With a 40-twip line, a point at (100, 100) widens the bounds to 80–120 on both axes.
    Twips const reach(m_line ? m_line->width / 2 : 0);
    m_shape.bounds = unite(m_shape.bounds, { point.x - reach, point.x + reach, point.y - reach, point.y + reach });
}

// The edge starts at the pen, which may have moved without drawing since the last edge.
void Drawing::add_edge(swf::ShapeRecord edge, Point end)
{
    // The pen may have moved without drawing since the last edge, so a move record is added only
    // when the records' pen differs from it.
    if (m_shape_pen != m_pen) {
        swf::StyleChange move;
        move.move_to = m_pen;
        add(std::move(move));
    }
    add(std::move(edge));
    ++m_edge_count;
    m_shape_pen = end;
}

// A fill's open path goes back to where it began; that closing edge has no line.
void Drawing::close_path()
{
    // Nothing happens if no fill is open, the path already ends at its start, or the edge limit is
    // reached.
    if (!m_filling || m_pen == m_path_start || m_edge_count >= max_drawing_edges)
        return;
    swf::StyleChange no_line;
    no_line.line_style = 0;
    add(std::move(no_line));
    add_edge(swf::StraightEdge { m_path_start.x - m_pen.x, m_path_start.y - m_pen.y }, m_path_start);
    swf::StyleChange line_again;
    // The line is selected again by the last index in the group, which is the current line's, or 0
    // when there is no line.
    line_again.line_style = m_line ? static_cast<std::uint32_t>(group().lines.size()) : 0;
    add(std::move(line_again));
    m_pen = m_path_start;
}

void Drawing::add(swf::ShapeRecord record)
{
    m_shape.records.push_back(std::move(record));
    m_stale = true;
}

std::shared_ptr<render::PreparedShape const> const& Drawing::shape() const
{
    if (m_stale) {
        m_stale = false;
        auto prepared = render::prepare_shape(m_shape, nullptr);
        // The cache is rebuilt inside a const call; an empty drawing or a failed preparation
        // leaves it null.
        m_prepared = empty() || prepared.is_error() ? nullptr : prepared.release_value();
    }
    return m_prepared;
}

Rect Drawing::bounds() const
{
    return empty() ? empty_rect() : m_shape.bounds;
}

bool Drawing::hit_test(double x_twips, double y_twips) const
{
    auto const& prepared = shape();
    // Without a prepared shape, nothing is hit.
    return prepared && render::hit_test(*prepared, x_twips, y_twips);
}

}
