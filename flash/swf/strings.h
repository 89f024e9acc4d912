#pragma once
// Strings in a SWF file stay bytes in the data model. Their encoding follows from the movie's
// version: up to SWF 5 the ANSI code page of the system that made them (936, GBK, for our
// lessons); from SWF 6 on, UTF-8.

#include <string>
#include <string_view>

namespace flash::swf {

// File bytes → UTF-8. Bytes that do not decode become U+FFFD; UTF-8 from a file is checked,
// never trusted.
std::string decode_string(std::string_view bytes, int swf_version);

// UTF-8 → file bytes. Characters code page 936 lacks become '?'.
std::string encode_string(std::string_view utf8, int swf_version);

}
