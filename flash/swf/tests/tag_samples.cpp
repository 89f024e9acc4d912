/*
 * Builds the table of sample tag bodies the round-trip tests share: for each tag kind, one or more
 * bodies, each with the code it must be written with and the SWF version of the movie around it.
 * Helpers make one body per tag family and take a version, each higher version adding its fields
 * on top of the lower ones. Samples share ids so they refer to each other: font 5, button 11,
 * sound 12 and sprite 14 are named by font info, text, button sound, start sound, export and
 * placement samples. The table is built once and returned by reference.
 */
#include "tag_samples.h"

namespace flash::swf::samples {

namespace {

// half_blue is the only colour with alpha below 255; shape() uses it only from version 3 and
// text() only from version 2, while lower versions get opaque colours.
constexpr Rgba red { 255, 0, 0, 255 };
constexpr Rgba green { 0, 255, 0, 255 };
constexpr Rgba half_blue { 0, 0, 255, 128 };

// Arguments follow Rect's field order: both x bounds, then both y bounds, in twips.
Rect rect(std::int32_t x_min, std::int32_t x_max, std::int32_t y_min, std::int32_t y_max)
{
    return { Twips(x_min), Twips(x_max), Twips(y_min), Twips(y_max) };
}

StyleChange move_to(std::int32_t x, std::int32_t y)
{
    StyleChange change;
    change.move_to = Point { Twips(x), Twips(y) };
    return change;
}

// Adds fill and line indices to a move; the shape, morph and glyph samples pass 1 to point at
// their first fill or line and 0 elsewhere.
StyleChange styled_move(std::int32_t x, std::int32_t y, std::uint32_t fill0, std::uint32_t fill1, std::uint32_t line)
{
    auto change = move_to(x, y);
    change.fill_style0 = fill0;
    change.fill_style1 = fill1;
    change.line_style = line;
    return change;
}

// Only the colour is set; kind stays at FillStyle's default.
FillStyle solid(Rgba color)
{
    FillStyle style;
    style.color = color;
    return style;
}

// Every gradient sample shares one matrix and three records at ratios 0, 128 and 255; spread,
// interpolation and focal point change only for FocalGradient, so the other kinds keep their
// defaults.
FillStyle gradient(FillKind kind)
{
    FillStyle style;
    style.kind = kind;
    style.gradient.matrix = { 0.5, 0.25, -0.25, 0.5, 1000, -200 };
    style.gradient.records = { { 0, red }, { 128, green }, { 255, red } };
    if (kind == FillKind::FocalGradient) {
        style.gradient.spread = SpreadMode::Repeat;
        style.gradient.interpolation = InterpolationMode::LinearRgb;
        style.gradient.focal_point = 0.75;
    }
    return style;
}

// Every bitmap fill names bitmap id 7 and shares one matrix; only the kind varies.
FillStyle bitmap(FillKind kind)
{
    FillStyle style;
    style.kind = kind;
    style.bitmap_id = 7;
    style.bitmap_matrix = { 20, 0, 0, 20, 40, 60 };
    return style;
}

LineStyle line(std::uint16_t width, Rgba color)
{
    LineStyle style;
    style.width = width;
    style.color = color;
    return style;
}

// Four edges that return to the start: for size 2000 the pen moves +2000 x, +2000 y, -2000 x and
// -2000 y.
std::vector<ShapeRecord> square_edges(std::int32_t size)
{
    return { StraightEdge { Twips(size), Twips(0) }, StraightEdge { Twips(0), Twips(size) },
             StraightEdge { Twips(-size), Twips(0) }, StraightEdge { Twips(0), Twips(-size) } };
}

// Versions 1 to 4 give the DefineShape, DefineShape2, DefineShape3 and DefineShape4 samples.
ShapeDef shape(int version)
{
    ShapeDef shape;
    shape.id = 1;
    shape.version = version;
    // Bounds reach 20 twips past the 0..2000 square on every side, half of the 40-twip line width.
    shape.bounds = rect(-20, 2020, -20, 2020);
    Rgba fill_color = version >= 3 ? half_blue : Rgba { 0, 0, 255, 255 };
    shape.fills = { solid(fill_color), gradient(FillKind::LinearGradient), bitmap(FillKind::RepeatingBitmap) };
    shape.lines = { line(40, version >= 3 ? half_blue : red) };
    shape.records.push_back(styled_move(0, 0, 0, 1, 1));
    for (auto const& edge : square_edges(2000))
        shape.records.push_back(edge);
    // The curve after the square has control (100, -100) and anchor (100, 100), ending 200 twips
    // right of the origin.
    shape.records.push_back(CurvedEdge { Twips(100), Twips(-100), Twips(100), Twips(100) });
    // From version 2 a style change brings new style lists and its indices point into them:
    // line_style 2 picks the 20-twip line and fill_style1 1 the single new fill.
    if (version >= 2) {
        StyleChange change = move_to(500, 500);
        change.new_styles = StyleChange::NewStyles { { solid(fill_color) }, { line(0, red), line(20, red) } };
        change.fill_style1 = 1;
        change.line_style = 2;
        shape.records.push_back(change);
        shape.records.push_back(StraightEdge { Twips(-300), Twips(700) });
    }
    // Version 4 adds edge bounds, the winding and non-scaling flags, a focal gradient fill and a
    // line with caps, join and a radial gradient fill.
    if (version >= 4) {
        shape.edge_bounds = rect(0, 2000, 0, 2000);
        shape.uses_fill_winding_rule = true;
        shape.uses_non_scaling_strokes = true;
        shape.fills.push_back(gradient(FillKind::FocalGradient));
        LineStyle styled;
        styled.width = 60;
        styled.start_cap = CapStyle::Square;
        styled.end_cap = CapStyle::None;
        styled.join = JoinStyle::Bevel;
        styled.no_v_scale = true;
        styled.fill = gradient(FillKind::RadialGradient);
        shape.lines.push_back(styled);
    }
    return shape;
}

// Every fill and line is a start/end pair, and both edge lists hold a move and four edges, so
// start and end stay the same length.
MorphShapeDef morph(int version)
{
    MorphShapeDef morph;
    morph.id = 2;
    morph.version = version;
    morph.start_bounds = rect(0, 1000, 0, 1000);
    morph.end_bounds = rect(0, 2000, 0, 500);
    MorphFillStyle solid_fill { solid(red), solid(half_blue) };
    // The end of the gradient pair differs in matrix and middle record colour, and the end of the
    // bitmap pair in matrix, so the round trip must keep start and end apart.
    MorphFillStyle gradient_fill { gradient(FillKind::RadialGradient), gradient(FillKind::RadialGradient) };
    gradient_fill.end.gradient.matrix = Matrix::translate(300, 300);
    gradient_fill.end.gradient.records[1].color = half_blue;
    MorphFillStyle bitmap_fill { bitmap(FillKind::ClippedBitmap), bitmap(FillKind::ClippedBitmap) };
    bitmap_fill.end.bitmap_matrix = Matrix::scale(40, 40);
    morph.fills = { solid_fill, gradient_fill, bitmap_fill };
    morph.lines = { { line(20, red), line(60, half_blue) } };
    morph.start_edges.records = { styled_move(0, 0, 0, 1, 1) };
    morph.end_edges.records = { move_to(100, 100) };
    for (auto const& edge : square_edges(1000))
        morph.start_edges.records.push_back(edge);
    for (auto const& edge : square_edges(400))
        morph.end_edges.records.push_back(edge);
    // Version 2 adds edge bounds, the scaling-strokes flag, a focal gradient pair whose end focal
    // point is -0.25 against the start's 0.75, and a line pair with fills.
    if (version >= 2) {
        morph.start_edge_bounds = rect(10, 990, 10, 990);
        morph.end_edge_bounds = rect(10, 1990, 10, 490);
        morph.uses_scaling_strokes = true;
        MorphFillStyle focal { gradient(FillKind::FocalGradient), gradient(FillKind::FocalGradient) };
        focal.end.gradient.focal_point = -0.25;
        morph.fills.push_back(focal);
        MorphLineStyle styled { line(20, {}), line(40, {}) };
        // Join, miter limit and no_close go on both ends alike, while the two fills differ.
        for (auto* style : { &styled.start, &styled.end }) {
            style->join = JoinStyle::Miter;
            style->miter_limit = 2.5;
            style->no_close = true;
        }
        styled.start.fill = solid(red);
        styled.end.fill = solid(green);
        morph.lines.push_back(styled);
    }
    return morph;
}

// alpha_data comes from version 3 and deblocking from version 4, matching the DefineBitsJPEG3 and
// DefineBitsJPEG4 rows; versions 1 and 2 carry only image data.
DefineBitsJpeg jpeg(int version)
{
    DefineBitsJpeg bits;
    bits.id = 3;
    bits.version = version;
    bits.image_data = { 0xFF, 0xD8, 0x01, 0x02, 0x03, 0xFF, 0xD9 };
    if (version >= 3)
        bits.alpha_data = { 0x78, 0x9C, 0x01 };
    if (version >= 4)
        bits.deblocking = 0x0180;
    return bits;
}

// Only format 3 gets a colour table size; the table uses formats 3 and 4 with version 1 and format
// 5 with version 2.
DefineBitsLossless lossless(int version, std::uint8_t format)
{
    DefineBitsLossless bits;
    bits.id = 4;
    bits.version = version;
    bits.format = format;
    bits.width = 17;
    bits.height = 3;
    if (format == 3)
        bits.color_table_size = 16;
    bits.zlib_data = { 0x78, 0x9C, 0x03, 0x00 };
    return bits;
}

// A glyph is one move using fill 1 and no line, then a square of the given size.
ShapeOutline glyph(std::int32_t size)
{
    ShapeOutline outline;
    outline.records.push_back(styled_move(0, 0, 0, 1, 0));
    for (auto const& edge : square_edges(size))
        outline.records.push_back(edge);
    return outline;
}

// Version 1 keeps only id and glyphs; later versions add a name, bold flag, language and one code
// per glyph, and only version 2 gets a layout, whose two-entry lists line up with the two glyphs.
DefineFont font(int version)
{
    DefineFont font;
    font.id = 5;
    font.version = version;
    font.glyphs = { glyph(1024), glyph(512) };
    if (version == 1)
        return font;
    font.name = "Arial";
    font.bold = true;
    font.language = 2;
    font.codes = { 'A', 0x4E2D };
    if (version == 2) {
        font.layout = FontLayout { 900, 200, 50, { 1024, 512 }, { rect(0, 1024, 0, 1024), rect(0, 512, 0, 512) },
                                   { { 'A', 0x4E2D, -20 } } };
    }
    return font;
}

// Sets the flags font(2) leaves alone: narrow codes, ansi, italic and small text, with a single
// glyph and the code 'x'.
DefineFont narrow_font()
{
    DefineFont font;
    font.id = 6;
    font.version = 2;
    font.ansi = true;
    font.wide_codes = false;
    font.italic = true;
    font.small_text = true;
    font.name = "Small";
    font.glyphs = { glyph(100) };
    font.codes = { 'x' };
    font.layout = FontLayout { 10, 2, 0, { 110 }, { rect(0, 100, 0, 100) }, { { 'x', 'x', 3 } } };
    return font;
}

// Version 1 is the ansi form with byte-sized codes; version 2 uses wide codes and sets a language.
// Both point at font 5.
DefineFontInfo font_info(int version)
{
    DefineFontInfo info;
    info.font_id = 5;
    info.version = version;
    info.name = "SimSun";
    info.bold = true;
    if (version == 1) {
        info.ansi = true;
        info.codes = { 'a', 'b' };
    } else {
        info.wide_codes = true;
        info.language = 3;
        info.codes = { 0x4E2D, 0x6587 };
    }
    return info;
}

// The second record sets only a y offset and glyphs, so the round trip must not give it the font,
// height or colour of the first.
DefineText text(int version)
{
    DefineText text;
    text.id = 8;
    text.version = version;
    text.bounds = rect(0, 2000, -400, 100);
    text.matrix = Matrix::translate(20, 40);
    TextRecord first;
    first.font_id = 5;
    first.height = 240;
    first.color = version >= 2 ? half_blue : red;
    first.x_offset = 10;
    first.y_offset = -5;
    first.glyphs = { { 0, 200 }, { 1, -15 } };
    TextRecord second;
    second.y_offset = 300;
    second.glyphs = { { 1, 120 } };
    text.records = { first, second };
    return text;
}

// Sets every flag it names plus font, colour, max length, layout, variable name and initial text;
// plain_edit_text sets the other flags and a font class instead of a font id, and is listed at SWF
// 9.
DefineEditText edit_text()
{
    DefineEditText edit;
    edit.id = 9;
    edit.bounds = rect(-40, 4000, -40, 600);
    edit.word_wrap = edit.multiline = edit.read_only = edit.border = edit.html = edit.use_outlines = true;
    edit.font_id = 5;
    edit.font_height = 240;
    edit.color = half_blue;
    edit.max_length = 80;
    edit.layout = DefineEditText::Layout { TextAlign::Center, 20, 40, 60, -2 };
    edit.variable_name = "_root.answer";
    edit.initial_text = "<p>hello</p>";
    return edit;
}

DefineEditText plain_edit_text()
{
    DefineEditText edit;
    edit.id = 10;
    edit.bounds = rect(0, 100, 0, 100);
    edit.password = edit.auto_size = edit.no_select = edit.was_static = true;
    edit.font_class = "MyFont";
    edit.font_height = 200;
    return edit;
}

// with_extras adds the hit-test state, a colour transform, a blur filter and a blend mode; only
// button(2) uses that form.
ButtonRecord button_record(bool with_extras)
{
    ButtonRecord record;
    record.state_up = record.state_over = true;
    record.state_hit_test = with_extras;
    record.character_id = 1;
    record.depth = 3;
    record.matrix = Matrix::translate(100, 0);
    if (with_extras) {
        record.color_transform = { 256, 128, 256, 200, 0, 10, 0, 0 };
        record.filters = { BlurFilter { 8, 8, 2 } };
        record.blend_mode = BlendMode::Screen;
    }
    return record;
}

// Version 1 has one record and one action; version 2 adds track_as_menu, a record with extras and
// two actions, the second combining two conditions and carrying 13 in its second field.
DefineButton button(int version)
{
    DefineButton button;
    button.id = 11;
    button.version = version;
    if (version == 1) {
        button.records = { button_record(false) };
        button.actions = { { button_condition::OverDownToOverUp, 0, { 0x07, 0x00 } } };
        return button;
    }
    button.track_as_menu = true;
    button.records = { button_record(true), button_record(false) };
    button.actions = { { button_condition::OverUpToOverDown, 0, { 0x06, 0x00 } },
                       { button_condition::OverDownToOverUp | button_condition::IdleToOverUp, 13, { 0x07, 0x00 } } };
    return button;
}

// Only entries 1 and 3 of sounds are set, naming sounds 12 and 13; entries 0 and 2 keep their
// defaults.
DefineButtonSound button_sound()
{
    DefineButtonSound sound;
    sound.button_id = 11;
    sound.sounds[1] = { 12, {} };
    sound.sounds[3].sound_id = 13;
    sound.sounds[3].info.sync_no_multiple = true;
    sound.sounds[3].info.in_point = 100;
    sound.sounds[3].info.out_point = 2000;
    return sound;
}

// frame_count 2 matches the two ShowFrame tags inside, and the inner list ends with its own End.
DefineSprite sprite()
{
    DefineSprite sprite;
    sprite.id = 14;
    sprite.frame_count = 2;
    PlaceObject place;
    place.depth = 1;
    place.character_id = 1;
    RemoveObject remove;
    remove.depth = 1;
    sprite.tags = { Tag { place }, Tag { FrameLabel { "spin" } }, Tag { ShowFrame {} }, Tag { remove },
                    Tag { DoAction { { 0x06, 0x00 } } }, Tag { ShowFrame {} }, Tag { End {} } };
    return sprite;
}

// with_cxform chooses between the two PlaceObject rows, one with and one without a colour
// transform.
PlaceObject place_object_1(bool with_cxform)
{
    PlaceObject place;
    place.version = 1;
    place.character_id = 1;
    place.depth = 7;
    place.matrix = Matrix { 1, 0, 0, 1, -100, 2000 };
    if (with_cxform)
        place.color_transform = ColorTransform { 128, 256, 256, 256, 0, 0, -20, 0 };
    return place;
}

// Sets matrix, colour transform, ratio, name, clip depth and clip actions together, placing sprite
// 14.
PlaceObject place_object_2()
{
    PlaceObject place;
    place.version = 2;
    place.depth = 2;
    place.character_id = 14;
    place.matrix = Matrix { 1.5, 0, 0, 1.5, 200, 200 };
    place.color_transform = ColorTransform { 256, 256, 256, 128, 0, 0, 0, 0 };
    place.ratio = 300;
    place.name = "ball";
    place.clip_depth = 9;
    place.clip_actions = { { clip_event::Load | clip_event::EnterFrame, 0, { 0x07, 0x00 } },
                           { clip_event::KeyPress, 32, { 0x06, 0x00 } } };
    return place;
}

// A move at depth 2 with no character id: only the matrix changes.
PlaceObject move_object()
{
    PlaceObject place;
    place.version = 2;
    place.depth = 2;
    place.move = true;
    place.matrix = Matrix::translate(400, 0);
    return place;
}

// Puts one filter of each kind into a single list, plus blend mode, bitmap caching, visibility and
// background colour.
PlaceObject place_object_3()
{
    PlaceObject place;
    place.version = 3;
    place.depth = 4;
    place.character_id = 1;
    place.class_name = "Ball";
    place.matrix = Matrix {};
    DropShadowFilter shadow;
    shadow.color = half_blue;
    shadow.knockout = true;
    GlowFilter glow;
    glow.color = red;
    glow.inner = true;
    glow.strength = 2;
    BevelFilter bevel;
    bevel.highlight_color = red;
    bevel.shadow_color = green;
    bevel.on_top = true;
    GradientGlowFilter gradient_glow;
    gradient_glow.colors = { red, half_blue };
    gradient_glow.ratios = { 0, 255 };
    // The gradient bevel starts as a copy of the gradient glow and then differs only in the bevel
    // flag and pass count.
    GradientGlowFilter gradient_bevel = gradient_glow;
    gradient_bevel.bevel = true;
    gradient_bevel.passes = 3;
    ConvolutionFilter convolution;
    convolution.matrix_x = 3;
    convolution.matrix_y = 2;
    // Six values fill the 3 by 2 kernel set just above.
    convolution.matrix = { 1, 2, 3, 4, 5, 6 };
    convolution.divisor = 21;
    convolution.bias = 0.5f;
    convolution.clamp = false;
    ColorMatrixFilter color_matrix;
    // Puts 1 at every index divisible by 6 and 0 elsewhere; for a 20-entry matrix that is indices
    // 0, 6, 12 and 18.
    for (std::size_t i = 0; i < color_matrix.matrix.size(); ++i)
        color_matrix.matrix[i] = i % 6 == 0 ? 1.0f : 0.0f;
    place.filters = std::vector<Filter> { shadow, BlurFilter { 2, 4, 1 }, glow, bevel, gradient_glow, gradient_bevel,
                                          convolution, color_matrix };
    place.blend_mode = BlendMode::Multiply;
    place.cache_as_bitmap = true;
    place.visible = false;
    place.background_color = green;
    return place;
}

// Version 1 also names character 14; version 2 removes by depth alone.
RemoveObject remove_object(int version)
{
    RemoveObject remove;
    remove.version = version;
    remove.depth = 2;
    if (version == 1)
        remove.character_id = 14;
    return remove;
}

DefineSound sound()
{
    DefineSound sound;
    sound.id = 12;
    sound.spec = { SoundFormat::Adpcm, 2, true, true };
    sound.sample_count = 22050;
    sound.data = { 1, 2, 3, 4, 5 };
    return sound;
}

// Version 1 starts sound 12 by id with sync_stop set; version 2 names a class and leaves sync_stop
// false. Both loop twice.
StartSound start_sound(int version)
{
    StartSound start;
    if (version == 1)
        start.sound_id = 12;
    else
        start.class_name = "Chime";
    start.info.sync_stop = version == 1;
    start.info.loop_count = 2;
    return start;
}

// Version 1 copies the stream format into playback; version 2 is an MP3 stream with a latency seek
// of -576.
SoundStreamHead stream_head(int version)
{
    SoundStreamHead head;
    head.version = version;
    if (version == 1) {
        head.stream = { SoundFormat::Adpcm, 1, true, false };
        head.playback = head.stream;
        head.samples_per_block = 920;
    } else {
        head.stream = { SoundFormat::Mp3, 3, true, true };
        head.playback = { SoundFormat::Mp3, 3, true, true };
        head.samples_per_block = 1837;
        head.latency_seek = -576;
    }
    return head;
}

// Two zones of four raw 16-bit values each, with different flag pairs.
DefineFontAlignZones align_zones()
{
    DefineFontAlignZones zones;
    zones.font_id = 5;
    zones.csm_table_hint = 2;
    zones.zones = { { { 0x3C00, 0x3800, 0x0000, 0x3400 }, true, true }, { { 0x1111, 0x2222, 0x3333, 0x4444 }, false, true } };
    return zones;
}

}

// Built once on first call and kept for the rest of the run, so tests can hold references into it.
// Several rows may share a code to cover variants, and code 64 and the unknown code 1000 appear as
// UnknownTag bodies carrying their own code.
std::vector<TagSample> const& tag_samples()
{
    // Each row gives name, expected code, SWF version and body; rows for tags such as
    // DefineButton2, PlaceObject3 and DefineBitsJPEG4 use versions above 6, and DefineFontInfo
    // sits in a SWF 5 movie.
    static std::vector<TagSample> const samples {
        { "End", 0, 6, End {} },
        { "ShowFrame", 1, 6, ShowFrame {} },
        { "DefineShape", 2, 6, shape(1) },
        { "PlaceObject", 4, 6, place_object_1(false) },
        { "PlaceObject with a colour transform", 4, 6, place_object_1(true) },
        { "RemoveObject", 5, 6, remove_object(1) },
        { "DefineBits", 6, 6, jpeg(1) },
        { "DefineButton", 7, 6, button(1) },
        { "DefineButton without actions", 7, 6, DefineButton { 15, 1, false, { button_record(false) }, {} } },
        { "JPEGTables", 8, 6, JpegTables { { 0xFF, 0xD8, 0xFF, 0xDB, 0xFF, 0xD9 } } },
        { "SetBackgroundColor", 9, 6, SetBackgroundColor { { 10, 20, 30, 255 } } },
        { "DefineFont", 10, 6, font(1) },
        { "DefineFont without glyphs", 10, 6, DefineFont { .id = 16, .version = 1 } },
        { "DefineText", 11, 6, text(1) },
        { "DoAction", 12, 6, DoAction { { 0x96, 0x02, 0x00, 0x08, 0x00, 0x26, 0x00 } } },
        { "DefineFontInfo", 13, 5, font_info(1) },
        { "DefineSound", 14, 6, sound() },
        { "StartSound", 15, 6, start_sound(1) },
        { "DefineButtonSound", 17, 6, button_sound() },
        { "SoundStreamHead", 18, 6, stream_head(1) },
        { "SoundStreamBlock", 19, 6, SoundStreamBlock { { 0x00, 0x01, 0xFF, 0xFB } } },
        { "DefineBitsLossless colour-mapped", 20, 6, lossless(1, 3) },
        { "DefineBitsLossless 15-bit", 20, 6, lossless(1, 4) },
        { "DefineBitsJPEG2", 21, 6, jpeg(2) },
        { "DefineShape2", 22, 6, shape(2) },
        { "DefineButtonCxform", 23, 6, DefineButtonCxform { 11, { 256, 256, 256, 256, 50, 0, -50, 0 } } },
        { "Protect", 24, 6, Protect {} },
        { "Protect with a password", 24, 6, Protect { "$1$ab$cdefghijklmnopqrstuv" } },
        { "PlaceObject2", 26, 6, place_object_2() },
        { "PlaceObject2 moving", 26, 6, move_object() },
        { "RemoveObject2", 28, 6, remove_object(2) },
        { "DefineShape3", 32, 6, shape(3) },
        { "DefineText2", 33, 6, text(2) },
        { "DefineButton2", 34, 8, button(2) },
        { "DefineBitsJPEG3", 35, 6, jpeg(3) },
        { "DefineBitsLossless2", 36, 6, lossless(2, 5) },
        { "DefineEditText", 37, 6, edit_text() },
        { "DefineEditText with a font class", 37, 9, plain_edit_text() },
        { "DefineSprite", 39, 6, sprite() },
        { "FrameLabel", 43, 6, FrameLabel { "intro" } },
        { "FrameLabel as a named anchor", 43, 6, FrameLabel { "chapter", true } },
        { "SoundStreamHead2", 45, 6, stream_head(2) },
        { "DefineMorphShape", 46, 6, morph(1) },
        { "DefineFont2", 48, 6, font(2) },
        { "DefineFont2 with narrow codes", 48, 6, narrow_font() },
        { "ExportAssets", 56, 6, ExportAssets { { { 14, "spinner" }, { 11, "ok button" } } } },
        { "ImportAssets", 57, 6, ImportAssets { 1, "shared.swf", { { 20, "logo" } } } },
        { "DoInitAction", 59, 6, DoInitAction { 14, { 0x07, 0x00 } } },
        { "DefineFontInfo2", 62, 6, font_info(2) },
        { "ScriptLimits", 65, 7, ScriptLimits { 1000, 60 } },
        { "FileAttributes", 69, 8, FileAttributes { .has_metadata = true, .use_network = true } },
        { "PlaceObject3", 70, 8, place_object_3() },
        { "ImportAssets2", 71, 8, ImportAssets { 2, "lib.swf", { { 21, "a" }, { 22, "b" } } } },
        { "DefineFontAlignZones", 73, 8, align_zones() },
        { "CSMTextSettings", 74, 8, CsmTextSettings { 8, 1, 2, -0.5f, 100.25f } },
        { "DefineFont3", 75, 8, font(3) },
        { "Metadata", 77, 8, Metadata { "<rdf:RDF xmlns:rdf=\"x\"/>" } },
        { "DefineScalingGrid", 78, 8, DefineScalingGrid { 14, rect(100, 900, 100, 900) } },
        { "DefineShape4", 83, 8, shape(4) },
        { "DefineMorphShape2", 84, 8, morph(2) },
        { "DefineSceneAndFrameLabelData", 86, 9,
          DefineSceneAndFrameLabelData { { { 0, "Scene 1" }, { 200, "Scene 2" } }, { { 10, "go" } } } },
        { "DefineFontName", 88, 8, DefineFontName { 5, "Arial", "(c) nobody" } },
        { "StartSound2", 89, 9, start_sound(2) },
        { "DefineBitsJPEG4", 90, 10, jpeg(4) },
        { "EnableDebugger2 kept raw", 64, 8, UnknownTag { 64, { 0x00, 0x00, 0x24, 0x31, 0x00 } } },
        { "an unknown code kept raw", 1000, 8, UnknownTag { 1000, { 1, 2, 3 } } },
    };
    return samples;
}

}
