#pragma once
// The HTML subset of text fields: <p align>, <br>, <font face size color>, <b>, <i>, <u>,
// <a href target>, and <textformat leftmargin rightmargin indent leading>, with the usual
// character entities. Unknown tags are dropped and their text kept, as the historic player did;
// a tag left open ends with the text.

#include "flash/display/text_format.h"

#include <string_view>
#include <vector>

namespace flash::display {

std::vector<TextSpan> parse_html(std::string_view html, TextFormat const& base);

// Plain text of spans, paragraphs separated by '\r' as scripts read TextField.text.
std::u32string plain_text(std::vector<TextSpan> const&);

}
