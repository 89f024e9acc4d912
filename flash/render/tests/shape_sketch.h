/*
 * Test helpers that build swf::ShapeDef values from pixel coordinates. Free functions make solid,
 * line, gradient and bitmap styles. ShapeSketch appends style lists and shape records and keeps
 * track of the pen. Callers give absolute pixels; the sketch converts them to twips and to the
 * relative deltas that edge records hold. Because of this, its pen must see every move and edge in
 * call order.
 */
#pragma once
// Builds ShapeDef records for tests, in pixels (twenty twips each), with absolute coordinates.

#include "flash/swf/shape.h"

#include <cmath>
#include <initializer_list>

namespace flash::render::test {

inline Twips px(double pixels) { return Twips::from_pixels(pixels); }

inline swf::FillStyle solid(Rgba color)
{
    swf::FillStyle fill;
    fill.color = color;
    return fill;
}

inline swf::LineStyle line(double width_px, Rgba color)
{
    swf::LineStyle style;
    // Rounds to the nearest twip, so 2.5 px becomes 50 twips.
    style.width = static_cast<std::uint16_t>(std::lround(width_px * 20));
    style.color = color;
    return style;
}

// A gradient fill spanning the box (x, y, w, h) in pixels: gradient space ±16384 maps onto it.
inline swf::FillStyle gradient(swf::FillKind kind, std::initializer_list<swf::GradientRecord> records, double x, double y,
                               double w, double h, swf::SpreadMode spread = swf::SpreadMode::Pad)
{
    swf::FillStyle fill;
    fill.kind = kind;
    fill.gradient.records = records;
    fill.gradient.spread = spread;
    // Gradient space spans 32768 units, so the scale is the box size in twips divided by 32768,
    // and the translation is the box centre. A 64 px box at (0, 0) gives scale 1280 / 32768 ≈
    // 0.039 and a centre at 640 twips.
    fill.gradient.matrix = { w * 20 / 32768, 0, 0, h * 20 / 32768, (x + w / 2) * 20, (y + h / 2) * 20 };
    return fill;
}

// A bitmap fill whose pixels are `scale` screen pixels each, its top-left corner at (x, y).
inline swf::FillStyle bitmap_fill(swf::FillKind kind, std::uint16_t id, double x, double y, double scale)
{
    swf::FillStyle fill;
    fill.kind = kind;
    fill.bitmap_id = id;
    // scale × 20 twips per bitmap pixel, so scale 4 makes each bitmap pixel 80 twips (4 px) wide.
    fill.bitmap_matrix = { scale * 20, 0, 0, scale * 20, x * 20, y * 20 };
    return fill;
}

class ShapeSketch {
public:
    explicit ShapeSketch(int version = 3) { m_shape.version = version; }

    // Each fill or stroke added takes the next 1-based index, in call order, for use in styles().
    ShapeSketch& fill(swf::FillStyle style) { m_shape.fills.push_back(style); return *this; }
    ShapeSketch& stroke(swf::LineStyle style) { m_shape.lines.push_back(style); return *this; }
    ShapeSketch& bounds(double x_min, double y_min, double x_max, double y_max)
    {
        m_shape.bounds = { px(x_min), px(x_max), px(y_min), px(y_max) };
        return *this;
    }
    ShapeSketch& winding() { m_shape.uses_fill_winding_rule = true; return *this; }

    // Selects styles (1-based, 0 for none) and moves the pen.
    ShapeSketch& styles(std::uint32_t fill0, std::uint32_t fill1, std::uint32_t line_style)
    {
        swf::StyleChange change;
        change.fill_style0 = fill0;
        change.fill_style1 = fill1;
        change.line_style = line_style;
        // Only the style indices are recorded; the pen stays where it was.
        m_shape.records.push_back(change);
        return *this;
    }
    ShapeSketch& move(double x, double y)
    {
        swf::StyleChange change;
        change.move_to = Point { px(x), px(y) };
        m_shape.records.push_back(change);
        m_x = px(x);
        m_y = px(y);
        return *this;
    }
    ShapeSketch& new_styles(std::vector<swf::FillStyle> fills, std::vector<swf::LineStyle> lines)
    {
        swf::StyleChange change;
        change.new_styles = swf::StyleChange::NewStyles { std::move(fills), std::move(lines) };
        m_shape.records.push_back(change);
        return *this;
    }
    ShapeSketch& line_to(double x, double y)
    {
        // Stores the delta from the pen: going from (8, 8) to (32, 8) px gives (480, 0) twips.
        m_shape.records.push_back(swf::StraightEdge { px(x) - m_x, px(y) - m_y });
        m_x = px(x);
        m_y = px(y);
        return *this;
    }
    ShapeSketch& curve_to(double cx, double cy, double x, double y)
    {
        // The two deltas chain from the pen to the control point and then from the control point
        // to the end.
        m_shape.records.push_back(swf::CurvedEdge { px(cx) - m_x, px(cy) - m_y, px(x) - px(cx), px(y) - px(cy) });
        m_x = px(x);
        m_y = px(y);
        return *this;
    }
    // A rectangle drawn clockwise on screen, so that fill1 lies inside.
    ShapeSketch& rect(double x, double y, double w, double h)
    {
        // The loop ends back at (x, y), using one move and four edges.
        return move(x, y).line_to(x + w, y).line_to(x + w, y + h).line_to(x, y + h).line_to(x, y);
    }
    // A circle of eight quadratic curves, clockwise on screen.
    ShapeSketch& circle(double cx, double cy, double r)
    {
        move(cx + r, cy);
        for (int i = 0; i < 8; ++i) {
            double const a0 = i * M_PI / 4;
            double const a1 = (i + 1) * M_PI / 4;
            double const am = (a0 + a1) / 2;
            // r / cos(22.5°) ≈ 1.082 r along the middle angle is where the tangents at the arc's
            // two ends meet.
            double const rc = r / std::cos(M_PI / 8);
            curve_to(cx + rc * std::cos(am), cy + rc * std::sin(am), cx + r * std::cos(a1), cy + r * std::sin(a1));
        }
        return *this;
    }

    swf::ShapeDef const& shape() const { return m_shape; }
    // Copies only the records, without styles or bounds; morph edges and glyph outlines use it.
    swf::ShapeOutline outline() const { return { m_shape.records }; }

private:
    swf::ShapeDef m_shape;
    // The pen is kept in twips and updated by move, line_to and curve_to; styles and new_styles
    // leave it unchanged.
    Twips m_x;
    Twips m_y;
};

}
