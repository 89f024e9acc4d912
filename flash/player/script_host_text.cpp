// ScriptHost: text formats, text replacement, focus and selection.

#include "flash/player/script_host.h"

#include "flash/display/text_encoding.h"
#include "flash/player/text_editing.h"

#include <algorithm>
#include <cmath>

namespace flash::player {

namespace {

// Font sizes, margins, indents and leading are stored in twips. Scripts exchange them in pixels.
constexpr double twips_per_pixel = 20;

// Produces the same lowercase strings that merged parses back. Out-of-range values fall back to
// "left".
char const* align_name(swf::TextAlign align)
{
    switch (align) {
    case swf::TextAlign::Left:
        return "left";
    case swf::TextAlign::Right:
        return "right";
    case swf::TextAlign::Center:
        return "center";
    case swf::TextAlign::Justify:
        return "justify";
    }
    return "left";
}

// Fills every field, so the result fully describes one format. For example, a size of 240 twips
// gives 12.
avm1::TextFormatData to_data(display::TextFormat const& format)
{
    avm1::TextFormatData data;
    data.font = format.font;
    data.size = format.size / twips_per_pixel;
    // Packed as 0xRRGGBB with alpha dropped.
    data.color = (std::uint32_t { format.color.r } << 16) | (std::uint32_t { format.color.g } << 8) | format.color.b;
    data.bold = format.bold;
    data.italic = format.italic;
    data.underline = format.underline;
    data.url = format.url;
    data.target = format.target;
    data.align = align_name(format.align);
    data.left_margin = format.left_margin / twips_per_pixel;
    data.right_margin = format.right_margin / twips_per_pixel;
    data.indent = format.indent / twips_per_pixel;
    data.leading = format.leading / twips_per_pixel;
    return data;
}

// The fields two formats share; those they differ in are left unset ("mixed").
avm1::TextFormatData common(avm1::TextFormatData a, avm1::TextFormatData const& b)
{
    // A field that differs is reset. An already unset field stays unset, because nullopt never
    // equals a value.
    auto keep = [](auto& mine, auto const& theirs) {
        if (mine != theirs)
            mine.reset();
    };
    keep(a.font, b.font);
    keep(a.size, b.size);
    keep(a.color, b.color);
    keep(a.bold, b.bold);
    keep(a.italic, b.italic);
    keep(a.underline, b.underline);
    keep(a.url, b.url);
    keep(a.target, b.target);
    keep(a.align, b.align);
    keep(a.left_margin, b.left_margin);
    keep(a.right_margin, b.right_margin);
    keep(a.indent, b.indent);
    keep(a.leading, b.leading);
    return a;
}

// Only fields set in data overwrite the format, and unset fields keep what the format had. Size is
// clamped to 1–1000 pixels and then turned into twips. For example, 12 gives 240 and 5000 gives
// 20000.
display::TextFormat merged(display::TextFormat format, avm1::TextFormatData const& data)
{
    if (data.font)
        format.font = *data.font;
    if (data.size && std::isfinite(*data.size))
        format.size = std::clamp(*data.size, 1.0, 1000.0) * twips_per_pixel;
    if (data.color) {
        format.color = { static_cast<std::uint8_t>(*data.color >> 16), static_cast<std::uint8_t>(*data.color >> 8),
                         static_cast<std::uint8_t>(*data.color), 255 };
    }
    if (data.bold)
        format.bold = *data.bold;
    if (data.italic)
        format.italic = *data.italic;
    if (data.underline)
        format.underline = *data.underline;
    if (data.url)
        format.url = *data.url;
    if (data.target)
        format.target = *data.target;
    if (data.align) {
        // Any align string other than right, center or justify gives Left.
        format.align = *data.align == "right" ? swf::TextAlign::Right
            : *data.align == "center"        ? swf::TextAlign::Center
            : *data.align == "justify"       ? swf::TextAlign::Justify
                                             : swf::TextAlign::Left;
    }
    // Clamps to ±1000 pixels before converting. Non-finite values are ignored.
    auto length = [](std::optional<double> const& value, double& out) {
        if (value && std::isfinite(*value))
            out = std::clamp(*value, -1000.0, 1000.0) * twips_per_pixel;
    };
    length(data.left_margin, format.left_margin);
    length(data.right_margin, format.right_margin);
    length(data.indent, format.indent);
    length(data.leading, format.leading);
    return format;
}

}

// The range [begin, end) of a field's text that a script names: -1 for the whole text, a
// missing end for the one character at begin.
std::pair<std::size_t, std::size_t> ScriptHost::text_range(display::EditText const& text, int begin, int end) const
{
    // Indexes count elements of field_text. For example, with length 5, (3, -1) gives [3,4) and a
    // begin of 7 gives [5,5). An end before begin is raised to begin, so (2, 1) gives [2,2).
    auto const length = field_text(text).size();
    if (begin < 0)
        return { 0, length };
    auto const from = std::min(static_cast<std::size_t>(begin), length);
    auto const to = end < 0 ? std::min(from + 1, length) : std::clamp(static_cast<std::size_t>(end), from, length);
    return { from, to };
}

avm1::TextFormatData ScriptHost::text_format(avm1::ClipHandle handle, int begin, int end)
{
    auto* text = field(handle);
    if (!text)
        return {};
    auto [from, to] = text_range(*text, begin, end);
    std::optional<avm1::TextFormatData> data;
    std::size_t position = 0;
    for (auto const& span : text->spans()) {
        std::size_t const span_end = position + span.text.size();
        // The overlap test widens an empty range by one, so a caret still picks the span holding
        // it. For example, with spans "ab" and "cd", the range [2,2) picks "cd".
        if (span_end > from && position < std::max(to, from + 1))
            data = data ? common(*data, to_data(span.format)) : to_data(span.format);
        position = span_end;
    }
    // An empty field or a range past the end falls back to the default format.
    return data ? *data : to_data(text->default_format());
}

void ScriptHost::set_text_format(avm1::ClipHandle handle, avm1::TextFormatData const& data, int begin, int end)
{
    auto* text = field(handle);
    if (!text)
        return;
    auto [from, to] = text_range(*text, begin, end);
    // Spans are cut where the range starts and ends; the part inside takes the format.
    std::vector<display::TextSpan> spans;
    // Skips empty pieces and joins neighbours that have equal formats, so repeated calls do not
    // fragment the spans.
    auto add = [&](std::u32string piece, display::TextFormat format) {
        if (piece.empty())
            return;
        if (!spans.empty() && spans.back().format == format)
            spans.back().text += piece;
        else
            spans.push_back({ std::move(piece), std::move(format) });
    };
    std::size_t position = 0;
    for (auto const& span : text->spans()) {
        std::size_t const length = span.text.size();
        // Clamps the range into this span and makes it relative. For example, a span at 4 of
        // length 4 with range [5,10) keeps 1 character and merges 3. A span outside the range gets
        // an empty middle piece.
        std::size_t const inside_from = std::clamp(from, position, position + length) - position;
        std::size_t const inside_to = std::clamp(to, position, position + length) - position;
        add(span.text.substr(0, inside_from), span.format);
        add(span.text.substr(inside_from, inside_to - inside_from), merged(span.format, data));
        add(span.text.substr(inside_to), span.format);
        position += length;
    }
    text->set_spans(std::move(spans));
}

// Reads only the default format, never the spans.
avm1::TextFormatData ScriptHost::new_text_format(avm1::ClipHandle handle)
{
    auto* text = field(handle);
    return text ? to_data(text->default_format()) : avm1::TextFormatData {};
}

void ScriptHost::set_new_text_format(avm1::ClipHandle handle, avm1::TextFormatData const& data)
{
    // Changes only the default format. Existing spans keep their own.
    if (auto* text = field(handle))
        text->set_default_format(merged(text->default_format(), data));
}

void ScriptHost::replace_text(avm1::ClipHandle handle, int begin, int end, std::string_view replacement)
{
    auto* text = field(handle);
    if (!text)
        return;
    // A negative end means the end of the text. For example, with size 5, (2, -1) replaces [2,5)
    // and (7, 9) inserts at 5.
    auto const size = static_cast<int>(field_text(*text).size());
    begin = std::clamp(begin, 0, size);
    end = std::clamp(end < 0 ? size : end, begin, size);
    replace_range(*text, static_cast<std::size_t>(begin), static_cast<std::size_t>(end), display::utf8_to_utf32(replacement));
}

void ScriptHost::replace_selection(avm1::ClipHandle handle, std::string_view replacement)
{
    auto* text = field(handle);
    if (!text)
        return;
    // Inserts at the caret when this field has focus. Otherwise it appends at the end.
    int caret = static_cast<int>(field_text(*text).size());
    if (m_keyboard.focus() == text)
        caret = static_cast<int>(m_keyboard.caret());
    replace_text(handle, caret, caret, replacement);
    if (m_keyboard.focus() == text)
        m_keyboard.set_caret(static_cast<std::size_t>(caret) + display::utf8_to_utf32(replacement).size());
}

avm1::Point ScriptHost::text_extent(avm1::TextFormatData const& data, std::string_view text)
{
    // The format is built from data over default values. Width is the advance, and height is
    // ascent plus descent, both in pixels.
    auto format = merged({}, data);
    auto line = m_context.metrics.line_metrics(format.font, format.size, format.bold, format.italic);
    double width = m_context.metrics.advance_twips(format.font, format.size, format.bold, format.italic, std::string(text));
    return { width / twips_per_pixel, (line.ascent_twips + line.descent_twips) / twips_per_pixel };
}

avm1::ClipHandle ScriptHost::focus()
{
    auto* focused = m_keyboard.focus();
    return focused ? handle(*focused) : avm1::ClipHandle {};
}

bool ScriptHost::set_focus(avm1::ClipHandle target)
{
    // A null handle clears focus and always succeeds.
    if (!target) {
        m_keyboard.set_focus(nullptr);
        return true;
    }
    auto* found = object(target);
    m_keyboard.set_focus(found);
    // True only when the object resolved and the keyboard actually holds it afterwards.
    return found && m_keyboard.focus() == found;
}

avm1::TextSelection ScriptHost::selection()
{
    // Only a caret is reported: begin, end and caret are all the same. With no text field focused,
    // the result is a default selection.
    if (!m_keyboard.focus() || m_keyboard.focus()->kind() != display::ObjectKind::EditText)
        return {};
    auto caret = static_cast<int>(m_keyboard.caret());
    return { caret, caret, caret };
}

void ScriptHost::set_selection(int, int end)
{
    // Only end is used, as the caret. Negative values become 0.
    if (m_keyboard.focus() && m_keyboard.focus()->kind() == display::ObjectKind::EditText)
        m_keyboard.set_caret(static_cast<std::size_t>(std::max(end, 0)));
}

}
