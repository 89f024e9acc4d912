#pragma once
// TextFormat and TextSpan: text with its character and paragraph formatting, as an edit field
// holds it after its plain or HTML text was set. Lengths are in twips.

#include "flash/swf/geometry.h"
#include "flash/swf/tags.h"

#include <string>

namespace flash::display {

struct TextFormat {
    std::string font { "Times New Roman" };   // a family name or _sans, _serif, _typewriter
    double size { 240 };
    Rgba color { 0, 0, 0, 255 };
    bool bold { false };
    bool italic { false };
    bool underline { false };
    std::string url;                           // the <a href> around the text
    std::string target;
    // Paragraph formatting: what the first character of a paragraph carries counts for it all.
    swf::TextAlign align { swf::TextAlign::Left };
    double left_margin { 0 };
    double right_margin { 0 };
    double indent { 0 };
    double leading { 0 };

    friend bool operator==(TextFormat const&, TextFormat const&) = default;
};

// A stretch of text in one format; '\n' ends a paragraph.
struct TextSpan {
    std::u32string text;
    TextFormat format;
    friend bool operator==(TextSpan const&, TextSpan const&) = default;
};

}
