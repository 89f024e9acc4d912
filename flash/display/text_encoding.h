#pragma once
// Strings from the file become UTF-8 here: SWF 6 and later store UTF-8, older movies store the
// ANSI code page of the machine that made them (936 for our lessons). Layout works on code
// points, so the UTF-8/UTF-32 conversions live here too.

#include <cstdint>
#include <string>
#include <string_view>

namespace flash::display {

// The file's bytes as UTF-8; bytes that do not decode become U+FFFD.
std::string decode_file_string(std::string_view bytes, int swf_version);

// A font code of a SWF 5 font (one byte, or a lead and trail byte as a 16-bit value) as the
// code point it stands for; 0 when it does not decode.
char32_t decode_ansi_code(std::uint16_t code);

// Names that the historic player matched without regard to case (labels, linkage names)
// fold only ASCII letters.
std::string fold_ascii_case(std::string_view);

std::u32string utf8_to_utf32(std::string_view utf8);
std::string utf32_to_utf8(std::u32string_view text);
void append_utf8(std::string& out, char32_t code_point);

}
