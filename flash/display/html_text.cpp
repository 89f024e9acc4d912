/*
 * Turns the HTML subset of text fields into TextSpans, each a run of UTF-32 text under one
 * TextFormat, and flattens spans back into the text that scripts read. HtmlReader walks the input
 * once: it tries each '<' as a tag and each '&' as an entity, and keeps anything that does not
 * parse as literal text. Opening a known tag pushes a copy of the current format, with that tag's
 * changes, onto a stack. A closing tag pops back to the nearest open tag of its name, and
 * neighbouring characters with equal formats merge into one span.
 */
#include "flash/display/html_text.h"

#include "flash/display/limits.h"
#include "flash/display/text_encoding.h"

#include <charconv>
#include <optional>

namespace flash::display {

namespace {

struct Attribute {
    std::string name;   // lower case
    std::string value;
};

struct Tag {
    std::string name;   // lower case
    bool closing { false };
    std::vector<Attribute> attributes;

    // Linear search, so when an attribute is repeated the first one wins.
    std::optional<std::string_view> attribute(std::string_view wanted) const
    {
        for (auto const& attribute : attributes) {
            if (attribute.name == wanted)
                return attribute.value;
        }
        return std::nullopt;
    }
};

// Only these four ASCII characters count as whitespace between tag names, attributes and values.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads a tag starting after '<'; `end` is set past the '>'. Nothing when it is not a tag.
std::optional<Tag> read_tag(std::string_view html, std::size_t start, std::size_t& end)
{
    std::size_t i = start;
    Tag tag;
    // A closing slash counts only directly after the '<'.
    if (i < html.size() && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    std::size_t name_start = i;
    // The name stops at whitespace, '>' or '/', so "<br/>" reads as br.
    while (i < html.size() && !is_space(html[i]) && html[i] != '>' && html[i] != '/')
        ++i;
    // A '<' followed by a space, a '>' or the end of input is not a tag, and the caller keeps the
    // '<' as text.
    if (i == name_start)
        return std::nullopt;
    tag.name = fold_ascii_case(html.substr(name_start, i - name_start));
    while (i < html.size() && html[i] != '>') {
        // Stray slashes, as in a self-closing "<br />", are skipped.
        if (is_space(html[i]) || html[i] == '/') {
            ++i;
            continue;
        }
        std::size_t attribute_start = i;
        while (i < html.size() && !is_space(html[i]) && html[i] != '=' && html[i] != '>')
            ++i;
        // An attribute without '=' is kept with an empty value.
        Attribute attribute { fold_ascii_case(html.substr(attribute_start, i - attribute_start)), {} };
        while (i < html.size() && is_space(html[i]))
            ++i;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && is_space(html[i]))
                ++i;
            // A quoted value may contain '>' and spaces. An unterminated quote runs to the end of
            // input, and the check below then rejects the tag.
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                char quote = html[i++];
                std::size_t value_start = i;
                while (i < html.size() && html[i] != quote)
                    ++i;
                attribute.value = html.substr(value_start, i - value_start);
                if (i < html.size())
                    ++i;
            } else {
                std::size_t value_start = i;
                while (i < html.size() && !is_space(html[i]) && html[i] != '>')
                    ++i;
                attribute.value = html.substr(value_start, i - value_start);
            }
        }
        tag.attributes.push_back(std::move(attribute));
    }
    // Input that ends before a '>' yields no tag, so "<b" at the end of the text stays as literal
    // text.
    if (i >= html.size())
        return std::nullopt;
    end = i + 1;
    return tag;
}

// Reads an entity starting at '&'; `end` is set past the ';'. Nothing when it is not one.
std::optional<char32_t> read_entity(std::string_view html, std::size_t start, std::size_t& end)
{
    auto semicolon = html.find(';', start);
    // Only a ';' within ten characters of the '&' ends an entity. Otherwise the '&' stays as text.
    if (semicolon == std::string_view::npos || semicolon - start > 10)
        return std::nullopt;
    auto name = html.substr(start + 1, semicolon - start - 1);
    end = semicolon + 1;
    if (name == "lt")
        return U'<';
    if (name == "gt")
        return U'>';
    if (name == "amp")
        return U'&';
    if (name == "quot")
        return U'"';
    if (name == "apos")
        return U'\'';
    if (name == "nbsp")
        return U'\u00A0';
    // Numeric references take decimal "&#65;" or hex "&#x41;". Zero, values past 0x10FFFF, empty
    // digits and trailing characters are rejected, which leaves the '&' as text.
    if (name.size() >= 2 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        auto digits = name.substr(hex ? 2 : 1);
        std::uint32_t value = 0;
        auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (error == std::errc() && ptr == digits.data() + digits.size() && !digits.empty() && value > 0 && value <= 0x10FFFF)
            return static_cast<char32_t>(value);
    }
    return std::nullopt;
}

