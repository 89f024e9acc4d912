// Edit fields and static text: their text, format, box and what they draw.

#include "recording_canvas.h"
#include "test_movies.h"

#include <gtest/gtest.h>

namespace flash::display::test {
namespace {

using Calls = std::vector<std::string>;

// A square glyph 400 units wide, sitting on the baseline.
swf::ShapeOutline square_glyph()
{
    // The outline is in font units, with y growing downwards. It starts at (0, -400) with fill
    // style 1 and closes a 400-unit square, so the glyph stands on the baseline at y 0.
    swf::ShapeOutline outline;
    swf::StyleChange start;
    start.move_to = Point { Twips(0), Twips(-400) };
    start.fill_style1 = 1;
    outline.records.emplace_back(start);
    outline.records.emplace_back(swf::StraightEdge { Twips(400), Twips(0) });
    outline.records.emplace_back(swf::StraightEdge { Twips(0), Twips(400) });
    outline.records.emplace_back(swf::StraightEdge { Twips(-400), Twips(0) });
    outline.records.emplace_back(swf::StraightEdge { Twips(0), Twips(-400) });
    return outline;
}

// DefineFont2 "Embedded" with glyphs for 'A' and 'B', each 512 units (half an EM) wide.
swf::DefineFont embedded_font(std::uint16_t id)
{
    // codes lines up with glyphs by index, so glyph 0 is 'A' and glyph 1 is 'B'. Ascent 800 and
    // descent 200 add up to the 1024-unit EM that the advances are scaled against.
    swf::DefineFont font;
    font.id = id;
    font.name = "Embedded";
    font.glyphs = { square_glyph(), square_glyph() };
    font.codes = { 'A', 'B' };
    swf::FontLayout layout;
    layout.ascent = 800;
    layout.descent = 200;
    layout.advances = { 512, 512 };
    font.layout = layout;
    return font;
}

swf::DefineEditText field(std::uint16_t id, char const* text)
{
    swf::DefineEditText tag;
    tag.id = id;
    // The fields are x_min, x_max, y_min, y_max, which gives a box 3000 twips wide and 1000 tall.
    tag.bounds = { Twips(0), Twips(3000), Twips(0), Twips(1000) };
    tag.font_height = 200;
    tag.initial_text = text;
    tag.variable_name = "answer";
    return tag;
}

// Casts the object at depth without checking that it is an edit field.
EditText& field_at(TestStage& test, int depth)
{
    return static_cast<EditText&>(*test.stage->root().display_list().at_depth(depth));
}

// HTML markup is stripped from text() but kept as spans, so "Hi" and " there" become two spans and
// only the first is bold. The leading of 60 comes from the last value of the layout.
TEST(EditText, takes_its_format_and_text_from_the_tag)
{
    auto tag = field(20, "<b>Hi</b> there");
    tag.html = true;
    tag.color = Rgba { 0, 0, 255, 255 };
    tag.layout = swf::DefineEditText::Layout { swf::TextAlign::Center, 20, 40, 0, 60 };
    TestStage test(movie({ { tag }, place(1, 20), show_frame() }));
    test.stage->advance_frame();
    auto& text = field_at(test, 1);
    EXPECT_EQ(text.text(), "Hi there");
    EXPECT_EQ(text.variable_name(), "answer");
    EXPECT_EQ(text.default_format().color, (Rgba { 0, 0, 255, 255 }));
    EXPECT_EQ(text.default_format().align, swf::TextAlign::Center);
    EXPECT_EQ(text.default_format().leading, 60);
    ASSERT_EQ(text.spans().size(), 2u);
    EXPECT_TRUE(text.spans()[0].format.bold);
    EXPECT_EQ(text.name(), "instance1") << "unnamed fields get the historic default names";
}

TEST(EditText, set_text_normalises_line_breaks_and_reads_back_with_carriage_returns)
{
    TestStage test(movie({ { field(20, "") }, place(1, 20), show_frame() }));
    test.stage->advance_frame();
    auto& text = field_at(test, 1);
    // Both "\r\n" and "\n" become "\r", which gives three laid-out lines.
    text.set_text("one\r\ntwo\nthree");
    EXPECT_EQ(text.text(), "one\rtwo\rthree");
    EXPECT_EQ(text.layout().lines.size(), 3u);
    text.set_html(true);
    // With HTML on, each paragraph ends up as a "\r"-separated line in text(), while html_source()
    // returns the markup as given.
    text.set_value("<p>a</p><p>b</p>");
    EXPECT_EQ(text.text(), "a\rb");
    EXPECT_EQ(text.html_source(), "<p>a</p><p>b</p>");
}

struct AutoSizeCase {
    char const* name;
    AutoSize mode;
    Rect expected;
};

class AutoSizeCases : public testing::TestWithParam<AutoSizeCase> { };

// "Hello" needs a 580 by 280 box. Left keeps x_min at 0. Right keeps x_max at 3000, so x_min is
// 3000 - 580 = 2420. Center keeps the middle at 1500, giving 1500 ± 290, that is 1210 to 1790.
// With None the tag's box stays unchanged.
TEST_P(AutoSizeCases, box_fits_the_text)
{
    TestStage test(movie({ { field(20, "Hello") }, place(1, 20), show_frame() }));
    test.stage->advance_frame();
    auto& text = field_at(test, 1);
    text.set_auto_size(GetParam().mode);
    EXPECT_EQ(text.box(), GetParam().expected);
    if (GetParam().mode == AutoSize::Right) {
        // The fragment sits 40 twips from the left of the resized box. This shows that right
        // alignment is worked out against the new 580 width and not the old 3000.
        EXPECT_EQ(text.layout().lines[0].fragments[0].x, 40) << "alignment uses the new width";
    }
}

INSTANTIATE_TEST_SUITE_P(Display, AutoSizeCases, testing::Values(
    AutoSizeCase { "none", AutoSize::None, { Twips(0), Twips(3000), Twips(0), Twips(1000) } },
    AutoSizeCase { "left", AutoSize::Left, { Twips(0), Twips(580), Twips(0), Twips(280) } },
    AutoSizeCase { "right", AutoSize::Right, { Twips(2420), Twips(3000), Twips(0), Twips(280) } },
    AutoSizeCase { "center", AutoSize::Center, { Twips(1210), Twips(1790), Twips(0), Twips(280) } }),
    [](auto const& info) { return std::string(info.param.name); });

// Word wrap keeps the 580 width and splits the text into three lines. Auto size then keeps the top
// at 0 and moves only the bottom, from 100 to 680.
TEST(EditText, word_wrapped_auto_size_grows_only_downwards)
{
    auto tag = field(20, "aaaa bbbb cccc");
    tag.bounds = { Twips(0), Twips(580), Twips(0), Twips(100) };
    tag.word_wrap = true;
    tag.multiline = true;
    tag.auto_size = true;
    TestStage test(movie({ { tag }, place(1, 20), show_frame() }));
    test.stage->advance_frame();
    auto const& text = field_at(test, 1);
    EXPECT_EQ(text.layout().lines.size(), 3u);
    EXPECT_EQ(text.box(), (Rect { Twips(0), Twips(580), Twips(0), Twips(680) }));
}

TEST(EditText, very_long_text_is_cut_with_a_warning)
{
    TestStage test(movie({ { field(20, "") }, place(1, 20), show_frame() }));
    test.stage->advance_frame();
    auto& text = field_at(test, 1);
    // Ten characters past max_text_field_length are dropped, and a warning containing "cut" is
    // recorded on the stage.
    text.set_text(std::string(max_text_field_length + 10, 'x'));
    EXPECT_EQ(text.text().size(), max_text_field_length);
    EXPECT_TRUE(test.stage->warnings().contains("cut"));
}

// At height 240 an advance of 512 units becomes 512 × 240 / 1024 = 120 twips. The first glyph
// lands at 40, so 'B' is at 160 and the last 'A' at 280, because 'x' adds neither a glyph nor an
// advance. The baseline is 40 + 240 × 800 / 1024 = 227.5.
TEST(EditText, embedded_outlines_lay_out_with_the_fonts_advances_and_draw_as_glyphs)
{
    auto tag = field(20, "ABxA");
    tag.font_id = 5;
    tag.font_height = 240;
    tag.use_outlines = true;
    tag.color = Rgba { 10, 20, 30, 255 };
    TestStage test(movie({ { embedded_font(5) }, { tag }, place(1, 20), show_frame() }));
    test.stage->advance_frame();
    auto const& text = field_at(test, 1);
    ASSERT_EQ(text.layout().lines.size(), 1u);
    auto const& fragment = text.layout().lines[0].fragments[0];
    ASSERT_EQ(fragment.glyphs.size(), 3u) << "'x' has no glyph and is left out";
    EXPECT_EQ(fragment.glyphs[1].x, 160);
    EXPECT_EQ(fragment.glyphs[2].x, 280);
    EXPECT_EQ(text.layout().lines[0].baseline, 40 + 240 * 800 / 1024.0);

    RecordingCanvas canvas;
    render_stage(*test.stage, canvas, {}, render::Quality::High);
    EXPECT_EQ(canvas.calls, (Calls { "begin 255,255,255", "glyphs 3 rgb 10,20,30 at 0,0", "end" }));
    ASSERT_EQ(canvas.last_glyphs.size(), 3u);
    // Each glyph's matrix scales font units by 240 / 1024 and moves the glyph to its x and the
    // baseline.
    EXPECT_EQ(canvas.last_glyphs[1], (Matrix { 240 / 1024.0, 0, 0, 240 / 1024.0, 160, 227.5 }));
}

// The bold span picks font 6, which has the same name with bold set. The plain span stays on the
// field's font 5.
TEST(EditText, fonts_of_html_text_are_found_by_name_among_the_embedded_ones)
{
    auto bold = embedded_font(6);
    bold.bold = true;
    auto tag = field(20, "<b>A</b>B");
    tag.html = true;
    tag.font_id = 5;
    tag.use_outlines = true;
    TestStage test(movie({ { embedded_font(5) }, { bold }, { tag }, place(1, 20), show_frame() }));
    test.stage->advance_frame();
    auto const& fragments = field_at(test, 1).layout().lines[0].fragments;
    ASSERT_EQ(fragments.size(), 2u);
    EXPECT_EQ(fragments[0].font->id(), 6);
    EXPECT_EQ(fragments[1].font->id(), 5);
}

// Height 512 against the 1024-unit EM scales glyphs by 0.5. Each glyph entry pairs a glyph index
// with an advance. The second record gives no font, height or offsets, so it carries on from the
// first.
swf::DefineText static_text(std::uint16_t id, std::uint16_t font_id)
{
    swf::DefineText text;
    text.id = id;
    text.bounds = { Twips(0), Twips(1000), Twips(0), Twips(400) };
    text.matrix = Matrix::translate(50, 0);
    swf::TextRecord first;
    first.font_id = font_id;
    first.height = 512;
    first.color = Rgba { 255, 0, 0, 255 };
    first.x_offset = 10;
    first.y_offset = 300;
    first.glyphs = { { 0, 300 }, { 1, 250 } };
    swf::TextRecord second;
    second.color = Rgba { 0, 255, 0, 255 };
    second.glyphs = { { 1, 200 } };
    text.records = { first, second };
    return text;
}

// The first record starts at x 10: glyph 0 is at 10, glyph 1 at 10 + 300 = 310, and the next
// position is 310 + 250 = 560. The second record's glyph starts there. Both runs are drawn at the
// text's own translation (50, 0).
TEST(StaticText, records_draw_as_glyph_runs_that_carry_on_from_each_other)
{
    TestStage test(movie({ { embedded_font(5) }, { static_text(30, 5) }, place(1, 30), show_frame() }));
    test.stage->advance_frame();
    RecordingCanvas canvas;
    render_stage(*test.stage, canvas, {}, render::Quality::High);
    EXPECT_EQ(canvas.calls, (Calls { "begin 255,255,255", "glyphs 2 rgb 255,0,0 at 50,0", "glyphs 1 rgb 0,255,0 at 50,0", "end" }));
    ASSERT_EQ(canvas.last_glyphs.size(), 1u);
    EXPECT_EQ(canvas.last_glyphs[0], (Matrix { 0.5, 0, 0, 0.5, 560, 300 })) << "the second record starts where the first ended";
}

// Clearing the glyphs leaves the font without outlines. Each glyph index is then drawn as its
// code, so index 0 is 'A' and index 1 is 'B', at the same x positions 10, 310 and 560 as in the
// glyph run test.
TEST(StaticText, fonts_without_outlines_draw_device_text_at_each_glyph_position)
{
    auto device = embedded_font(5);
    device.glyphs.clear();
    device.name = "_serif";
    TestStage test(movie({ { device }, { static_text(30, 5) }, place(1, 30), show_frame() }));
    test.stage->advance_frame();
    RecordingCanvas canvas;
    render_stage(*test.stage, canvas, {}, render::Quality::High);
    EXPECT_EQ(canvas.calls, (Calls {
        "begin 255,255,255",
        "text 'A' _serif 512 x 10 base 300 at 50,0",
        "text 'B' _serif 512 x 310 base 300 at 50,0",
        "text 'B' _serif 512 x 560 base 300 at 50,0",
        "end",
    }));
}

}
}
