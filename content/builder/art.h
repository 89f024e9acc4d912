#pragma once
// The lessons' drawings: page background, cards and button faces, the animated mouth and the
// vowel chart. Sizes are in pixels of the 535 × 443 stage.

#include "content/builder/lesson_source.h"
#include "flash/swf/builder.h"

namespace content {

namespace palette {
inline constexpr flash::Rgba page_top { 255, 251, 235, 255 };
inline constexpr flash::Rgba page_bottom { 255, 240, 200, 255 };
inline constexpr flash::Rgba title_left { 38, 110, 190, 255 };
inline constexpr flash::Rgba title_right { 70, 160, 220, 255 };
inline constexpr flash::Rgba ink { 40, 40, 48, 255 };
inline constexpr flash::Rgba soft_ink { 100, 104, 116, 255 };
inline constexpr flash::Rgba white { 255, 255, 255, 255 };
inline constexpr flash::Rgba highlight { 214, 48, 49, 255 };
inline constexpr flash::Rgba accent { 245, 150, 30, 255 };
inline constexpr flash::Rgba card_edge { 200, 190, 160, 255 };
inline constexpr flash::Rgba symbol_ink { 30, 80, 160, 255 };
}

// The three looks of a button face: at rest, under the pointer, pressed.
enum class Face { Up, Over, Down };

flash::swf::ShapeBuilder page_background(double width, double height);
flash::swf::ShapeBuilder card(double width, double height, Face);
flash::swf::ShapeBuilder tab_face(double width, double height, Face);
// The bar under the tab of the page on show.
flash::swf::ShapeBuilder tab_marker(double width);

// The mouth seen from the front, as four layered pieces (lips, opening, teeth, tongue), each a
// pair of shapes for a morph from `from` to `to`. Drawn in a box of mouth_box_width × mouth_box_height.
inline constexpr double mouth_box_width = 150;
inline constexpr double mouth_box_height = 96;
std::vector<flash::swf::MorphShapeDef> mouth_morphs(MouthShape from, MouthShape to);
flash::swf::ShapeBuilder mouth_frame();

// The vowel chart: a quadrilateral with front–back across and high–low down, in a box of
// chart_width × chart_height; chart_point() is where a tongue place lies in it.
inline constexpr double chart_width = 150;
inline constexpr double chart_height = 84;
flash::swf::ShapeBuilder vowel_chart();
flash::swf::PointPx chart_point(TonguePlace);
flash::swf::ShapeBuilder tongue_dot();

}
