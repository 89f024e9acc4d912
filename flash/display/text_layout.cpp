/*
 * Lays out formatted text as lines of positioned fragments for an edit field. lay_out_text
 * flattens the spans into characters tagged with their span index, turning every character except
 * '\n' into a star for password fields. It then splits them at '\n' into paragraphs and passes
 * each one to LineBuilder. LineBuilder picks line ends by measuring advances through Measurer,
 * then emits one TextLine per line, with aligned fragments and a baseline stacked under the
 * previous line. Measurer answers from the span's embedded font when the lookup gives one, and
 * from device-font metrics otherwise. Fragments point at the callers' TextFormat objects, so the
 * spans must outlive the layout.
 */
#include "flash/display/text_layout.h"

#include "flash/display/text_encoding.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace flash::display {

namespace {

// One code point of the text, with the index of the span it came from; that index selects its
// format and its font.
struct Character {
    char32_t code_point;
    std::size_t span;
};

// Spaces are break points that never force a break themselves, and they are trimmed from a line's
// end for width and alignment. U+3000 is the ideographic space.
bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// Ideographs, kana, hangul and full-width forms: lines may break before and after each one.
bool is_cjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation never starts a line and opening punctuation never ends one: a line may
// not break between `before` and `after` when either holds.
bool keeps_together(char32_t before, char32_t after)
{
    constexpr std::u32string_view closing = U"，。、；：！？）」』】》〉”’…,.;:!?)]}";
    constexpr std::u32string_view opening = U"（「『【《〈“‘([{";
    // Either test alone blocks the break. In 你好。 the break after 好 is refused because 。 is closing
    // punctuation.
    return closing.find(after) != std::u32string_view::npos || opening.find(before) != std::u32string_view::npos;
}

class Measurer {
public:
    Measurer(std::span<TextSpan const> spans, EmbeddedFontLookup const& lookup, render::DeviceFontMetrics& metrics)
        : m_spans(spans)
        , m_metrics(metrics)
    {
        // Fonts are looked up once per span. An empty lookup, such as the nullptr the tests pass,
        // leaves every slot null, so all spans fall back to device metrics.
        m_fonts.reserve(spans.size());
        for (auto const& span : spans)
            m_fonts.push_back(lookup ? lookup(span.format) : nullptr);
    }

    std::shared_ptr<Font const> const& font(std::size_t span) const { return m_fonts[span]; }
    TextFormat const& format(std::size_t span) const { return m_spans[span].format; }

    double advance(Character const& character)
    {
        auto const& format = m_spans[character.span].format;
        if (auto const& embedded = m_fonts[character.span]) {
            auto index = embedded->glyph_index(character.code_point);
            // Embedded advances are in font units and are scaled by size over the em square: an
            // advance of 1024 at em 1024 and size 200 gives 200 twips. A code point with no glyph
            // is 0 wide.
            return index ? embedded->advance(*index) * format.size / embedded->em_square() : 0;
        }
        // Device advances are cached per span and code point, so each distinct character of a span
        // costs one metrics call per lay_out_text call.
        auto key = std::pair { character.span, character.code_point };
        auto found = m_device_advances.find(key);
        if (found != m_device_advances.end())
            return found->second;
        std::string utf8;
        append_utf8(utf8, character.code_point);
        double advance = m_metrics.advance_twips(format.font, format.size, format.bold, format.italic, utf8);
        m_device_advances.emplace(key, advance);
        return advance;
    }

    std::pair<double, double> ascent_descent(std::size_t span)
    {
        auto const& format = m_spans[span].format;
        if (auto const& embedded = m_fonts[span]) {
            // Embedded ascent and descent use the same size-over-em scaling as the advances.
            double scale = format.size / embedded->em_square();
            return { embedded->ascent() * scale, embedded->descent() * scale };
        }
        auto line = m_metrics.line_metrics(format.font, format.size, format.bold, format.italic);
        return { line.ascent_twips, line.descent_twips };
    }

private:
    std::span<TextSpan const> m_spans;
    render::DeviceFontMetrics& m_metrics;
    std::vector<std::shared_ptr<Font const>> m_fonts;
    std::map<std::pair<std::size_t, char32_t>, double> m_device_advances;
};

class LineBuilder {
public:
    LineBuilder(std::vector<Character> const& characters, Measurer& measurer, LayoutOptions const& options, TextLayout& layout)
        : m_characters(characters)
        , m_measurer(measurer)
        , m_options(options)
        , m_layout(layout)
    {
    }

