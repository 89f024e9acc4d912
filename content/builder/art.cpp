/*
 * Draws the vector art for lesson screens with ShapeBuilder: the page background, card and tab
 * faces for the three button looks, the tab marker bar, the mouth's four morphing pieces and their
 * frame, and the vowel chart with its tongue dot. Each function builds and returns a fresh shape,
 * or morph definitions, for the caller to define in a movie, and no function keeps state between
 * calls. The chart's corner constants are shared by vowel_chart and chart_point, so a place
 * computed by chart_point falls inside the drawn quadrilateral.
 */
#include "content/builder/art.h"

#include <algorithm>

namespace content {

namespace swf = flash::swf;

namespace {

// The return after the switch covers a Face value outside the three enumerators; Up and that
// fallback are plain white.
flash::Rgba face_colour(Face face)
{
    switch (face) {
    case Face::Up:
        return palette::white;
    case Face::Over:
        return { 255, 246, 205, 255 };
    case Face::Down:
        return { 255, 226, 140, 255 };
    }
    return palette::white;
}

// The chart's corners: front high, back high, back low, front low (the front slopes inwards
// towards the bottom, as vowel charts are drawn).
constexpr double chart_left = 26, chart_right = 140, chart_top = 10, chart_bottom = 76, chart_low_left = 62;

}

swf::ShapeBuilder page_background(double width, double height)
{
    swf::ShapeBuilder shape;
    // Two stacked fills: a gradient over the whole page, then a 34-pixel title band drawn over its
    // top edge.
    shape.fill(swf::linear_gradient({ { 0, palette::page_top }, { 255, palette::page_bottom } }, 0, 0, width, height, 90))
        .rectangle(0, 0, width, height);
    shape.fill(swf::linear_gradient({ { 0, palette::title_left }, { 255, palette::title_right } }, 0, 0, width, 34))
        .rectangle(0, 0, width, 34);
    return shape;
}

swf::ShapeBuilder card(double width, double height, Face face)
{
    swf::ShapeBuilder shape;
    // The resting face has a thin 1-pixel card edge; Over and Down get a 2-pixel accent edge so
    // the pointer's effect shows.
    shape.fill(swf::solid_fill(face_colour(face)))
        .line(swf::line_style(face == Face::Up ? 1 : 2, face == Face::Up ? palette::card_edge : palette::accent))
        .rounded_rectangle(0, 0, width, height, 8);
    return shape;
}

swf::ShapeBuilder tab_face(double width, double height, Face face)
{
    // Indexed by Face's underlying value, so this array must stay in the enum's order: Up, Over,
    // Down.
    flash::Rgba const colours[] { { 214, 232, 250, 255 }, { 236, 245, 255, 255 }, { 180, 210, 240, 255 } };
    swf::ShapeBuilder shape;
    shape.fill(swf::solid_fill(colours[static_cast<int>(face)]))
        .line(swf::line_style(1, { 120, 160, 210, 255 }))
        .rounded_rectangle(0, 0, width, height, 6);
    return shape;
}

swf::ShapeBuilder tab_marker(double width)
{
    swf::ShapeBuilder shape;
    // A bar 4 pixels high with corner radius 2, which makes its ends fully round.
    shape.fill(swf::solid_fill(palette::accent)).rounded_rectangle(0, 0, width, 4, 2);
    return shape;
}

std::vector<swf::MorphShapeDef> mouth_morphs(MouthShape from, MouthShape to)
{
    // Every piece is an ellipse centred on the box, so the pieces stay concentric as they morph.
    double const cx = mouth_box_width / 2, cy = mouth_box_height / 2;
    // One piece drawn for a mouth shape; the same calls for both ends make a morph.
    auto const lips = [&](MouthShape m) {
        swf::ShapeBuilder shape;
        // Spread widens and rounding narrows the lips, while opening and rounding make them
        // taller: for example spread 1, round 0, open 0 gives 54 × 12 half sizes, and spread 0,
        // round 1 gives 16 × 20.
        double const half_width = 30 + 24 * m.spread - 14 * m.round;
        double const half_height = 12 + 22 * m.open + 8 * m.round;
        shape.fill(swf::solid_fill({ 214, 92, 92, 255 })).line(swf::line_style(1.5, { 150, 50, 50, 255 }))
            .ellipse(cx, cy, half_width, half_height);
        return shape;
    };
    auto const opening_size = [](MouthShape m) {
        // The width floor of 6 keeps a rounded mouth from collapsing: spread 0, round 1 gives 22 −
        // 14 − 4 = 4, which is raised to 6.
        double const half_width = 22 + 22 * m.spread - 14 * m.round - 4 * m.round;
        double const half_height = 1.5 + 20 * m.open + 3 * m.round;
        return std::pair { std::max(6.0, half_width), half_height };
    };
    auto const opening = [&](MouthShape m) {
        auto const [w, h] = opening_size(m);
        swf::ShapeBuilder shape;
        shape.fill(swf::solid_fill({ 80, 20, 30, 255 })).ellipse(cx, cy, w, h);
        return shape;
    };
    auto const teeth = [&](MouthShape m) {
        auto const [w, h] = opening_size(m);
        swf::ShapeBuilder shape;
        // The teeth sit in the upper part of the opening, 0.62 of its half height above the
        // centre; the 0.5 floor keeps their height positive when the mouth is shut.
        shape.fill(swf::solid_fill(palette::white)).ellipse(cx, cy - h * 0.62, w * 0.72, std::max(0.5, h * 0.32));
        return shape;
    };
    auto const tongue = [&](MouthShape m) {
        auto const [w, h] = opening_size(m);
        swf::ShapeBuilder shape;
        // The tongue mirrors the teeth in the lower part of the opening, and uses the same floor.
        shape.fill(swf::solid_fill({ 236, 120, 130, 255 })).ellipse(cx, cy + h * 0.6, w * 0.62, std::max(0.5, h * 0.34));
        return shape;
    };
    // The order of the result is the stacking order (lips, opening, teeth, tongue); the caller
    // places them at rising depths, so later pieces cover earlier ones.
    return { *swf::morph_shape(lips(from), lips(to)), *swf::morph_shape(opening(from), opening(to)),
             *swf::morph_shape(teeth(from), teeth(to)), *swf::morph_shape(tongue(from), tongue(to)) };
}

swf::ShapeBuilder mouth_frame()
{
    swf::ShapeBuilder shape;
    // A radial skin-tone gradient spread over the whole box, under the rounded frame.
    shape.fill(swf::radial_gradient({ { 0, { 255, 236, 214, 255 } }, { 255, { 250, 214, 180, 255 } } }, 0, 0,
                                    mouth_box_width, mouth_box_height))
        .line(swf::line_style(1, palette::card_edge))
        .rounded_rectangle(0, 0, mouth_box_width, mouth_box_height, 10);
    return shape;
}

swf::ShapeBuilder vowel_chart()
{
    swf::ShapeBuilder shape;
    shape.fill(swf::solid_fill(palette::white)).line(swf::line_style(1, palette::card_edge))
        .rounded_rectangle(0, 0, chart_width, chart_height, 8);
    // no_fill makes the quadrilateral an outline only, drawn over the white card.
    shape.no_fill().line(swf::line_style(1.5, palette::soft_ink))
        .polygon({ { chart_left, chart_top }, { chart_right, chart_top }, { chart_right, chart_bottom }, { chart_low_left, chart_bottom } });
    shape.line(swf::line_style(0.75, { 190, 190, 200, 255 }));
    // Two guide lines: one across at mid height, starting from the middle of the slanted front
    // edge, and one down from the middle of the top to the middle of the bottom.
    double const mid_y = (chart_top + chart_bottom) / 2;
    shape.move_to((chart_left + chart_low_left) / 2, mid_y).line_to(chart_right, mid_y);
    shape.move_to((chart_left + chart_right) / 2, chart_top).line_to((chart_low_left + chart_right) / 2, chart_bottom);
    return shape;
}

swf::PointPx chart_point(TonguePlace place)
{
    // The front edge slides from chart_left at lowness 0 to chart_low_left at lowness 1, and
    // backness moves from that edge to chart_right: for example lowness 0.5 and backness 0 gives x
    // = 26 + 36 × 0.5 = 44 and y = 10 + 66 × 0.5 = 43.
    double const left = chart_left + (chart_low_left - chart_left) * place.lowness;
    return { left + (chart_right - left) * place.backness, chart_top + (chart_bottom - chart_top) * place.lowness };
}

swf::ShapeBuilder tongue_dot()
{
    swf::ShapeBuilder shape;
    // Centred on the origin so a sprite's translation sets the dot's centre; the gradient box
    // spans −6 to 6 to match the 6-pixel radius.
    shape.fill(swf::radial_gradient({ { 0, { 255, 120, 100, 255 } }, { 255, palette::highlight } }, -6, -6, 12, 12))
        .line(swf::line_style(1, palette::white)).circle(0, 0, 6);
    return shape;
}

}