std::optional<double> parse_number(std::string_view text)
{
    double value = 0;
    auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only a leading number is required: "12px" parses as 12, because the end pointer is only
    // checked against the start.
    if (error != std::errc() || ptr == text.data())
        return std::nullopt;
    return value;
}

// Accepts "#RRGGBB", "0xRRGGBB" or bare hex, and the result is always opaque. For example
// "#FF8000" gives 0xFF8000, which is r 255, g 128 and b 0. The casts drop any bits above the low
// 24.
std::optional<Rgba> parse_color(std::string_view text)
{
    if (text.starts_with("#"))
        text.remove_prefix(1);
    else if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    std::uint32_t value = 0;
    auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || ptr == text.data())
        return std::nullopt;
    return Rgba { static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value), 255 };
}

// An unknown keyword keeps the fallback, which is the inherited alignment.
swf::TextAlign parse_align(std::string_view text, swf::TextAlign fallback)
{
    auto folded = fold_ascii_case(text);
    if (folded == "left")
        return swf::TextAlign::Left;
    if (folded == "right")
        return swf::TextAlign::Right;
    if (folded == "center")
        return swf::TextAlign::Center;
    if (folded == "justify")
        return swf::TextAlign::Justify;
    return fallback;
}

class HtmlReader {
public:
    // The bottom entry holds the base format under an empty name. close never removes it, so
    // current() always has a format.
    explicit HtmlReader(TextFormat const& base) { m_stack.push_back({ "", base }); }

    std::vector<TextSpan> read(std::string_view html)
    {
        std::size_t i = 0;
        while (i < html.size()) {
            char c = html[i];
            std::size_t end = 0;
            if (c == '<') {
                if (auto tag = read_tag(html, i + 1, end)) {
                    handle(*tag);
                    i = end;
                    continue;
                }
            } else if (c == '&') {
                if (auto character = read_entity(html, i, end)) {
                    append(*character);
                    i = end;
                    continue;
                }
            }
            // One UTF-8 sequence of text.
            std::size_t length = 1;
            // Takes a lead byte together with its 10xxxxxx continuation bytes, so that each
            // multibyte character is decoded whole.
            while (i + length < html.size() && (static_cast<unsigned char>(html[i + length]) & 0xC0) == 0x80)
                ++length;
            for (char32_t decoded : utf8_to_utf32(html.substr(i, length))) {
                // CR, LF and CR LF each break a line once.
                bool second_of_pair = decoded == U'\n' && m_raw_last == U'\r';
                m_raw_last = decoded;
                if (!second_of_pair)
                    append(decoded == U'\r' ? U'\n' : decoded);
            }
            i += length;
        }
        // A closing </p> ends a paragraph; the last one does not open an empty line.
        if (!m_spans.empty() && !m_spans.back().text.empty() && m_spans.back().text.back() == U'\n' && m_closed_paragraph_last)
            m_spans.back().text.pop_back();
        // Removing the trailing break can leave a span empty, and such spans are dropped.
        while (!m_spans.empty() && m_spans.back().text.empty())
            m_spans.pop_back();
        // The spans are moved out, so each reader reads only once.
        return std::move(m_spans);
    }

private:
    struct Open {
        std::string name;
        TextFormat format;
    };

    TextFormat const& current() const { return m_stack.back().format; }

    // A new span starts whenever the format differs from the last span's. So "<b>x</b>y" gives two
    // spans, while "a<i></i>b" gives one.
    void append(char32_t c)
    {
        m_closed_paragraph_last = false;
        m_last = c;
        if (m_spans.empty() || m_spans.back().format != current())
            m_spans.push_back({ {}, current() });
        m_spans.back().text.push_back(c);
    }

    // m_last is 0 only before anything has been appended.
    bool at_paragraph_start() const { return m_last == 0 || m_last == U'\n'; }