    void paragraph(std::size_t begin, std::size_t end)
    {
        // The paragraph's first character (or the line break of an empty one) formats it.
        std::size_t format_span = begin < m_characters.size() ? m_characters[begin].span : m_characters.back().span;
        auto const& format = m_measurer.format(format_span);
        std::size_t line_start = begin;
        bool first = true;
        // The do-while emits at least one line, so an empty paragraph (begin == end) still gets a
        // line with height. Only the first line takes the indent. In the tests, a width of 780
        // with margin 100 and indent 200 leaves 780 - 80 - 100 - 200 = 400 for the first line and
        // 500 for the others.
        do {
            double indent = first ? format.indent : 0;
            double available = m_options.width - 2 * text_gutter_twips - format.left_margin - format.right_margin - indent;
            std::size_t line_end = find_line_end(line_start, end, available);
            // last_of_paragraph stops justification from stretching the paragraph's final line.
            bool last_of_paragraph = line_end >= end;
            emit(line_start, line_end, format_span, format.left_margin + indent, available, last_of_paragraph);
            line_start = line_end;
            first = false;
        } while (line_start < end);
    }

private:
    // Without word wrap the whole paragraph is one line. Otherwise advances accumulate until a
    // non-space character would pass available. The method then returns the last break point, or,
    // if the line has none, breaks right before that character, as in "Superc|alifra". The result
    // is past start whenever start < end, so paragraph() always makes progress.
    std::size_t find_line_end(std::size_t start, std::size_t end, double available)
    {
        if (!m_options.word_wrap)
            return end;
        double x = 0;
        std::size_t last_break = start;
        for (std::size_t i = start; i < end; ++i) {
            char32_t c = m_characters[i].code_point;
            double width = m_measurer.advance(m_characters[i]);
            // Spaces never overflow, so trailing spaces hang past the edge and the break lands
            // after them.
            if (i > start && !is_space(c) && x + width > available)
                return last_break > start ? last_break : i;
            x += width;
            bool const next_exists = i + 1 < end;
            char32_t const next = next_exists ? m_characters[i + 1].code_point : U'\0';
            // Break points lie after a space, after a CJK character and before one, unless
            // punctuation keeps the pair together.
            if ((is_space(c) || is_cjk(c) || (next_exists && is_cjk(next))) && !(next_exists && keeps_together(c, next)))
                last_break = i + 1;
        }
        return end;
    }

