// Reference cases for geometry: fill sides, holes, overlaps, curves, fill rules, strokes,
// morph shapes and glyphs.

#include "flash/render/tests/render_case.h"
#include "flash/render/tests/render_fixtures.h"

namespace flash::render::test {

namespace {

// Every case that draws a plain shape goes through here with an empty ColorTransform.
void draw(Canvas& canvas, std::shared_ptr<PreparedShape const> const& shape, Matrix const& matrix = {})
{
    canvas.draw_shape(*shape, matrix, ColorTransform {});
}

std::shared_ptr<PreparedShape const> star(bool winding)
{
    ShapeSketch sketch(4);
    // The same star is drawn under both fill rules; only this flag differs between the two cases.
    if (winding)
        sketch.winding();
    sketch.fill(solid(blue)).styles(0, 1, 0);
    sketch.move(32, 6);
    for (int i = 1; i <= 5; ++i) {
        // Each step turns 4π/5 (144°) around the centre (32, 33), visiting every second point of a
        // regular pentagon; i = 5 returns to the top at (32, 6) and closes the star. The edges
        // cross, so the inner pentagon is enclosed twice: the even-odd rule leaves it empty and
        // the winding rule fills it.
        double const angle = -M_PI / 2 + i * 4 * M_PI / 5;
        sketch.line_to(32 + 27 * std::cos(angle), 33 + 27 * std::sin(angle));
    }
    return prepared(sketch);
}

// Three open strokes, one per cap style.
std::shared_ptr<PreparedShape const> caps()
{
    ShapeSketch sketch(4);
    int index = 1;
    for (auto cap : { swf::CapStyle::None, swf::CapStyle::Round, swf::CapStyle::Square }) {
        auto style = line(9, blue);
        style.start_cap = style.end_cap = cap;
        sketch.stroke(style);
        // The rows lie at y = 14, 32 and 50, and each uses the stroke just added, as line style 1,
        // 2 or 3.
        double const y = 14 + (index - 1) * 18;
        sketch.styles(0, 0, index++).move(14, y).line_to(50, y);
    }
    // Where the caps' lines end, for the eye.
    sketch.stroke(line(0, red)).styles(0, 0, 4).move(14, 4).line_to(14, 60).move(50, 4).line_to(50, 60);
    return prepared(sketch);
}

std::shared_ptr<PreparedShape const> joins()
{
    ShapeSketch sketch(4);
    int index = 1;
    for (auto join : { swf::JoinStyle::Round, swf::JoinStyle::Bevel, swf::JoinStyle::Miter }) {
        auto style = line(6, green);
        style.join = join;
        style.miter_limit = 3;
        sketch.stroke(style);
        // Three inverted Vs start at x = 6, 26 and 46, each 14 px wide with its apex at y = 14.
        // The miter limit is 3 for all three, so only the join style varies.
        double const x = 6 + (index - 1) * 20;
        sketch.styles(0, 0, index++).move(x, 54).line_to(x + 7, 14).line_to(x + 14, 54);
    }
    return prepared(sketch);
}

std::shared_ptr<PreparedShape const> miter_limits()
{
    ShapeSketch sketch(4);
    int index = 1;
    for (double limit : { 1.0, 8.0 }) {
        auto style = line(5, blue);
        style.join = swf::JoinStyle::Miter;
        style.miter_limit = limit;
        sketch.stroke(style);
        // The same steep V, 20 px wide and 38 px tall, is drawn at x = 8 and at x = 36. Its apex
        // angle is about 29°, so the two limits of 1 and 8 lead to different miter handling at the
        // tip.
        double const x = 8 + (index - 1) * 28;
        sketch.styles(0, 0, index++).move(x, 58).line_to(x + 10, 20).line_to(x + 20, 58);
    }
    return prepared(sketch);
}

std::shared_ptr<PreparedShape const> crossed_lines(swf::LineStyle style)
{
    ShapeSketch sketch(4);
    // Two segments converge from (2, 2) and (2, 18) to points only 2 px apart at x = 18, so thin
    // strokes nearly meet.
    sketch.stroke(style).styles(0, 0, 1).move(2, 2).line_to(18, 10).move(2, 18).line_to(18, 12);
    return prepared(sketch);
}

// The start is a 16 px square at (4, 8); the end is a diamond centred at (12, 16) with 16 px
// half-diagonals. The fill goes from red to blue and the line from 1 px black to 3 px green.
swf::MorphShapeDef square_to_diamond()
{
    ShapeSketch start;
    start.styles(0, 1, 1).rect(4, 8, 16, 16);
    ShapeSketch end;
    end.move(12, 0).line_to(28, 16).line_to(12, 32).line_to(-4, 16).line_to(12, 0);
    swf::MorphShapeDef morph;
    // Rect fields go in the order x_min, x_max, y_min, y_max, the same order that
    // ShapeSketch::bounds uses.
    morph.start_bounds = { px(4), px(20), px(8), px(24) };
    morph.end_bounds = { px(-4), px(28), px(0), px(32) };
    morph.fills.push_back({ solid(red), solid(blue) });
    morph.lines.push_back({ line(1, black), line(3, green) });
    morph.start_edges = start.outline();
    morph.end_edges = end.outline();
    return morph;
}

// Glyph outlines in font units (1024 to the em, baseline at 0, ascending upward = negative y);
// the sketch counts in twentieths of them.
constexpr double unit = 1 / 20.0;

std::shared_ptr<PreparedShape const> glyph_l()
{
    ShapeSketch sketch;
    // Draws an L as one closed loop: a 150-unit stem from y = -700 down to the baseline, then a
    // foot out to x = 600 that is 150 units tall.
    sketch.styles(0, 1, 0).move(100 * unit, -700 * unit).line_to(250 * unit, -700 * unit).line_to(250 * unit, -150 * unit);
    sketch.line_to(600 * unit, -150 * unit).line_to(600 * unit, 0).line_to(100 * unit, 0).line_to(100 * unit, -700 * unit);
    return prepare_glyph(sketch.outline()).release_value();
}

std::shared_ptr<PreparedShape const> glyph_o()
{
    ShapeSketch sketch;
    sketch.styles(0, 1, 0).circle(400 * unit, -350 * unit, 350 * unit);
    // Both circles are drawn clockwise, so the fill is inside the outer circle (fill1) and outside
    // the inner one (fill0), leaving a ring with a 200-unit hole.
    sketch.styles(1, 0, 0).circle(400 * unit, -350 * unit, 200 * unit);
    return prepare_glyph(sketch.outline()).release_value();
}

}

std::vector<RenderCase> shape_cases()
{
    return {
        { "solid_fill", [](Canvas& c) { draw(c, rect_shape(8, 8, 48, 48, solid(red))); } },
        { "fill0_fill1_sides",
          [](Canvas& c) {
              // An inner square with the frame's fill on its left (fill0) and its own on its right.
              ShapeSketch s;
              s.fill(solid(red)).fill(solid(blue));
              s.styles(0, 1, 0).rect(6, 6, 52, 52).styles(1, 2, 0).rect(18, 18, 28, 28);
              draw(c, prepared(s));
          } },
        { "hole",
          [](Canvas& c) {
              ShapeSketch s;
              // The rectangle has fill 1 outside and no fill inside, which cuts a 20 px square
              // hole out of the disc of radius 26.
              s.fill(solid(green)).styles(0, 1, 0).circle(32, 32, 26).styles(1, 0, 0).rect(22, 22, 20, 20);
              draw(c, prepared(s));
          } },
        { "shared_edge",
          [](Canvas& c) {
              // Two rectangles meeting at x = 32 along one edge with red on its right, blue on its left.
              ShapeSketch s;
              s.fill(solid(red)).fill(solid(blue));
              s.styles(0, 1, 0).move(8, 8).line_to(32, 8).styles(0, 2, 0).line_to(56, 8).line_to(56, 56).line_to(32, 56);
              s.styles(0, 1, 0).line_to(8, 56).line_to(8, 8);
              // The curve from (32, 8) to (32, 56) with its control at (44, 32) bows out to x =
              // (32 + 88 + 32) / 4 = 38, so the boundary between the two fills is curved, not a
              // straight line.
              s.styles(2, 1, 0).move(32, 8).curve_to(44, 32, 32, 56);
              draw(c, prepared(s));
          } },
        { "overlapping_fills",
          [](Canvas& c) {
              ShapeSketch s;
              // Blue at alpha 160 is drawn over red, so red shows through where the squares
              // overlap, from 22 to 42 px.
              s.fill(solid(red)).fill(solid({ 30, 60, 220, 160 }));
              s.styles(0, 1, 0).rect(6, 6, 36, 36).styles(0, 2, 0).rect(22, 22, 36, 36);
              draw(c, prepared(s));
          } },
        { "curves",
          [](Canvas& c) {
              ShapeSketch s;
              s.fill(solid(yellow)).stroke(line(2, black)).styles(0, 1, 1).circle(32, 32, 24);
              s.styles(0, 0, 1).move(8, 60).curve_to(32, 20, 56, 60);
              draw(c, prepared(s));
          } },
        { "star_even_odd", [](Canvas& c) { draw(c, star(false)); } },
        { "star_non_zero", [](Canvas& c) { draw(c, star(true)); } },
        { "new_style_arrays",
          [](Canvas& c) {
              // The second group's fill covers the first group's stroke.
              ShapeSketch s;
              s.fill(solid(red)).stroke(line(4, black)).styles(0, 1, 1).rect(6, 6, 36, 36);
              // After new_styles the indices start again: 1 now names the blue fill and the white
              // line, not the first red and black.
              s.new_styles({ solid(blue) }, { line(1, white) }).styles(0, 1, 1).rect(22, 22, 36, 36);
              draw(c, prepared(s));
          } },
        { "hairline_at_any_scale",
          [](Canvas& c) {
              // The hairline shape is tripled in size, but a width of 0 is kept as a width in its
              // own right.
              draw(c, crossed_lines(line(0, black)), Matrix::scale(3, 3));
              // The second copy is moved 800 twips (40 px) down. A 0.2 px line rounds to 4 twips.
              draw(c, crossed_lines(line(0.2, red)), Matrix { 1, 0, 0, 1, 0, 20 * 40 });
          } },
        { "wide_stroke",
          [](Canvas& c) {
              ShapeSketch s;
              // A straight edge and a curve follow each other with no style change between them,
              // so the 7 px stroke joins at (30, 12).
              s.stroke(line(7, green)).styles(0, 0, 1).move(8, 50).line_to(30, 12).curve_to(56, 20, 50, 54);
              draw(c, prepared(s));
          } },
        { "stroke_scales_with_shape",
          [](Canvas& c) {
              // Both strokes are 2 px wide in the shape, drawn 3× wider; only the first grows.
              auto scaled = line(2, blue);
              auto fixed = line(2, red);
              fixed.no_h_scale = fixed.no_v_scale = true;
              ShapeSketch s(4);
              s.stroke(scaled).stroke(fixed).styles(0, 0, 1).move(2, 4).line_to(18, 4).styles(0, 0, 2).move(2, 14).line_to(18, 14);
              draw(c, prepared(s), Matrix::scale(3, 3));
          } },
        { "caps", [](Canvas& c) { draw(c, caps()); } },
        { "joins", [](Canvas& c) { draw(c, joins()); } },
        { "miter_limit", [](Canvas& c) { draw(c, miter_limits()); } },
        { "morph_ratios",
          [](Canvas& c) {
              // Ratios 0, 32768 and 65535 draw the start, the midpoint and the end 36 px apart.
              // The 112 after the lambda widens this case's canvas while the height stays 64.
              auto morph = prepare_morph(square_to_diamond(), nullptr).release_value();
              c.draw_morph(*morph, 0, at(4, 16), {});
              c.draw_morph(*morph, 32768, at(40, 16), {});
              c.draw_morph(*morph, 65535, at(76, 16), {});
          },
          112 },
        { "glyphs",
          [](Canvas& c) {
              auto l = glyph_l();
              auto o = glyph_o();
              // 40 × 20 / 1024 = 0.78125 per font unit. The o is placed 650 units to the right of
              // the l.
              double const scale = 40.0 * 20 / 1024;   // 40 px text
              Canvas::GlyphPlacement const placements[] = {
                  { l.get(), Matrix { scale, 0, 0, scale, 0, 0 } },
                  { o.get(), Matrix { scale, 0, 0, scale, 650 * scale, 0 } },
              };
              c.draw_glyphs(placements, blue, at(4, 48), ColorTransform {});
          },
          80 },
    };
}

}
