#pragma once
// Text as the display side handles it: UTF-8 everywhere (file strings are decoded with
// swf::decode_string), UTF-32 where layout needs code points, and the code points of the
// character codes in old fonts.

#include <cstdint>
#include <string>
#include <string_view>

namespace flash::display {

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
