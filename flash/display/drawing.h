#pragma once
// Drawing: what scripts draw into a movie clip with the drawing API. The pen's moves become the
// edge records of a shape like a DefineShape's, so the renderer paints and hit-tests it as any
// shape. Each fill begins a new style group, so a later fill covers the lines drawn before it.
// A fill's open path is closed back to its start (without a line) when the fill ends or the pen
// moves away. The shape is prepared when next asked for, not at every command.

#include "flash/display/limits.h"
#include "flash/render/prepared_shape.h"
#include "flash/swf/shape.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace flash::display {

class Drawing {
public:
    Drawing();

    // Everything drawn goes, and the line style with it.
    void clear();
    // nullopt: edges from here on have no line.
    void line_style(std::optional<swf::LineStyle>);
    void begin_fill(swf::FillStyle);
    void end_fill();
    void move_to(Point);
    void line_to(Point);
    void curve_to(Point control, Point anchor);

    bool empty() const { return m_edge_count == 0; }
    // At the edge limit: further lines and curves only move the pen.
    bool full() const { return m_edge_count + 1 >= max_drawing_edges; }
    // Null while nothing is drawn (or the shape could not be prepared).
    std::shared_ptr<render::PreparedShape const> const& shape() const;
    // Own twips: the points drawn, lines widened by half their width; empty while nothing is drawn.
    Rect bounds() const;
    bool hit_test(double x_twips, double y_twips) const;

private:
    swf::StyleChange::NewStyles& group();
    void start_group(std::optional<swf::FillStyle>);
    void close_path();
    void add(swf::ShapeRecord);
    void add_edge(swf::ShapeRecord, Point end);
    bool may_add_edge() const;
    void include(Point);

    swf::ShapeDef m_shape;
    std::optional<std::size_t> m_group_record;   // the record holding the current group's styles
    std::optional<swf::LineStyle> m_line;
    bool m_filling { false };
    Point m_pen;
    Point m_path_start;
    Point m_shape_pen;                           // where the records have left the pen
    std::size_t m_edge_count { 0 };
    mutable std::shared_ptr<render::PreparedShape const> m_prepared;
    mutable bool m_stale { false };
};

}
