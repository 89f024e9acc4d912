/*
 * Tests ShapeBuilder, the fill and bitmap helpers and MovieBuilder by inspecting what they
 * produce: shape records, gradient matrices, inflated bitmap bytes and character ids. The last
 * test writes a whole movie under each compression, reads it back with read_movie and compares the
 * header and tags against build(). pen_after replays edge deltas, so a test can check that a path
 * returns to its start without fixing the exact edges.
 */
#include "flash/swf/compression.h"
#include "flash/swf/swf.h"
#include "test_printers.h"

#include <gtest/gtest.h>

using namespace flash;
using namespace flash::swf;

namespace {

constexpr Rgba red { 255, 0, 0, 255 };
constexpr Rgba blue { 0, 0, 255, 255 };

// Where the pen ends after a path's edges, starting from its move.
Point pen_after(std::vector<ShapeRecord> const& records)
{
    // The pen starts at the default Point and moves only on a StyleChange that carries move_to; a
    // style change without a move leaves it where it is.
    Point pen;
    for (auto const& record : records) {
        // A curve's anchor is relative to its control point, so both deltas are added. For
        // example, control (10, 0) then anchor (0, 10) from the origin ends at (10, 10).
        if (auto const* change = std::get_if<StyleChange>(&record); change && change->move_to)
            pen = *change->move_to;
        else if (auto const* edge = std::get_if<StraightEdge>(&record))
            pen = { pen.x + edge->dx, pen.y + edge->dy };
        else if (auto const* curve = std::get_if<CurvedEdge>(&record))
            pen = { pen.x + curve->control_dx + curve->anchor_dx, pen.y + curve->control_dy + curve->anchor_dy };
    }
    return pen;
}

}

TEST(Builder, RectangleIsOneClosedPathWithItsStyles)
{
    ShapeBuilder builder;
    auto shape = builder.fill(solid_fill(red)).line(line_style(2, blue)).rectangle(10, 20, 30, 40).build();

    // One StyleChange holding the move and both styles, then four straight edges.
    ASSERT_EQ(shape.records.size(), 5u);
    auto const& start = std::get<StyleChange>(shape.records[0]);
    // Arguments are pixels at twenty twips each: x 10 becomes 200 and y 20 becomes 400.
    EXPECT_EQ(start.move_to, (Point { Twips(200), Twips(400) }));
    // Style indexes count from 1, so the first fill and the first line are both index 1.
    EXPECT_EQ(start.fill_style1, 1u);
    EXPECT_EQ(start.line_style, 1u);
    EXPECT_EQ(pen_after(shape.records), *start.move_to);
    EXPECT_EQ(shape.fills, std::vector { solid_fill(red) });
    // line_style(2, ...) gives 2 px, which is 40 twips. Half of that, 20, widens each side: x
    // 200..800 becomes 180..820 and y 400..1200 becomes 380..1220.
    EXPECT_EQ(shape.lines[0].width, 40);
    // Bounds take in half the line width on every side.
    EXPECT_EQ(shape.bounds, (Rect { Twips(180), Twips(820), Twips(380), Twips(1220) }));
}

TEST(Builder, CircleStaysInsideItsBoxAndCloses)
{
    auto shape = ShapeBuilder().fill(solid_fill(red)).circle(50, 50, 25).build();
    auto start = *std::get<StyleChange>(shape.records[0]).move_to;
    EXPECT_EQ(pen_after(shape.records), start);
    // A move and eight edges; the bounds may exceed the 25..75 px box by 3 px on each side.
    EXPECT_EQ(shape.records.size(), 9u);
    EXPECT_GE(shape.bounds.x_min, Twips::from_pixels(25 - 3));
    EXPECT_LE(shape.bounds.x_max, Twips::from_pixels(75 + 3));
}

TEST(Builder, RoundedRectangleAndPolygonClose)
{
    auto rounded = ShapeBuilder().fill(solid_fill(red)).rounded_rectangle(0, 0, 100, 50, 10).build();
    EXPECT_EQ(pen_after(rounded.records), *std::get<StyleChange>(rounded.records[0]).move_to);
    auto triangle = ShapeBuilder().fill(solid_fill(red)).polygon({ { 0, 0 }, { 10, 0 }, { 5, 8 } }).build();
    // A move and three edges, the last closing back to the first vertex; since that vertex is (0,
    // 0), the pen ends at Point{}.
    EXPECT_EQ(triangle.records.size(), 4u);
    EXPECT_EQ(pen_after(triangle.records), Point {});
}