    void emit(std::size_t begin, std::size_t end, std::size_t format_span, double left, double available, bool last_of_paragraph)
    {
        auto const& format = m_measurer.format(format_span);
        TextLine line;
        // Trailing spaces are left out of the width and of the space count, so alignment works on
        // the visible text: "ab  " centres as 200 twips wide.
        std::size_t visible_end = end;
        while (visible_end > begin && is_space(m_characters[visible_end - 1].code_point))
            --visible_end;

        std::vector<double> advances(end - begin);
        int spaces = 0;
        for (std::size_t i = begin; i < end; ++i) {
            advances[i - begin] = m_measurer.advance(m_characters[i]);
            if (i < visible_end) {
                line.width += advances[i - begin];
                spaces += is_space(m_characters[i].code_point) ? 1 : 0;
            }
        }

        double offset = 0;
        double extra_per_space = 0;
        switch (format.align) {
        case swf::TextAlign::Left:
            break;
        case swf::TextAlign::Right:
            // The Right and Center offsets come from what is left of available after the visible
            // width; for "abc" in 1000 that is 700, or 350 when centred.
            offset = available - line.width;
            break;
        case swf::TextAlign::Center:
            offset = (available - line.width) / 2;
            break;
        case swf::TextAlign::Justify:
            // Justify spreads the leftover over the interior spaces, except on a paragraph's last
            // line. "aa bb" in 600 gives its one space 100 extra, so "bb" starts at 440.
            if (!last_of_paragraph && spaces > 0 && line.width < available)
                extra_per_space = (available - line.width) / spaces;
            break;
        }
        double pen = text_gutter_twips + left + offset;

        double ascent = 0;
        double descent = 0;
        auto measure_span = [&](std::size_t span) {
            auto [a, d] = m_measurer.ascent_descent(span);
            ascent = std::max(ascent, a);
            descent = std::max(descent, d);
        };
        // An empty line has no characters to measure, so it takes its height from the paragraph's
        // format.
        if (begin == end)
            measure_span(format_span);
        for (std::size_t i = begin; i < end; ++i) {
            auto const& character = m_characters[i];
            // Justified device text cannot stretch inside a run, so each word gets its own.
            bool after_stretched_space = extra_per_space > 0 && i > begin && is_space(m_characters[i - 1].code_point);
            // A fragment starts at the first character, at each change of span and, when
            // justifying, after each stretched space.
            if (line.fragments.empty() || m_characters[i - 1].span != character.span || after_stretched_space) {
                measure_span(character.span);
                TextFragment fragment;
                fragment.format = &m_measurer.format(character.span);
                fragment.font = m_measurer.font(character.span);
                fragment.x = pen;
                line.fragments.push_back(std::move(fragment));
            }
            auto& fragment = line.fragments.back();
            fragment.text.push_back(character.code_point);
            // Glyph positions are recorded only for embedded fonts and only for code points the
            // font has. Device text keeps just its text and x.
            if (fragment.font) {
                if (auto index = fragment.font->glyph_index(character.code_point))
                    fragment.glyphs.push_back({ *index, pen });
            }
            pen += advances[i - begin];
            // Spaces past visible_end, which trail the line, get no extra.
            if (extra_per_space > 0 && i < visible_end && is_space(character.code_point))
                pen += extra_per_space;
            // The fragment width runs to the pen, so it includes trailing spaces and any
            // justification extra.
            fragment.width = pen - fragment.x;
        }

        line.ascent = ascent;
        line.descent = descent;
        // The first baseline is the gutter plus the ascent. Each later one adds the previous
        // line's descent and the leading of the previous line's paragraph, for example 200 + 40 +
        // 100 + 160 = 500.
        if (m_layout.lines.empty()) {
            line.baseline = text_gutter_twips + ascent;
        } else {
            auto const& previous = m_layout.lines.back();
            line.baseline = previous.baseline + previous.descent + m_previous_leading + ascent;
        }
        // Remembered for the next line, so a paragraph's leading is applied below each of its
        // lines.
        m_previous_leading = format.leading;
        // text_width covers the visible width plus the left margin, the indent and the right
        // margin, but not the gutters.
        m_layout.text_width = std::max(m_layout.text_width, line.width + left + format.right_margin);
        m_layout.lines.push_back(std::move(line));
    }

    std::vector<Character> const& m_characters;
    Measurer& m_measurer;
    LayoutOptions const& m_options;
    TextLayout& m_layout;
    double m_previous_leading { 0 };
};

}

TextLayout lay_out_text(std::span<TextSpan const> spans, LayoutOptions const& options, EmbeddedFontLookup const& lookup,
                        render::DeviceFontMetrics& metrics)
{
    std::vector<Character> characters;
    for (std::size_t span = 0; span < spans.size(); ++span) {
        for (char32_t c : spans[span].text)
            characters.push_back({ options.password && c != U'\n' ? U'*' : c, span });
    }
    TextLayout layout;
    // Empty input returns a layout with no lines, before the text_height step, which needs a last
    // line.
    if (characters.empty())
        return layout;

    Measurer measurer(spans, lookup, metrics);
    LineBuilder builder(characters, measurer, options, layout);
    std::size_t begin = 0;
    // Each '\n' ends a paragraph and belongs to neither side. A trailing one leaves begin == size,
    // which lays out one empty paragraph, so "a\r" gives two lines.
    while (true) {
        std::size_t end = begin;
        while (end < characters.size() && characters[end].code_point != U'\n')
            ++end;
        builder.paragraph(begin, end);
        if (end >= characters.size())
            break;
        begin = end + 1;
    }
    auto const& last = layout.lines.back();
    // For example, a last baseline of 360 with descent 80 and a 40-twip gutter gives 360 + 80 - 40
    // = 400.
    layout.text_height = last.baseline + last.descent - text_gutter_twips;
    return layout;
}

}
