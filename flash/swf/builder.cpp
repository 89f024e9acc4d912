/*
 * Builds SWF structures from calls made in pixels. Free functions make styles, matrices and a
 * lossless bitmap. ShapeBuilder turns pen moves into shape records and bounds, and morph_shape
 * pairs two built shapes. TimelineBuilder collects place, remove and frame tags, and MovieBuilder
 * adds the header and the leading and closing tags. Coordinates are rounded to whole twips and
 * matrix scales to 16.16 fixed point on entry. ShapeBuilder writes its current styles only at the
 * next move_to after a style call, so styles must be set before the move that starts their path.
 */
#include "flash/swf/builder.h"

#include "flash/swf/compression.h"
#include "flash/swf/movie_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace flash::swf {

namespace {

// The gradient square is 32768 twips wide.
constexpr double gradient_size = 32768;

std::int32_t to_twips(double pixels)
{
    // Rounds to the nearest twip: 1.26 px is 25.2 twips and becomes 25.
    return static_cast<std::int32_t>(std::lround(pixels * 20));
}

double snap_fixed16(double value)
{
    // Rounds to the nearest 1/65536: 0.1 becomes 6554 / 65536 ≈ 0.100006.
    return std::round(value * 65536) / 65536;
}

Matrix snapped(Matrix matrix)
{
    matrix.a = snap_fixed16(matrix.a);
    matrix.b = snap_fixed16(matrix.b);
    matrix.c = snap_fixed16(matrix.c);
    matrix.d = snap_fixed16(matrix.d);
    // The translation is rounded to whole twips.
    matrix.tx = std::round(matrix.tx);
    matrix.ty = std::round(matrix.ty);
    return matrix;
}

// Scale, then turn by `degrees` clockwise (y points down), then move to (x, y) pixels.
Matrix scale_rotate_translate(double x, double y, double scale_x, double scale_y, double degrees)
{
    double radians = degrees * std::numbers::pi / 180;
    double cos = std::cos(radians), sin = std::sin(radians);
    // At 90° with scale 1, cos is snapped to 0, giving a = 0, b = 1, c = -1 and d = 0.
    return snapped({ scale_x * cos, scale_x * sin, -scale_y * sin, scale_y * cos, x * 20, y * 20 });
}

FillStyle gradient_fill(FillKind kind, std::vector<GradientRecord> stops, double x, double y, double width, double height, double degrees)
{
    FillStyle style;
    style.kind = kind;
    style.gradient.records = std::move(stops);
    // Centres the gradient square on the box and scales its 32768 units to the box's size: a 100
    // px wide box gives 2000 / 32768 ≈ 0.061.
    style.gradient.matrix = scale_rotate_translate(x + width / 2, y + height / 2, width * 20 / gradient_size,
                                                   height * 20 / gradient_size, degrees);
    return style;
}

}

FillStyle solid_fill(Rgba color)
{
    FillStyle style;
    style.color = color;
    return style;
}

FillStyle linear_gradient(std::vector<GradientRecord> stops, double x, double y, double width, double height, double degrees)
{
    return gradient_fill(FillKind::LinearGradient, std::move(stops), x, y, width, height, degrees);
}

FillStyle radial_gradient(std::vector<GradientRecord> stops, double x, double y, double width, double height)
{
    return gradient_fill(FillKind::RadialGradient, std::move(stops), x, y, width, height, 0);
}

FillStyle bitmap_fill(std::uint16_t bitmap_id, double x, double y, double scale, FillKind kind)
{
    FillStyle style;
    style.kind = kind;
    style.bitmap_id = bitmap_id;
    // The scale gives scale × 20 twips per bitmap pixel, with no rotation.
    style.bitmap_matrix = scale_rotate_translate(x, y, scale * 20, scale * 20, 0);
    return style;
}

LineStyle line_style(double width, Rgba color)
{
    LineStyle style;
    // Clamped to the 16-bit field: negative widths become 0, and widths above 3276.75 px become
    // 65535 twips.
    style.width = static_cast<std::uint16_t>(std::clamp(to_twips(width), 0, 0xFFFF));
    style.color = color;
    return style;
}

Matrix translate_px(double x, double y)
{
    return snapped(Matrix::translate(x * 20, y * 20));
}

Matrix transform_px(double x, double y, double scale_x, double scale_y, double degrees)
{
    return scale_rotate_translate(x, y, scale_x, scale_y, degrees);
}

