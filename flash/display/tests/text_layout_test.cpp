// Laying out edit-field text: line breaks, wrapping, alignment, margins, leading.

#include "test_movies.h"

#include <gtest/gtest.h>

namespace flash::display::test {
namespace {

// With FixedMetrics at size 200 every character is 100 twips wide, lines 160 up and 40 down.
struct LayoutCase {
    // name becomes the gtest test suffix through the name generator at the end of
    // INSTANTIATE_TEST_SUITE_P, so it must be a valid identifier.
    char const* name;
    char const* text;
    double width;                // field width; 80 of it are gutters
    bool word_wrap;
    swf::TextAlign align;
    char const* lines;           // "baseline: text@x text@x | baseline: ..."
    // The trailing fields default to zero or false, so a case lists them only when it needs them,
    // in this order.
    double left_margin = 0;
    double indent = 0;
    double leading = 0;
    bool password = false;
};

// Renders a layout in the form of LayoutCase::lines, truncating baselines and fragment x to int; a
// line without fragments prints only "baseline:", and a layout without lines gives an empty
// string.
std::string describe(TextLayout const& layout)
{
    std::string text;
    for (auto const& line : layout.lines) {
        if (!text.empty())
            text += " | ";
        text.append(std::to_string(static_cast<int>(line.baseline))).append(":");
        for (auto const& fragment : line.fragments)
            text.append(" ").append(utf32_to_utf8(fragment.text)).append("@").append(std::to_string(static_cast<int>(fragment.x)));
    }
    return text;
}

class LayoutCases : public testing::TestWithParam<LayoutCase> { };

TEST_P(LayoutCases, lines)
{
    auto const& param = GetParam();
    TextFormat format;
    format.font = "_sans";
    format.size = 200;
    format.align = param.align;
    format.left_margin = param.left_margin;
    format.indent = param.indent;
    format.leading = param.leading;
    std::u32string text;
    // A '\r' in the case text becomes '\n', because lay_out_text starts a new paragraph only at
    // '\n'.
    for (char32_t c : utf8_to_utf32(param.text))
        text.push_back(c == U'\r' ? U'\n' : c);
    std::vector<TextSpan> spans { { text, format } };
    FixedMetrics metrics;
    // With no embedded-font lookup, every span is measured through FixedMetrics.
    auto layout = lay_out_text(spans, { param.width, param.word_wrap, param.password }, nullptr, metrics);
    EXPECT_EQ(describe(layout), param.lines);
}

using Align = swf::TextAlign;

// For example, in wrap_at_spaces, 680 less 80 leaves 600, which is six 100-twip characters. "Hello
// " fills that, and 'w' would reach 700, so the line breaks after the space. The first baseline is
// 40 of gutter plus 160 of ascent, and the next is 200 + 40 + 160 = 400.
INSTANTIATE_TEST_SUITE_P(Display, LayoutCases, testing::Values(
    LayoutCase { "no_wrap_keeps_one_line", "Hello world", 680, false, Align::Left, "200: Hello world@40" },
    LayoutCase { "wrap_at_spaces", "Hello world", 680, true, Align::Left, "200: Hello @40 | 400: world@40" },
    LayoutCase { "long_word_breaks_inside", "Supercalifragilistic", 680, true, Align::Left,
                 "200: Superc@40 | 400: alifra@40 | 600: gilist@40 | 800: ic@40" },
    LayoutCase { "explicit_breaks", "a\rb\nc", 680, false, Align::Left, "200: a@40 | 400: b@40 | 600: c@40" },
    LayoutCase { "trailing_break_adds_an_empty_line", "a\r", 680, false, Align::Left, "200: a@40 | 400:" },
    LayoutCase { "right_alignment", "abc", 1080, false, Align::Right, "200: abc@740" },
    LayoutCase { "centred", "abc", 1080, false, Align::Center, "200: abc@390" },
    LayoutCase { "centred_ignores_trailing_spaces", "ab  cd", 580, true, Align::Center, "200: ab  @190 | 400: cd@190" },
    LayoutCase { "justified_spreads_all_but_the_last_line", "aa bb cc dd", 680, true, Align::Justify,
                 "200: aa @40 bb @440 | 400: cc dd@40" },
    LayoutCase { "cjk_breaks_between_characters", "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", 330, true, Align::Left,
                 "200: \xE4\xBD\xA0\xE5\xA5\xBD@40 | 400: \xE4\xB8\x96\xE7\x95\x8C@40" },
    LayoutCase { "cjk_closing_punctuation_stays_with_the_character_before", "你好。世界", 330, true, Align::Left,
                 "200: 你@40 | 400: 好。@40 | 600: 世界@40" },
    LayoutCase { "cjk_opening_punctuation_stays_with_the_character_after", "你（好世界", 330, true, Align::Left,
                 "200: 你@40 | 400: （好@40 | 600: 世界@40" },
    LayoutCase { "leading_adds_space_between_lines", "a\rb", 680, false, Align::Left, "200: a@40 | 500: b@40", 0, 0, 100 },
    LayoutCase { "margins_and_first_line_indent", "aaaa bbbb", 780, true, Align::Left, "200: aaaa @340 | 400: bbbb@140", 100, 200 },
    LayoutCase { "password_shows_stars", "abc", 680, false, Align::Left, "200: ***@40", 0, 0, 0, true },
    LayoutCase { "empty_text_has_no_lines", "", 680, false, Align::Left, "" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(TextLayout, runs_of_different_formats_share_a_line_and_its_tallest_ascent)
{
    TextFormat small;
    small.size = 200;
    TextFormat large = small;
    large.size = 400;
    large.bold = true;
    std::vector<TextSpan> spans { { U"ab", small }, { U"CD", large } };
    FixedMetrics metrics;
    auto layout = lay_out_text(spans, { 2000, false, false }, nullptr, metrics);
    ASSERT_EQ(layout.lines.size(), 1u);
    // The large run's ascent of 320 sets the baseline to 40 + 320 = 360, and "CD" starts after the
    // 200 twips of "ab", at 240.
    EXPECT_EQ(describe(layout), "360: ab@40 CD@240");
    EXPECT_EQ(layout.lines[0].descent, 80);
    EXPECT_EQ(layout.text_width, 600);
    // The text height is the baseline plus the large descent minus the gutter: 360 + 80 - 40.
    EXPECT_EQ(layout.text_height, 400);
}

}
}
