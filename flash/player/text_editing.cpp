/*
 * Maps between a caret index into an edit field's code points and the field's laid-out lines, and
 * applies typed characters and editing keys to the field's spans. Every change to the text goes
 * through replace_range, which rebuilds the span list; the caller keeps the caret, passing it in
 * and taking the new value back. Positioning first recovers each layout line's range in the text
 * with line_starts, then measures fragment prefixes with embedded glyph advances or device font
 * metrics.
 */
#include "flash/player/text_editing.h"

#include "flash/display/text_encoding.h"
#include "flash/display/limits.h"
#include "flash/display/text_layout.h"

#include <algorithm>

namespace flash::player {

namespace {

// Where each line of the layout starts in the field's text. Lines hold every character of their
// paragraph, trailing spaces included; the line breaks between paragraphs are in no line.
struct LineStart {
    std::size_t begin { 0 };
    std::size_t end { 0 };
};

// Counts each line's characters from its fragments and lays the ranges end to end, stepping over
// one '\n' after a line when the text has one there. For "ab\ncd" this gives {0,2} and {3,5}; a
// paragraph "abc def" wrapped after the space gives {0,4} and {4,7}, so a wrapped seam shows as
// one line's end equal to the next line's begin.
std::vector<LineStart> line_starts(display::TextLayout const& layout, std::u32string const& text)
{
    std::vector<LineStart> starts;
    std::size_t position = 0;
    for (auto const& line : layout.lines) {
        std::size_t count = 0;
        for (auto const& fragment : line.fragments)
            count += fragment.text.size();
        starts.push_back({ position, position + count });
        position += count;
        if (position < text.size() && text[position] == U'\n')
            ++position;
    }
    return starts;
}

// Width in twips of a fragment's first count characters. With an embedded font the glyph advances
// are summed in font units and scaled by size over the em square, so two advances of 512 in a 1024
// em at size 240 give 240; characters the font lacks add nothing. Without one, the device metrics
// measure the prefix as UTF-8.
double prefix_advance(display::TextFragment const& fragment, std::size_t count, render::DeviceFontMetrics& metrics)
{
    auto const& format = *fragment.format;
    auto prefix = std::u32string_view(fragment.text).substr(0, count);
    if (fragment.font) {
        double advance = 0;
        for (char32_t c : prefix) {
            if (auto index = fragment.font->glyph_index(c))
                advance += fragment.font->advance(*index);
        }
        return advance * format.size / fragment.font->em_square();
    }
    return metrics.advance_twips(format.font, format.size, format.bold, format.italic, display::utf32_to_utf8(prefix));
}

// The offset is counted from the line's start and walked through the fragments; an offset equal to
// a fragment's length gives that fragment's right edge, not the next one's left. An empty line
// puts the caret at the gutter, and an offset past every fragment at the end of the last.
double x_in_line(display::TextLine const& line, std::size_t offset, render::DeviceFontMetrics& metrics)
{
    if (line.fragments.empty())
        return display::text_gutter_twips;
    for (auto const& fragment : line.fragments) {
        if (offset <= fragment.text.size())
            return fragment.x + prefix_advance(fragment, offset, metrics);
        offset -= fragment.text.size();
    }
    auto const& last = line.fragments.back();
    return last.x + last.width;
}

// The line the caret stands on: at the seam of a wrapped line it stands at the start of the next.
std::size_t caret_line_index(std::vector<LineStart> const& starts, std::size_t caret)
{
    for (std::size_t i = 0; i < starts.size(); ++i) {
        bool const wraps_on = i + 1 < starts.size() && starts[i + 1].begin == starts[i].end;
        if (caret < starts[i].end || (caret == starts[i].end && !wraps_on))
            return i;
    }
    // A caret past every line's end falls on the last line.
    return starts.empty() ? 0 : starts.size() - 1;
}

}

bool is_input_field(display::EditText const& field)
{
    // A field a script made has no tag of its own to say so; scripts make it an input field.
    return field.definition().id != 0 && !field.definition().tag->read_only;
}

std::u32string field_text(display::EditText const& field)
{
    std::u32string text;
    for (auto const& span : field.spans())
        text += span.text;
    return text;
}

// Rebuilds the spans in one pass: each old span gives its part before from and its part from to
// onward, and the insertion goes in once, at the first span whose end reaches from. Neighbouring
// pieces of equal format merge. With spans "ab" (F) and "cd" (G), replacing [2, 3) with "x" gives
// "abx" (F) and "d" (G).
void replace_range(display::EditText& field, std::size_t from, std::size_t to, std::u32string_view insertion)
{
    auto const& old_spans = field.spans();
    std::size_t const length = field_text(field).size();
    // Out-of-range bounds are clamped rather than refused: to down to the text's length, then from
    // down to at most to.
    to = std::min(to, length);
    from = std::min(from, to);
    display::TextFormat inserted_format = field.default_format();
    std::vector<display::TextSpan> spans;
    auto add = [&](std::u32string_view piece, display::TextFormat const& format) {
        if (piece.empty())
            return;
        if (!spans.empty() && spans.back().format == format)
            spans.back().text += piece;
        else
            spans.push_back({ std::u32string(piece), format });
    };
    std::size_t position = 0;
    bool inserted = false;
    for (auto const& span : old_spans) {
        std::u32string_view text = span.text;
        std::size_t const end = position + text.size();
        // The span holding the character just before from lends its format; at from 0 the first
        // span does.
        if (from > position && from <= end)
            inserted_format = span.format;
        else if (from == 0 && position == 0)
            inserted_format = span.format;
        add(text.substr(0, std::clamp(from, position, end) - position), span.format);
        if (!inserted && from <= end) {
            add(insertion, inserted_format);
            inserted = true;
        }
        add(text.substr(std::clamp(to, position, end) - position), span.format);
        position = end;
    }
    // An empty field has no spans, so the insertion is added alone in the default format.
    if (!inserted)
        add(insertion, inserted_format);
    field.set_spans(std::move(spans));
}

std::size_t type_character(display::EditText& field, std::size_t caret, char32_t character)
{
    auto text = field_text(field);
    caret = std::min(caret, text.size());
    // A return key may arrive as a carriage return; both become the line feed the text stores.
    if (character == U'\r')
        character = U'\n';
    // Other control characters and DEL are dropped; each refusal leaves the text alone and hands
    // back the caret unchanged.
    if ((character < 0x20 && character != U'\n') || character == 0x7F)
        return caret;
    if (character == U'\n' && !field.multiline())
        return caret;
    // A maximum length of zero or none means no field limit; the global cap below still applies.
    auto const max_length = field.definition().tag->max_length.value_or(0);
    if (max_length > 0 && text.size() >= max_length)
        return caret;
    if (text.size() >= display::max_text_field_length)
        return caret;
    replace_range(field, caret, caret, std::u32string_view(&character, 1));
    return caret + 1;
}

std::size_t edit(display::EditText& field, std::size_t caret, EditKey key)
{
    auto text = field_text(field);
    caret = std::min(caret, text.size());
    switch (key) {
    case EditKey::Left:
        return caret > 0 ? caret - 1 : 0;
    case EditKey::Right:
        return std::min(caret + 1, text.size());
    case EditKey::Home: {
        // Home and End move by paragraph, searching the text for line breaks, not by wrapped line.
        // In "ab\ncd" a caret at 3 searches back from 2, finds the break there and stays at 3; End
        // from 3 finds no break and goes to 5.
        auto previous_break = text.rfind(U'\n', caret == 0 ? 0 : caret - 1);
        return caret == 0 || previous_break == std::u32string::npos ? 0 : previous_break + 1;
    }
    case EditKey::End: {
        auto next_break = text.find(U'\n', caret);
        return next_break == std::u32string::npos ? text.size() : next_break;
    }
    case EditKey::Backspace:
        // Backspace and Delete remove one code point each; at the start or end of the text they
        // change nothing.
        if (caret == 0)
            return 0;
        replace_range(field, caret - 1, caret, {});
        return caret - 1;
    case EditKey::Delete:
        if (caret < text.size())
            replace_range(field, caret, caret + 1, {});
        return caret;
    case EditKey::Enter:
        return type_character(field, caret, U'\n');
    }
    return caret;
}

CaretLine caret_line(display::EditText const& field, std::size_t caret, render::DeviceFontMetrics& metrics)
{
    auto const& box = field.box();
    double const left = box.x_min.value;
    double const top = box.y_min.value;
    auto const& layout = field.layout();
    auto text = field_text(field);
    caret = std::min(caret, text.size());
    // With no lines laid out, the caret stands at the gutter and is as tall as the default font
    // size.
    if (layout.lines.empty()) {
        auto const& format = field.default_format();
        double const height = format.size;
        return { left + display::text_gutter_twips, top + display::text_gutter_twips, top + display::text_gutter_twips + height };
    }
    auto starts = line_starts(layout, text);
    auto index = caret_line_index(starts, caret);
    auto const& line = layout.lines[index];
    // The line's x and metrics are relative to the box's top-left corner, which is added back
    // below; the min keeps the subtraction from going below zero.
    double const x = x_in_line(line, caret - std::min(caret, starts[index].begin), metrics);
    return { left + x, top + line.baseline - line.ascent, top + line.baseline + line.descent };
}

std::size_t caret_at(display::EditText const& field, double x, double y, render::DeviceFontMetrics& metrics)
{
    auto const& layout = field.layout();
    if (layout.lines.empty())
        return 0;
    auto text = field_text(field);
    auto starts = line_starts(layout, text);
    // The point is moved to be relative to the box's top-left corner, matching the line metrics.
    x -= field.box().x_min.value;
    y -= field.box().y_min.value;
    std::size_t index = layout.lines.size() - 1;
    // The first line whose bottom (baseline plus descent) is at or below the point takes it; a
    // point below every line goes to the last.
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        if (y <= layout.lines[i].baseline + layout.lines[i].descent) {
            index = i;
            break;
        }
    }
    auto const& line = layout.lines[index];
    std::size_t const length = starts[index].end - starts[index].begin;
    // The caret goes before the first character whose middle lies right of the point.
    for (std::size_t offset = 0; offset < length; ++offset) {
        double const here = x_in_line(line, offset, metrics);
        double const next = x_in_line(line, offset + 1, metrics);
        // With characters starting at 40, 100 and 160, x 65 lies left of the middle 70 and gives
        // offset 0, while 75 gives offset 1; a point right of every middle goes to the line's end.
        if (x < (here + next) / 2)
            return starts[index].begin + offset;
    }
    return starts[index].end;
}

}