DefineBitsLossless lossless_bitmap(std::uint16_t width, std::uint16_t height, std::span<Rgba const> pixels)
{
    std::vector<std::uint8_t> argb;
    argb.reserve(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        // Pixels past the end of `pixels` become transparent black; extra pixels are ignored.
        Rgba pixel = i < pixels.size() ? pixels[i] : Rgba { 0, 0, 0, 0 };
        // Premultiplies with rounding: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        auto premultiply = [&](std::uint8_t channel) { return static_cast<std::uint8_t>((channel * pixel.a + 127) / 255); };
        argb.insert(argb.end(), { pixel.a, premultiply(pixel.r), premultiply(pixel.g), premultiply(pixel.b) });
    }
    DefineBitsLossless bitmap;
    // Version 2 with format 5 is the 32-bit ARGB form of DefineBitsLossless2, which matches the
    // bytes built above.
    bitmap.version = 2;
    bitmap.format = 5;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.zlib_data = deflate_zlib(argb);
    return bitmap;
}

// ---- ShapeBuilder ----------------------------------------------------------------------

ShapeBuilder& ShapeBuilder::fill(FillStyle style)
{
    m_fills.push_back(std::move(style));
    // The new style's 1-based position becomes the current fill, which is applied at the next
    // move_to.
    m_fill = static_cast<std::uint32_t>(m_fills.size());
    m_style_changed = true;
    return *this;
}

ShapeBuilder& ShapeBuilder::no_fill()
{
    // 0 selects no fill, which also takes effect at the next move_to.
    m_fill = 0;
    m_style_changed = true;
    return *this;
}

ShapeBuilder& ShapeBuilder::line(LineStyle style)
{
    m_lines.push_back(std::move(style));
    m_line = static_cast<std::uint32_t>(m_lines.size());
    m_style_changed = true;
    return *this;
}

ShapeBuilder& ShapeBuilder::no_line()
{
    m_line = 0;
    m_style_changed = true;
    return *this;
}

void ShapeBuilder::extend(std::int32_t x, std::int32_t y)
{
    if (!m_edge_bounds) {
        // The first point starts the box at zero size.
        m_edge_bounds = Rect { Twips(x), Twips(x), Twips(y), Twips(y) };
        return;
    }
    m_edge_bounds->x_min = std::min(m_edge_bounds->x_min, Twips(x));
    m_edge_bounds->x_max = std::max(m_edge_bounds->x_max, Twips(x));
    m_edge_bounds->y_min = std::min(m_edge_bounds->y_min, Twips(y));
    m_edge_bounds->y_max = std::max(m_edge_bounds->y_max, Twips(y));
}

ShapeBuilder& ShapeBuilder::move_to(double x, double y)
{
    StyleChange change;
    m_pen = m_path_start = Point { Twips(to_twips(x)), Twips(to_twips(y)) };
    change.move_to = m_pen;
    // Styles are written only on the first move after a change, and only as fill_style1 and
    // line_style. Later moves carry just the position, and the styles set earlier stay in force.
    if (m_style_changed) {
        change.fill_style1 = m_fill;
        change.line_style = m_line;
        m_style_changed = false;
    }
    m_records.emplace_back(change);
    // A move target counts toward the edge bounds even if no edge follows it.
    extend(m_pen.x.value, m_pen.y.value);
    return *this;
}

ShapeBuilder& ShapeBuilder::line_to(double x, double y)
{
    Point to { Twips(to_twips(x)), Twips(to_twips(y)) };
    // Both ends are already whole twips, so the delta is exact and the pen never drifts from the
    // requested points.
    m_records.emplace_back(StraightEdge { to.x - m_pen.x, to.y - m_pen.y });
    m_pen = to;
    extend(to.x.value, to.y.value);
    return *this;
}

ShapeBuilder& ShapeBuilder::curve_to(double control_x, double control_y, double x, double y)
{
    Point control { Twips(to_twips(control_x)), Twips(to_twips(control_y)) };
    Point to { Twips(to_twips(x)), Twips(to_twips(y)) };
    m_records.emplace_back(CurvedEdge { control.x - m_pen.x, control.y - m_pen.y, to.x - control.x, to.y - control.y });
    m_pen = to;
    // The control point is included, so the bounds can be larger than the curve itself.
    extend(control.x.value, control.y.value);
    extend(to.x.value, to.y.value);
    return *this;
}

