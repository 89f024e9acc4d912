#pragma once
// Text on the lesson pages: read-only fields drawn with the lesson's embedded font.

#include "content/builder/lesson_source.h"
#include "flash/swf/tags.h"

#include <string>

namespace content {

struct TextStyle {
    double size { 14 };   // pixels
    flash::Rgba color;
    flash::swf::TextAlign align { flash::swf::TextAlign::Left };
    bool wrap { false };
    bool html { false };
};

// A field of width × height pixels whose top-left corner is its origin.
flash::swf::DefineEditText text_field(std::string text, double width, double height, TextStyle const&, std::uint16_t font_id);

// HTML text of a word's spelling with the bracketed letters in the highlight colour.
std::string highlighted_spelling(Word const&);

}