TEST(Builder, StylesChangeOnlyWhenAsked)
{
    auto shape = ShapeBuilder().fill(solid_fill(red)).rectangle(0, 0, 10, 10).rectangle(20, 0, 10, 10).no_fill().rectangle(40, 0, 10, 10).build();
    std::vector<std::optional<std::uint32_t>> fills;
    for (auto const& record : shape.records) {
        if (auto const* change = std::get_if<StyleChange>(&record))
            fills.push_back(change->fill_style1);
    }
    // Every rectangle begins with a StyleChange. The first sets fill 1, the second repeats the
    // same style and so leaves the fill unset, and the third follows no_fill and sets 0.
    EXPECT_EQ(fills, (std::vector<std::optional<std::uint32_t>> { 1u, std::nullopt, 0u }));
}

TEST(Builder, GradientMatrixMapsTheGradientSquareOntoTheBox)
{
    // Box at (10, 20) px, 100 by 50. The gradient square's corners go to (200, 400) twips and to
    // (110, 70) px, which is (2200, 1400) twips.
    auto fill = linear_gradient({ { 0, red }, { 255, blue } }, 10, 20, 100, 50);
    auto const& m = fill.gradient.matrix;
    EXPECT_DOUBLE_EQ(m.map_x(-16384, -16384), 200);
    EXPECT_DOUBLE_EQ(m.map_y(-16384, -16384), 400);
    EXPECT_DOUBLE_EQ(m.map_x(16384, 16384), 2200);
    EXPECT_DOUBLE_EQ(m.map_y(16384, 16384), 1400);
}

TEST(Builder, LosslessBitmapHoldsPremultipliedArgb)
{
    std::vector<Rgba> pixels { { 255, 0, 0, 255 }, { 255, 255, 255, 128 } };
    auto bitmap = lossless_bitmap(2, 1, pixels);
    EXPECT_EQ(bitmap.version, 2);
    EXPECT_EQ(bitmap.format, 5);
    auto argb = inflate_zlib(bitmap.zlib_data, 8);
    // Two pixels of four bytes each, stored as A, R, G, B. Opaque red stays 255, 255, 0, 0; white
    // at alpha 128 premultiplies to 128 in every channel.
    EXPECT_EQ(argb.bytes, (std::vector<std::uint8_t> { 255, 255, 0, 0, 128, 128, 128, 128 }));
}

TEST(Builder, GivesCharacterIdsInOrder)
{
    MovieBuilder movie;
    // One counter serves shapes, bitmaps and sprites alike, starting at 1.
    EXPECT_EQ(movie.define_shape(ShapeBuilder().rectangle(0, 0, 1, 1)), 1);
    EXPECT_EQ(movie.define(lossless_bitmap(1, 1, std::vector<Rgba> { red })), 2);
    EXPECT_EQ(movie.define_sprite(SpriteBuilder()), 3);
}

TEST(Builder, MovieReadsBackAsBuilt)
{
    MovieBuilder movie({ .width = 200, .height = 100, .frame_rate = 24, .background = blue, .version = 8 });
    auto box = movie.define_shape(ShapeBuilder().fill(solid_fill(red)).rectangle(0, 0, 40, 30));
    SpriteBuilder spinner;
    spinner.place(1, box, { .matrix = transform_px(5, 5, 0.5, 0.5, 30) }).show_frame();
    spinner.move(1, { .matrix = transform_px(5, 5, 0.5, 0.5, 60) }).show_frame();
    auto sprite = movie.define_sprite(spinner);
    movie.export_asset(sprite, "spinner");
    movie.label("start").place(1, box, { .name = "box" }).place(2, sprite, { .matrix = translate_px(100, 50), .clip_depth = 3 });
    movie.do_action({ 0x07, 0x00 }).show_frame();
    movie.move(1, { .color_transform = ColorTransform { 128, 128, 128, 256, 0, 0, 0, 0 } }).remove(2).show_frame();

    // Built once; every compression's read-back is compared with these same tags.
    auto built = movie.build();
    for (auto compression : { Compression::None, Compression::Zlib, Compression::Lzma }) {
        auto bytes = movie.write(compression);
        auto read = read_movie(bytes);
        ASSERT_FALSE(read.is_error()) << read.error().to_string();
        // An empty list means the stream ended with End and hit no limit.
        EXPECT_TRUE(read.value().warnings.empty());
        auto const& header = read.value().movie.header;
        EXPECT_EQ(header.compression, compression);
        EXPECT_EQ(header.version, 8);
        EXPECT_EQ(header.frame_size, built.header.frame_size);
        EXPECT_EQ(header.frame_rate, 24);
        // Two show_frame calls on the main timeline; the sprite's own frames do not count.
        EXPECT_EQ(header.frame_count, 2);
        EXPECT_EQ(read.value().movie.tags, built.tags);
        if (compression == Compression::None) {
            // Checked only for uncompressed output, where the byte count is the whole written
            // file.
            EXPECT_EQ(header.file_length, bytes.size());
        }
    }
}