ShapeBuilder& ShapeBuilder::close()
{
    // A closing edge is added only if the pen is away from where the path started.
    if (m_pen != m_path_start)
        line_to(m_path_start.x.pixels(), m_path_start.y.pixels());
    return *this;
}

ShapeBuilder& ShapeBuilder::rectangle(double x, double y, double width, double height)
{
    return move_to(x, y).line_to(x + width, y).line_to(x + width, y + height).line_to(x, y + height).close();
}

ShapeBuilder& ShapeBuilder::rounded_rectangle(double x, double y, double width, double height, double radius)
{
    // The radius is clamped to half the shorter side: 40 × 20 with radius 15 uses 10, and a
    // negative radius uses 0.
    double r = std::clamp(radius, 0.0, std::min(width, height) / 2);
    double right = x + width, bottom = y + height;
    // Each corner is a single quadratic with the corner point as its control. The last curve ends
    // at (x + r, y), so the path closes without close().
    move_to(x + r, y).line_to(right - r, y).curve_to(right, y, right, y + r);
    line_to(right, bottom - r).curve_to(right, bottom, right - r, bottom);
    line_to(x + r, bottom).curve_to(x, bottom, x, bottom - r);
    line_to(x, y + r).curve_to(x, y, x + r, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::ellipse(double centre_x, double centre_y, double radius_x, double radius_y)
{
    // Eight quadratic arcs of 45°, each control point where the tangents at its ends meet.
    constexpr int arcs = 8;
    double step = 2 * std::numbers::pi / arcs;
    // 1 / cos(22.5°) ≈ 1.082 of each radius.
    double reach = 1 / std::cos(step / 2);
    move_to(centre_x + radius_x, centre_y);
    for (int i = 0; i < arcs; ++i) {
        double middle = (i + 0.5) * step, end = (i + 1) * step;
        curve_to(centre_x + radius_x * reach * std::cos(middle), centre_y + radius_y * reach * std::sin(middle),
                 centre_x + radius_x * std::cos(end), centre_y + radius_y * std::sin(end));
    }
    return close();
}

ShapeBuilder& ShapeBuilder::polygon(std::initializer_list<PointPx> points)
{
    // An empty list adds no records.
    if (points.size() == 0)
        return *this;
    move_to(points.begin()->x, points.begin()->y);
    for (auto it = points.begin() + 1; it != points.end(); ++it)
        line_to(it->x, it->y);
    return close();
}

ShapeDef ShapeBuilder::build() const
{
    ShapeDef shape;
    shape.version = m_version;
    shape.fills = m_fills;
    shape.lines = m_lines;
    shape.records = m_records;
    Rect edges = m_edge_bounds.value_or(Rect {});
    std::int32_t half_line = 0;
    // Bounds grow by half the widest line style, even if that style strokes no edge: a 4 px (80
    // twip) line adds 40 twips on each side.
    for (auto const& line : m_lines)
        half_line = std::max<std::int32_t>(half_line, line.width / 2);
    shape.bounds = { edges.x_min - Twips(half_line), edges.x_max + Twips(half_line),
                     edges.y_min - Twips(half_line), edges.y_max + Twips(half_line) };
    // Edge bounds, the box without stroke width, are set only for version 4 and later.
    if (m_version >= 4)
        shape.edge_bounds = edges;
    return shape;
}

std::optional<MorphShapeDef> morph_shape(ShapeBuilder const& start_builder, ShapeBuilder const& end_builder)
{
    ShapeDef const start = start_builder.build(), end = end_builder.build();
    // The two shapes must match in fill count, line count and record count, and then record by
    // record in kind; otherwise no morph is produced.
    if (start.fills.size() != end.fills.size() || start.lines.size() != end.lines.size()
        || start.records.size() != end.records.size())
        return std::nullopt;
    MorphShapeDef morph;
    morph.start_bounds = start.bounds;
    morph.end_bounds = end.bounds;
    for (std::size_t i = 0; i < start.fills.size(); ++i)
        morph.fills.push_back({ start.fills[i], end.fills[i] });
    for (std::size_t i = 0; i < start.lines.size(); ++i)
        morph.lines.push_back({ start.lines[i], end.lines[i] });
    for (std::size_t i = 0; i < start.records.size(); ++i) {
        if (start.records[i].index() != end.records[i].index())
            return std::nullopt;
        morph.start_edges.records.push_back(start.records[i]);
        // The end edges carry moves only: the styles are the start's.
        if (auto const* change = std::get_if<StyleChange>(&end.records[i])) {
            StyleChange move;
            move.move_to = change->move_to;
            morph.end_edges.records.emplace_back(move);
        } else {
            morph.end_edges.records.push_back(end.records[i]);
        }
    }
    return morph;
}

// ---- TimelineBuilder -------------------------------------------------------------------

namespace {

PlaceObject make_place(std::uint16_t depth, std::optional<std::uint16_t> character_id, bool move, Placement placement)
{
    PlaceObject place;
    place.version = 2;
    place.depth = depth;
    place.move = move;
    place.character_id = character_id;
    place.matrix = placement.matrix;
    place.color_transform = placement.color_transform;
    place.name = std::move(placement.name);
    place.ratio = placement.ratio;
    place.clip_depth = placement.clip_depth;
    return place;
}

}

// place sends a character id with move false; move sends move true with no id, changing what is at
// the depth; replace sends both, swapping the character at that depth.
TimelineBuilder& TimelineBuilder::place(std::uint16_t depth, std::uint16_t character_id, Placement placement)
{
    return add(make_place(depth, character_id, false, std::move(placement)));
}

TimelineBuilder& TimelineBuilder::move(std::uint16_t depth, Placement placement)
{
    return add(make_place(depth, std::nullopt, true, std::move(placement)));
}

TimelineBuilder& TimelineBuilder::replace(std::uint16_t depth, std::uint16_t character_id, Placement placement)
{
    return add(make_place(depth, character_id, true, std::move(placement)));
}

TimelineBuilder& TimelineBuilder::remove(std::uint16_t depth)
{
    RemoveObject remove;
    remove.version = 2;
    remove.depth = depth;
    return add(remove);
}

TimelineBuilder& TimelineBuilder::show_frame()
{
    return add(ShowFrame {});
}

TimelineBuilder& TimelineBuilder::label(std::string name)
{
    return add(FrameLabel { std::move(name) });
}

TimelineBuilder& TimelineBuilder::do_action(Bytes actions)
{
    return add(DoAction { std::move(actions) });
}

TimelineBuilder& TimelineBuilder::add(TagBody body)
{
    m_tags.push_back(Tag { std::move(body) });
    return *this;
}

std::uint16_t TimelineBuilder::frame_count() const
{
    // Frames are counted as ShowFrame tags; the count is cast to 16 bits.
    return static_cast<std::uint16_t>(std::count_if(m_tags.begin(), m_tags.end(), [](Tag const& tag) {
        return std::holds_alternative<ShowFrame>(tag.body);
    }));
}

// ---- MovieBuilder ----------------------------------------------------------------------

std::uint16_t MovieBuilder::define_sprite(SpriteBuilder const& sprite)
{
    DefineSprite definition;
    definition.frame_count = sprite.frame_count();
    definition.tags = sprite.tags();
    // The sprite's tag list always ends with End, after the builder's own tags.
    definition.tags.push_back(Tag { End {} });
    return define(std::move(definition));
}

MovieBuilder& MovieBuilder::export_asset(std::uint16_t character_id, std::string name)
{
    add(ExportAssets { { { character_id, std::move(name) } } });
    return *this;
}

Movie MovieBuilder::build() const
{
    Movie movie;
    movie.header.version = m_options.version;
    // The stage starts at (0, 0) and extends to the width and height, rounded to twips.
    movie.header.frame_size = { Twips(0), Twips(to_twips(m_options.width)), Twips(0), Twips(to_twips(m_options.height)) };
    // Rounded to 1/256, the precision of the header's frame rate: 29.97 becomes 7672 / 256 =
    // 29.96875.
    movie.header.frame_rate = std::round(m_options.frame_rate * 256) / 256;
    movie.header.frame_count = frame_count();
    // From SWF 8 on, FileAttributes must be the first tag.
    if (m_options.version >= 8)
        movie.tags.push_back(Tag { FileAttributes {} });
    // The background colour comes before any of the builder's tags, and End always closes the
    // movie.
    movie.tags.push_back(Tag { SetBackgroundColor { m_options.background } });
    movie.tags.insert(movie.tags.end(), m_tags.begin(), m_tags.end());
    movie.tags.push_back(Tag { End {} });
    return movie;
}

Bytes MovieBuilder::write(Compression compression) const
{
    return write_movie(build(), compression);
}

}