    void handle(Tag const& tag)
    {
        if (tag.closing) {
            close(tag.name);
            return;
        }
        if (tag.name == "br") {
            append(U'\n');
            return;
        }
        // An opening <p> after text on the same line first adds a break; at the start, or after a
        // break, it adds nothing. Tracing "<p>a</p><p>b</p>" gives "a\n", then "a\nb\n", and the
        // final trim leaves "a\nb".
        if (tag.name == "p" && !at_paragraph_start())
            append(U'\n');
        // Beyond max_html_nesting open tags, new tags push nothing and their text keeps the
        // current format. The br and paragraph breaks above still apply.
        if (m_stack.size() > static_cast<std::size_t>(max_html_nesting))
            return;
        TextFormat format = current();
        if (tag.name == "p") {
            if (auto align = tag.attribute("align"))
                format.align = parse_align(*align, format.align);
        } else if (tag.name == "b") {
            format.bold = true;
        } else if (tag.name == "i") {
            format.italic = true;
        } else if (tag.name == "u") {
            format.underline = true;
        } else if (tag.name == "a") {
            // A link without href or target sets them to empty strings, which replaces an
            // enclosing link's values.
            format.url = tag.attribute("href").value_or("");
            format.target = tag.attribute("target").value_or("");
        } else if (tag.name == "font") {
            if (auto face = tag.attribute("face")) {
                // Only the first family of a comma list is used, so "Arial,Helvetica" gives
                // "Arial". An empty first family leaves the font unchanged.
                auto family = face->substr(0, face->find(','));
                if (!family.empty())
                    format.font = family;
            }
            if (auto size = tag.attribute("size")) {
                // Sizes are points and are stored as twips (×20). A sign makes the size relative:
                // from 240 twips, size="+2" gives 280 and "-2" gives 200. A negative result clamps
                // to 0, and '+' is stripped because from_chars rejects it.
                bool relative = size->starts_with("+") || size->starts_with("-");
                auto digits = size->starts_with("+") ? size->substr(1) : *size;
                if (auto points = parse_number(digits)) {
                    double twips = *points * 20;
                    format.size = std::max(0.0, relative ? format.size + twips : twips);
                }
            }
            if (auto color = tag.attribute("color")) {
                if (auto parsed = parse_color(*color))
                    format.color = *parsed;
            }
        } else if (tag.name == "textformat") {
            // textformat values are pixels and are stored as twips by the same ×20. A value that
            // does not parse leaves the inherited field.
            auto twips = [&](std::string_view name, double& field) {
                if (auto value = tag.attribute(name)) {
                    if (auto pixels = parse_number(*value))
                        field = *pixels * 20;
                }
            };
            twips("leftmargin", format.left_margin);
            twips("rightmargin", format.right_margin);
            twips("indent", format.indent);
            twips("leading", format.leading);
        } else {
            // Unknown tags push nothing, so their closing tag finds no match and does nothing, and
            // their text keeps the enclosing format.
            return;
        }
        m_stack.push_back({ tag.name, std::move(format) });
    }

    void close(std::string const& name)
    {
        // Searches from the top for the nearest open tag of that name, skipping the base at index
        // 0, and drops it along with everything opened inside it. So "<b><i>x</b>y" leaves y
        // plain. A close with no match is ignored.
        for (std::size_t i = m_stack.size(); i-- > 1;) {
            if (m_stack[i].name != name)
                continue;
            m_stack.resize(i);
            // Only a </p> that matches an open <p> adds the paragraph break.
            if (name == "p") {
                append(U'\n');
                m_closed_paragraph_last = true;
            }
            return;
        }
    }

    std::vector<Open> m_stack;
    std::vector<TextSpan> m_spans;
    char32_t m_last { 0 };
    char32_t m_raw_last { 0 };
    bool m_closed_paragraph_last { false };
};

}

std::vector<TextSpan> parse_html(std::string_view html, TextFormat const& base)
{
    return HtmlReader(base).read(html);
}

// Turns each stored '\n' back into '\r', so a paragraph break that came in as CR LF reads back as
// a single '\r'.
std::u32string plain_text(std::vector<TextSpan> const& spans)
{
    std::u32string text;
    for (auto const& span : spans) {
        for (char32_t c : span.text)
            text.push_back(c == U'\n' ? U'\r' : c);
    }
    return text;
}

}
