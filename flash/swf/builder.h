#pragma once
// A small builder for movies made in code: test fixtures and the default lessons. Lengths are in
// pixels; the builder turns them into twips and hands out character ids in order from 1.
//
//   ShapeBuilder box;
//   box.fill(solid_fill({ 255, 0, 0 })).rectangle(0, 0, 40, 30);
//   MovieBuilder movie({ .width = 200, .height = 100, .frame_rate = 24 });
//   auto id = movie.define_shape(box);
//   movie.place(1, id, { .matrix = translate_px(10, 20) }).show_frame();
//   Bytes file = movie.write(Compression::Zlib);
//
// Strings (instance names, labels, export names) are file bytes: for text beyond ASCII, pass
// them through encode_string() with the movie's version.

#include "flash/swf/movie.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace flash::swf {

// ---- Styles and transforms -------------------------------------------------------------

FillStyle solid_fill(Rgba);
// A gradient spread over the box (x, y, width, height); a linear one runs left to right,
// turned by `degrees` clockwise about the box's centre.
FillStyle linear_gradient(std::vector<GradientRecord> stops, double x, double y, double width, double height, double degrees = 0);
FillStyle radial_gradient(std::vector<GradientRecord> stops, double x, double y, double width, double height);
// The bitmap's top-left pixel at (x, y), each bitmap pixel `scale` pixels wide.
FillStyle bitmap_fill(std::uint16_t bitmap_id, double x, double y, double scale = 1, FillKind = FillKind::ClippedBitmap);
LineStyle line_style(double width, Rgba);

// Placement matrices; values are snapped to what the file can hold, so they read back equal.
Matrix translate_px(double x, double y);
Matrix transform_px(double x, double y, double scale_x, double scale_y, double degrees = 0);

// A DefineBitsLossless2 (32-bit, premultiplied in the file as the format wants) from straight
// RGBA pixels, row by row.
DefineBitsLossless lossless_bitmap(std::uint16_t width, std::uint16_t height, std::span<Rgba const> pixels);

// ---- Shapes ----------------------------------------------------------------------------

struct PointPx {
    double x { 0 };
    double y { 0 };
};

// Paths with the current fill and line. fill() and line() add a style and make it current for
// the paths that follow; each path begins with move_to (the shape helpers do it themselves).
class ShapeBuilder {
public:
    explicit ShapeBuilder(int version = 3) : m_version(version) { }

    ShapeBuilder& fill(FillStyle);
    ShapeBuilder& no_fill();
    ShapeBuilder& line(LineStyle);
    ShapeBuilder& no_line();

    ShapeBuilder& move_to(double x, double y);
    ShapeBuilder& line_to(double x, double y);
    ShapeBuilder& curve_to(double control_x, double control_y, double x, double y);
    ShapeBuilder& close();

    ShapeBuilder& rectangle(double x, double y, double width, double height);
    ShapeBuilder& rounded_rectangle(double x, double y, double width, double height, double radius);
    ShapeBuilder& ellipse(double centre_x, double centre_y, double radius_x, double radius_y);
    ShapeBuilder& circle(double centre_x, double centre_y, double radius) { return ellipse(centre_x, centre_y, radius, radius); }
    ShapeBuilder& polygon(std::initializer_list<PointPx>);

    // The shape with id 0 (MovieBuilder gives it one); bounds cover the edges and half the
    // widest line.
    ShapeDef build() const;

private:
    void extend(std::int32_t x, std::int32_t y);

    int m_version;
    std::vector<FillStyle> m_fills;
    std::vector<LineStyle> m_lines;
    std::vector<ShapeRecord> m_records;
    std::uint32_t m_fill { 0 };
    std::uint32_t m_line { 0 };
    bool m_style_changed { true };
    Point m_pen;
    Point m_path_start;
    std::optional<Rect> m_edge_bounds;
};

// A DefineMorphShape between two shapes drawn with the same calls (same paths and styles in
// the same order, other coordinates and colours); empty when the two do not match that way.
std::optional<MorphShapeDef> morph_shape(ShapeBuilder const& start, ShapeBuilder const& end);

// ---- Timelines and movies --------------------------------------------------------------

struct Placement {
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> color_transform;
    std::optional<std::string> name;
    std::optional<std::uint16_t> ratio;
    std::optional<std::uint16_t> clip_depth;
};

// The control tags of the root timeline or of a sprite.
class TimelineBuilder {
public:
    TimelineBuilder& place(std::uint16_t depth, std::uint16_t character_id, Placement = {});
    TimelineBuilder& move(std::uint16_t depth, Placement);
    TimelineBuilder& replace(std::uint16_t depth, std::uint16_t character_id, Placement = {});
    TimelineBuilder& remove(std::uint16_t depth);
    TimelineBuilder& show_frame();
    TimelineBuilder& label(std::string name);
    TimelineBuilder& do_action(Bytes actions);
    TimelineBuilder& add(TagBody);

    std::vector<Tag> const& tags() const { return m_tags; }
    std::uint16_t frame_count() const;

protected:
    std::vector<Tag> m_tags;
};

using SpriteBuilder = TimelineBuilder;

struct MovieOptions {
    double width { 550 };
    double height { 400 };
    double frame_rate { 12 };
    Rgba background { 255, 255, 255, 255 };
    std::uint8_t version { 6 };
};

class MovieBuilder : public TimelineBuilder {
public:
    explicit MovieBuilder(MovieOptions options = {}) : m_options(options) { }

    // Adds any character definition (a body with an `id`), giving it the next id.
    template<typename Definition>
    std::uint16_t define(Definition definition)
    {
        definition.id = m_next_id++;
        auto id = definition.id;
        m_tags.push_back(Tag { std::move(definition) });
        return id;
    }
    std::uint16_t define_shape(ShapeBuilder const& shape) { return define(shape.build()); }
    std::uint16_t define_sprite(SpriteBuilder const&);
    MovieBuilder& export_asset(std::uint16_t character_id, std::string name);

    // The background, the tags so far and End.
    Movie build() const;
    Bytes write(Compression = Compression::None) const;

private:
    MovieOptions m_options;
    std::uint16_t m_next_id { 1 };
};

}
