// The HTML subset of text fields, read into formatted spans.

#include "flash/display/html_text.h"
#include "flash/display/text_encoding.h"

#include <gtest/gtest.h>

namespace flash::display {
namespace {

// Each span as "[text]" plus what its format changes from the base one.
std::string describe(std::vector<TextSpan> const& spans, TextFormat const& base)
{
    // Builds one line for the whole span list so each case is checked by a single string compare.
    // A field equal to the base format adds nothing, so plain base text shows as just "[Hello];",
    // while bold, italic and underline print whenever set and url whenever it is non-empty.
    std::string text;
    for (auto const& span : spans) {
        auto const& f = span.format;
        std::string shown = utf32_to_utf8(span.text);
        // Newlines turn into '|' so line and paragraph breaks stay visible inside the brackets;
        // "<p>a</p>b" reads "[a|b];".
        for (auto& c : shown) {
            if (c == '\n')
                c = '|';
        }
        text += "[" + shown + "]";
        if (f.bold)
            text += " b";
        if (f.italic)
            text += " i";
        if (f.underline)
            text += " u";
        // Numeric fields print through an int cast, so fractions are cut off; the font_attributes
        // size of 20 shows as 400, twenty times the attribute.
        if (f.size != base.size)
            text += " size=" + std::to_string(static_cast<int>(f.size));
        if (f.color != base.color)
            text += " color=" + std::to_string(f.color.r) + "," + std::to_string(f.color.g) + "," + std::to_string(f.color.b);
        if (f.font != base.font)
            text += " font=" + f.font;
        if (!f.url.empty())
            text += " url=" + f.url;
        if (f.align != base.align)
            text += " align=" + std::to_string(static_cast<int>(f.align));
        if (f.left_margin != base.left_margin)
            text += " left=" + std::to_string(static_cast<int>(f.left_margin));
        if (f.indent != base.indent)
            text += " indent=" + std::to_string(static_cast<int>(f.indent));
        text += ";";
    }
    return text;
}

// name also becomes the gtest parameter name through the lambda that ends the instantiation, so
// each one must be unique and usable in a test name.
struct HtmlCase {
    char const* name;
    char const* html;
    char const* spans;
};

class HtmlCases : public testing::TestWithParam<HtmlCase> { };

TEST_P(HtmlCases, spans)
{
    // The same default format goes to the parser and serves as the reference, so only the changes
    // the parser makes appear in the description.
    TextFormat base;
    EXPECT_EQ(describe(parse_html(GetParam().html, base), base), GetParam().spans);
}

INSTANTIATE_TEST_SUITE_P(Display, HtmlCases, testing::Values(
    HtmlCase { "plain", "Hello", "[Hello];" },
    HtmlCase { "bold_then_plain", "<b>bold</b> text", "[bold] b;[ text];" },
    HtmlCase { "nested_styles", "<I><u>iu</U></i>", "[iu] i u;" },
    HtmlCase { "font_attributes", "<font face=\"Arial, Helvetica\" size=\"20\" color=\"#FF0000\">x</font>",
               "[x] size=400 color=255,0,0 font=Arial;" },
    HtmlCase { "relative_size", "<font size='+2'>x</font><font size=-2>y</font>", "[x] size=280;[y] size=200;" },
    HtmlCase { "paragraphs", "<p align=\"center\">a</p><p>b</p>", "[a] align=2;[|b];" },
    HtmlCase { "text_after_a_paragraph_starts_a_line", "<p>a</p>b", "[a|b];" },
    HtmlCase { "line_breaks", "a<br>b<BR/>c", "[a|b|c];" },
    HtmlCase { "source_newlines_break_once", "a\r\nb\rc\nd", "[a|b|c|d];" },
    HtmlCase { "entities", "&lt;x&gt; &amp; &#65;&#x42;&nbsp;&bogus;", "[<x> & AB\u00A0&bogus;];" },
    HtmlCase { "unknown_tags_keep_their_text", "<span class=x>keep</span><li>item</li>", "[keepitem];" },
    HtmlCase { "links", "<a href=\"http://example.org\" target=\"_blank\">link</a>", "[link] url=http://example.org;" },
    HtmlCase { "textformat", "<textformat leftmargin=\"5\" indent=\"10\">t</textformat>", "[t] left=100 indent=200;" },
    HtmlCase { "unclosed_tag_runs_to_the_end", "<b>open", "[open] b;" },
    HtmlCase { "cut_off_tag_is_text", "a<b", "[a<b];" },
    HtmlCase { "stray_closing_tag_is_dropped", "a</b>b", "[ab];" },
    HtmlCase { "cjk_text", "<b>\xE4\xBD\xA0\xE5\xA5\xBD</b>", "[\xE4\xBD\xA0\xE5\xA5\xBD] b;" }),
    [](auto const& info) { return std::string(info.param.name); });

// Five hundred unclosed <b> tags pass the nesting limit; the extra tags are dropped while the text
// still comes out as one bold span.
TEST(HtmlText, deep_nesting_is_ignored_past_the_limit_and_keeps_its_text)
{
    std::string html;
    for (int i = 0; i < 500; ++i)
        html += "<b>";
    html += "deep";
    auto spans = parse_html(html, TextFormat {});
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(utf32_to_utf8(spans[0].text), "deep");
    EXPECT_TRUE(spans[0].format.bold);
}

TEST(HtmlText, plain_text_separates_paragraphs_with_carriage_returns)
{
    // plain_text separates paragraphs with a carriage return, whereas the span text itself carries
    // '\n', which describe above shows as '|'.
    EXPECT_EQ(utf32_to_utf8(plain_text(parse_html("<p>one</p><p>two</p>", TextFormat {}))), "one\rtwo");
}

}
}
