#pragma once
// Typing into an edit field: the field's text as code points with a caret between them, the
// edits keys make, and where the caret stands in the field's layout. The text is the field's
// plain text; an HTML field being typed into keeps its default format.

#include "flash/display/edit_text.h"
#include "flash/render/canvas.h"

#include <cstddef>
#include <string>

namespace flash::player {

// Keys that edit or move the caret, as the keyboard hands them on.
enum class EditKey { Left, Right, Home, End, Backspace, Delete, Enter };

// Whether a field takes typing: one from the file that is not read-only.
bool is_input_field(display::EditText const&);

std::u32string field_text(display::EditText const&);

// Replaces [from, to) of the field's text, keeping the formats of the text around it; the new
// text takes the format of the character before it (the field's format in an empty field).
void replace_range(display::EditText&, std::size_t from, std::size_t to, std::u32string_view insertion);

// The caret after the edit, clamped into the new text. Text beyond the field's maximum length
// is refused; a line break only goes into a multiline field.
std::size_t type_character(display::EditText&, std::size_t caret, char32_t);
std::size_t edit(display::EditText&, std::size_t caret, EditKey);

// The caret's line in the field's own coordinates (twips).
struct CaretLine {
    double x { 0 };
    double top { 0 };
    double bottom { 0 };
};
CaretLine caret_line(display::EditText const&, std::size_t caret, render::DeviceFontMetrics&);

// The caret position nearest to a point in the field's own coordinates (twips).
std::size_t caret_at(display::EditText const&, double x, double y, render::DeviceFontMetrics&);

}
