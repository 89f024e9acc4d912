/*
 * Builds the movies the fuzz seed corpora are cut from. Each function in the anonymous namespace
 * fills a MovieBuilder with one family of tags and returns the result under a name: shapes and
 * morphs, sprites and actions, fonts and text, buttons, event sounds, stream sounds, and bitmaps.
 * The colours, action lists and gradient stops at the top are shared by several movies.
 * sample_movies groups the writer's tag samples by SWF version into bare movies. seed_movies
 * returns the nine built movies in a fixed order, followed by the sample movies.
 */
#include "fuzz/seeds/seed_movies.h"

#include "fuzz/seeds/seed_media.h"
#include "tag_samples.h"

#include "flash/swf/builder.h"
#include "flash/swf/compression.h"

#include <map>

namespace flash::fuzz::seeds {

namespace {

using namespace swf;

// Red and black are opaque; blue has alpha 160, so fills and lines drawn in it carry transparency.
constexpr Rgba red { 220, 30, 30, 255 };
constexpr Rgba blue { 30, 60, 220, 160 };
constexpr Rgba black { 0, 0, 0, 255 };

// Small action lists: Push "hi", Trace, Stop; Push "x" 1, SetVariable; GotoFrame 1, Play.
Bytes const trace_and_stop { 0x96, 0x04, 0x00, 0x00, 'h', 'i', 0x00, 0x26, 0x07, 0x00 };
Bytes const set_variable { 0x96, 0x08, 0x00, 0x00, 'x', 0x00, 0x07, 0x01, 0x00, 0x00, 0x00, 0x1D, 0x00 };
Bytes const goto_and_play { 0x81, 0x02, 0x00, 0x01, 0x00, 0x06, 0x00 };

// Three stops cover the whole ratio range from 0 to 255: red, then yellow at the middle, then
// blue. Every gradient in this file uses this function.
std::vector<GradientRecord> stops() { return { { 0, red }, { 128, { 250, 250, 0, 255 } }, { 255, blue } }; }

// Every kind of fill and line a shape of this version can hold.
ShapeBuilder styled_shape(int version, std::uint16_t bitmap_id)
{
    // The builder's version decides which DefineShape variant is written. The loop in shapes_movie
    // passes versions 1 to 4.
    ShapeBuilder shape(version);
    auto thick = line_style(3, black);
    // Joins, caps, a miter limit and a gradient line fill are set only for version 4. The other
    // versions keep the plain style of width 3 in black.
    if (version == 4) {
        thick.join = JoinStyle::Miter;
        thick.miter_limit = 2.5;
        thick.start_cap = CapStyle::Square;
        thick.end_cap = CapStyle::None;
        thick.fill = linear_gradient(stops(), 0, 0, 40, 40);
    }
    // Each fill call is followed by a figure, so each figure gets its own fill. This rectangle
    // also takes the thick line.
    shape.fill(solid_fill(red)).line(thick).rectangle(2, 2, 40, 30);
    shape.fill(linear_gradient(stops(), 0, 0, 50, 50, 30)).ellipse(70, 40, 20, 15);
    // no_line drops the line for the rounded rectangle, so a figure with a fill and no line is
    // covered.
    shape.fill(radial_gradient(stops(), 10, 60, 50, 30)).no_line().rounded_rectangle(10, 60, 50, 30, 8);
    shape.fill(bitmap_fill(bitmap_id, 80, 60, 2, FillKind::ClippedBitmap)).polygon({ { 80, 60 }, { 120, 60 }, { 100, 100 } });
    // Sets a repeating bitmap fill and a line of width 0 without drawing a figure. The free path
    // on the next line is drawn with them.
    shape.fill(bitmap_fill(bitmap_id, 0, 0, 1, FillKind::NonSmoothedRepeatingBitmap)).line(line_style(0, blue));
    // A hand-built path: a curve and a straight edge, closed back to its start at (130, 10).
    shape.move_to(130, 10).curve_to(170, 0, 160, 50).line_to(130, 40).close();
    return shape;
}

MorphShapeDef morph(int version)
{
    MorphShapeDef morph;
    morph.version = version;
    // Each pair holds a start style and an end style: solid red to blue, and one linear gradient
    // to another.
    morph.fills = { { solid_fill(red), solid_fill(blue) },
                    { linear_gradient(stops(), 0, 0, 40, 40), linear_gradient(stops(), 10, 10, 60, 20, 90) } };
    morph.lines = { { line_style(1, black), line_style(6, blue) } };
    // Start and end are drawn as the same single rectangle with the same calls, so their records
    // match one to one. Only position and size differ.
    auto start = ShapeBuilder(3).fill(solid_fill(red)).line(line_style(1, black)).rectangle(0, 0, 40, 40).build();
    auto end = ShapeBuilder(3).fill(solid_fill(red)).line(line_style(1, black)).rectangle(10, 10, 60, 20).build();
    // The style selections in the end edges are cleared, so fills and lines are chosen only by the
    // start edges.
    for (auto& record : end.records) {
        if (auto* change = std::get_if<StyleChange>(&record)) {
            change->fill_style0.reset();
            change->fill_style1.reset();
            change->line_style.reset();
        }
    }
    morph.start_edges.records = start.records;
    morph.end_edges.records = end.records;
    morph.start_bounds = start.bounds;
    morph.end_bounds = end.bounds;
    // The edge bounds are set equal to the shape bounds for both the start and the end.
    morph.start_edge_bounds = start.bounds;
    morph.end_edge_bounds = end.bounds;
    return morph;
}

// DefineShape 1 to 4 go at depths 1 to 4, and a morph of each version goes at depths 5 and 6. In
// frame 2, the morph at depth 5 is moved to ratio 65535, the top of the 16-bit ratio range.
SeedMovie shapes_movie()
{
    MovieBuilder movie({ .width = 200, .height = 150, .version = 8 });
    // One 32-bit lossless bitmap of 8×6 pixels (format 5). Every shape version fills with it.
    auto const bitmap = movie.define(lossless(2, 5, 8, 6));
    // The depth equals the shape version. The x offset and the last transform argument grow with
    // the version, e.g. version 3 gets x = 15 and 60.
    for (int version = 1; version <= 4; ++version)
        movie.place(static_cast<std::uint16_t>(version), movie.define_shape(styled_shape(version, bitmap)),
                    { .matrix = transform_px(version * 5, 0, 1, 1.5, version * 20) });
    movie.place(5, movie.define(morph(1)), { .ratio = 0 }).place(6, movie.define(morph(2)), { .ratio = 30000 });
    movie.show_frame().move(5, { .ratio = 65535 }).show_frame();
    return { "shapes", movie.build() };
}

// A nested sprite structure. The inner sprite moves a box in its second frame. The outer sprite
// places the inner one under the name "inner", labels its first frame "start", runs trace_and_stop
// there, and removes the inner sprite in frame 2. The outer sprite is also exported as "Outer" and
// given a DoInitAction.
SeedMovie sprites_movie()
{
    MovieBuilder movie({ .version = 6 });
    auto const box = movie.define_shape(ShapeBuilder().fill(solid_fill(red)).rectangle(0, 0, 20, 20));
    SpriteBuilder inner;
    inner.place(1, box).show_frame().move(1, { .matrix = transform_px(5, 5, 1.5, 1.5, 45) }).show_frame();
    auto const inner_id = movie.define_sprite(inner);
    SpriteBuilder outer;
    outer.place(1, inner_id, { .name = "inner" }).label("start").do_action(trace_and_stop).show_frame().remove(1).show_frame();
    auto const outer_id = movie.define_sprite(outer);
    movie.export_asset(outer_id, "Outer");
    // Only two fields are changed from the default: red multiplier 128 and alpha add −40. This
    // covers both a multiply term and a negative add term.
    ColorTransform tint;
    tint.r_mult = 128;
    tint.a_add = -40;
    movie.place(1, outer_id, { .matrix = translate_px(30, 30), .color_transform = tint, .name = "clip" });
    // clip_depth 3 makes the box at depth 2 a mask over depth 3.
    movie.place(2, box, { .clip_depth = 3 }).place(3, box, { .matrix = transform_px(10, 10, 2, 2) });
    movie.do_action(set_variable).show_frame();
    // Frame 2 swaps depth 1 from the sprite to the plain box and runs goto_and_play.
    movie.replace(1, box).do_action(goto_and_play).show_frame();
    movie.add(DoInitAction { outer_id, trace_and_stop });
    return { "sprites", movie.build() };
}

// The rectangle spans from y = −height up to the baseline at 0, with an ellipse centred in it. For
// glyph(30, 40), the rectangle is 0, −40, 30, 40 and the ellipse is centred at (15, −20) with
// radii 7.5 and 10. Only the records are kept; the bounds are dropped.
ShapeOutline glyph(double width, double height)
{
    return { ShapeBuilder(1).fill(solid_fill(black)).rectangle(0, -height, width, height).ellipse(width / 2, -height / 2, width / 4, height / 4).build().records };
}

SeedMovie text_movie()
{
    MovieBuilder movie({ .version = 7 });
    DefineFont font;
    font.version = 2;
    font.name = "Seed Sans";
    font.glyphs = { glyph(30, 40), glyph(20, 50) };
    // Codes run parallel to the glyphs: 'A' is glyph 0 and 'b' is glyph 1. The last list in the
    // layout below holds one kerning pair, 'A' followed by 'b'.
    font.codes = { 'A', 'b' };
    font.layout = FontLayout { 900, 200, 50, { 700, 600 }, { { Twips(0), Twips(600), Twips(-800), Twips(0) }, {} }, { { 'A', 'b', -40 } } };
    auto const font2 = movie.define(font);
    // The same DefineFont value is reused: version 3 with bold is defined after the version-2
    // definition. This yields two fonts with the same glyphs.
    font.version = 3;
    font.bold = true;
    auto const font3 = movie.define(font);
    // A version-1 font holds glyphs but no codes. Its name and its wide code 'x' come from the
    // DefineFontInfo version 2 below.
    DefineFont plain;
    plain.version = 1;
    plain.glyphs = { glyph(10, 10) };
    auto const font1 = movie.define(plain);
    DefineFontInfo info;
    info.font_id = font1;
    info.version = 2;
    info.name = "Seed Serif";
    info.wide_codes = true;
    info.codes = { 'x' };
    movie.add(info);

    DefineText text;
    text.version = 2;
    text.bounds = { Twips(0), Twips(2000), Twips(-400), Twips(200) };
    // The first record sets font, colour, both offsets and height, with glyph entries of index and
    // advance. The second record leaves colour and x unset and changes only y, so optional fields
    // are covered both present and absent. Glyph indices stay within the two glyphs of these
    // fonts.
    text.records = { { font2, blue, std::int16_t(0), std::int16_t(0), std::uint16_t(400), { { 0, 300 }, { 1, 260 }, { 0, 300 } } },
                     { font3, std::nullopt, std::nullopt, std::int16_t(500), std::uint16_t(240), { { 1, 200 } } } };
    auto const text_id = movie.define(text);
    DefineEditText field;
    field.bounds = { Twips(0), Twips(3000), Twips(0), Twips(600) };
    // The chained assignment sets all four flags to true.
    field.word_wrap = field.multiline = field.border = field.html = true;
    field.font_id = font2;
    field.font_height = 240;
    field.color = black;
    field.max_length = 40;
    field.layout = DefineEditText::Layout { TextAlign::Center, 40, 40, 20, 10 };
    // The field is bound to the variable "answer". Its HTML initial text uses only characters that
    // font2 has codes for, plus a space.
    field.variable_name = "answer";
    field.initial_text = "<p>Ab <b>bA</b></p>";
    auto const field_id = movie.define(field);
    movie.place(1, text_id, { .matrix = translate_px(10, 40) }).place(2, field_id, { .matrix = translate_px(10, 80) }).show_frame();
    return { "text", movie.build() };
}

SeedMovie buttons_movie()
{
    MovieBuilder movie({ .version = 6 });
    auto const up = movie.define_shape(ShapeBuilder().fill(solid_fill(red)).rectangle(0, 0, 40, 20));
    auto const over = movie.define_shape(ShapeBuilder().fill(solid_fill(blue)).circle(20, 10, 12));
    // An uncompressed little-endian sound of 300 frames. It is played from two of the button's
    // sound slots.
    auto const click = movie.define(sound({ SoundFormat::UncompressedLittleEndian, 1, true, false }, 300));
    DefineButton button;
    button.version = 2;
    // The first record shows `up` at depth 1 with nothing else. The second record shows `over` at
    // depth 2 with a colour transform, a blur filter and multiply blending.
    button.records = { { true, false, false, true, up, 1, translate_px(0, 0), {}, {}, std::nullopt },
                       { false, true, true, false, over, 2, transform_px(2, 2, 1.2, 1.2), ColorTransform { 200, 256, 256, 256, 0, 0, 20, 0 }, { BlurFilter {} }, BlendMode::Multiply } };
    // The second action has key code 'k'; the first has none.
    button.actions = { { button_condition::OverDownToOverUp, 0, trace_and_stop }, { button_condition::IdleToOverUp, 'k', goto_and_play } };
    auto const button2 = movie.define(button);
    // The same value is turned into a version-1 button. resize(1) drops the record that carries
    // the filter and blend, and one action remains.
    button.version = 1;
    button.records.resize(1);
    button.actions = { { button_condition::OverDownToOverUp, 0, set_variable } };
    auto const button1 = movie.define(button);
    movie.add(DefineButtonCxform { button1, ColorTransform { 128, 128, 128, 256, 10, 10, 10, 0 } });
    DefineButtonSound sounds;
    sounds.button_id = button2;
    // Only slots 1 and 3 are filled, one looping twice and one with sync_stop. The other slots
    // keep their default values.
    sounds.sounds[1] = { click, SoundInfo { .loop_count = 2 } };
    sounds.sounds[3] = { click, SoundInfo { .sync_stop = true } };
    movie.add(sounds);
    movie.place(1, button2, { .matrix = translate_px(10, 10) }).place(2, button1, { .matrix = translate_px(60, 10) }).show_frame();
    return { "buttons", movie.build() };
}

SeedMovie sounds_movie()
{
    MovieBuilder movie({ .version = 6 });
    // Two PCM formats, MP3 mono and stereo, and ADPCM at each code width from 2 to 5.
    std::vector<DefineSound> sounds {
        sound({ SoundFormat::UncompressedNativeEndian, 0, false, false }, 600),
        sound({ SoundFormat::UncompressedLittleEndian, 2, true, true }, 500),
        sound({ SoundFormat::Mp3, 2, true, false }, 2000),
        sound({ SoundFormat::Mp3, 1, true, false }, 1500),
        adpcm_sound(2, false, 700),
        adpcm_sound(3, true, 500),
        adpcm_sound(4, false, 5000),
        adpcm_sound(5, true, 300),
    };
    std::vector<SoundInfo> infos {
        {},
        { .in_point = 100, .out_point = 4000, .loop_count = 3 },
        { .sync_no_multiple = true, .envelope = std::vector<SoundEnvelopePoint> { { 0, 0, 32768 }, { 2000, 32768, 0 }, { 8000, 16000, 16000 } } },
        { .sync_stop = true },
    };
    // Each sound gets its own frame. Its info cycles through the four entries by i % 4: sound 0
    // takes the empty info, sound 1 the in and out points, sound 2 the envelope, sound 3
    // sync_stop, and sound 4 starts again with the empty info.
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        auto const id = movie.define(sounds[i]);
        movie.add(StartSound { id, std::nullopt, infos[i % infos.size()] });
        movie.show_frame();
    }
    return { "sounds", movie.build() };
}

// The head comes first, then one block before each of the six ShowFrames. second_head chooses head
// version 2 over version 1.
SeedMovie stream_movie(char const* name, SoundSpec spec, bool second_head)
{
    constexpr double frame_rate = 12;
    MovieBuilder movie({ .frame_rate = frame_rate, .version = 6 });
    auto const track = stream(spec, frame_rate, 6);
    auto head = track.head;
    head.version = second_head ? 2 : 1;
    movie.add(head);
    for (auto const& block : track.blocks)
        movie.add(block).show_frame();
    return { name, movie.build() };
}

SeedMovie bitmaps_movie()
{
    MovieBuilder movie({ .version = 8 });
    // The tables go into a JPEGTables tag, and the image stripped of them goes into the version-1
    // DefineBitsJpeg that relies on them.
    auto const [tables, image] = split_jpeg_tables(encode_jpeg(16, 8, JpegColors::Color, JpegScan::Baseline));
    movie.add(JpegTables { tables });
    std::vector<std::uint16_t> ids;
    ids.push_back(movie.define(DefineBitsJpeg { 0, 1, image }));
    ids.push_back(movie.define(DefineBitsJpeg { 0, 2, encode_jpeg(16, 8, JpegColors::Color, JpegScan::Baseline) }));
    ids.push_back(movie.define(DefineBitsJpeg { 0, 2, encode_jpeg(9, 7, JpegColors::Gray, JpegScan::Progressive) }));
    ids.push_back(movie.define(DefineBitsJpeg { 0, 2, encode_jpeg(8, 8, JpegColors::Cmyk, JpegScan::Baseline) }));
    // One alpha byte per pixel of the 12×10 images: 120 bytes. The value i * 2 wraps in the cast,
    // e.g. i = 128 gives 0.
    Bytes alpha(12 * 10);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = static_cast<std::uint8_t>(i * 2);
    ids.push_back(movie.define(DefineBitsJpeg { 0, 3, encode_jpeg(12, 10, JpegColors::Color, JpegScan::Progressive), deflate_zlib(alpha) }));
    ids.push_back(movie.define(DefineBitsJpeg { 0, 4, encode_jpeg(12, 10, JpegColors::Color, JpegScan::Baseline), deflate_zlib(alpha), 0x0180 }));
    // A PNG stored in a version-2 DefineBitsJpeg tag.
    ids.push_back(movie.define(DefineBitsJpeg { 0, 2, encode_png(10, 6) }));
    // Version 1 gets formats 3, 4 and 5, while version 2 gets only 3 and 5. That gives five
    // lossless bitmaps and twelve bitmap ids in all.
    for (int version = 1; version <= 2; ++version)
        for (std::uint8_t format : { 3, 4, 5 })
            if (format != 4 || version == 1)
                ids.push_back(movie.define(lossless(version, format, 7, 5)));
    // Each bitmap fills its own 30×20 rectangle at depths 1 to 12, offset by depth × (10, 5)
    // pixels.
    std::uint16_t depth = 1;
    for (auto const id : ids) {
        auto const shape = movie.define_shape(ShapeBuilder().fill(bitmap_fill(id, 0, 0, 2)).rectangle(0, 0, 30, 20));
        movie.place(depth, shape, { .matrix = translate_px(depth * 10, depth * 5) });
        ++depth;
    }
    movie.show_frame();
    return { "bitmaps", movie.build() };
}

// The writer's own samples of every tag, one movie per SWF version they were made for.
std::vector<SeedMovie> sample_movies()
{
    // A std::map keeps the versions ascending, so the movies come out in version order, one per
    // distinct version.
    std::map<std::uint8_t, std::vector<Tag>> by_version;
    for (auto const& sample : samples::tag_samples())
        by_version[sample.swf_version].push_back(Tag { sample.body });
    std::vector<SeedMovie> movies;
    for (auto& [version, tags] : by_version) {
        Movie movie;
        movie.header.version = version;
        movie.header.frame_size = { Twips(0), Twips(4000), Twips(0), Twips(3000) };
        movie.header.frame_rate = 24;
        movie.tags = std::move(tags);
        // Each sample list is closed with an End tag. No ShowFrame is added.
        movie.tags.push_back(Tag { End {} });
        movies.push_back({ "samples_v" + std::to_string(version), std::move(movie) });
    }
    return movies;
}

}

// Stream movies differ by format and head version: PCM with head version 1, ADPCM and MP3 with
// head version 2.
std::vector<SeedMovie> seed_movies()
{
    std::vector<SeedMovie> movies { shapes_movie(), sprites_movie(), text_movie(), buttons_movie(), sounds_movie(),
                                    stream_movie("stream_pcm", { SoundFormat::UncompressedLittleEndian, 1, true, false }, false),
                                    stream_movie("stream_adpcm", { SoundFormat::Adpcm, 2, true, true }, true),
                                    stream_movie("stream_mp3", { SoundFormat::Mp3, 2, true, false }, true),
                                    bitmaps_movie() };
    for (auto& movie : sample_movies())
        movies.push_back(std::move(movie));
    return movies;
}

}
