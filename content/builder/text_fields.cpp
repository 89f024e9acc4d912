/*
 * Builds read-only, unselectable text fields that use the embedded font's outlines, with pixel
 * sizes converted to twips. It also turns a word's spelling into HTML in which the bracketed
 * letters are wrapped in a font tag of the highlight colour.
 */
#include "content/builder/text_fields.h"

#include "content/builder/art.h"

#include <cmath>
#include <cstdio>

namespace content {

namespace swf = flash::swf;

namespace {

flash::Twips twips(double pixels)
{
    // There are 20 twips to a pixel, rounded to the nearest: 10.5 px gives 210 twips.
    return flash::Twips(static_cast<std::int32_t>(std::lround(pixels * 20)));
}

std::string escaped(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return std::string(1, c);
    }
}

}

swf::DefineEditText text_field(std::string text, double width, double height, TextStyle const& style, std::uint16_t font_id)
{
    swf::DefineEditText field;
    field.bounds = { twips(0), twips(width), twips(0), twips(height) };
    field.word_wrap = style.wrap;
    field.multiline = style.wrap;
    field.read_only = true;
    field.no_select = true;
    field.html = style.html;
    field.use_outlines = true;
    field.font_id = font_id;
    field.font_height = static_cast<std::uint16_t>(std::lround(style.size * 20));
    field.color = style.color;
    // The leading is 30 % of the font size, so a 14 px style gives lround(14 × 0.3 × 20) = 84
    // twips.
    field.layout = swf::DefineEditText::Layout { style.align, 0, 0, 0, static_cast<std::int16_t>(std::lround(style.size * 0.3 * 20)) };
    field.initial_text = std::move(text);
    return field;
}

std::string highlighted_spelling(Word const& word)
{
    // "#RRGGBB" is seven characters plus the terminator, so eight bytes hold it exactly.
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", palette::highlight.r, palette::highlight.g, palette::highlight.b);
    std::string html;
    // Brackets are not checked for pairing here. "sh[ee]p" becomes sh, the font tag, ee, the
    // closing tag, then p; &, < and > are escaped so the spelling cannot open tags of its own.
    for (char c : word.spelling) {
        if (c == '[')
            html += std::string("<font color=\"") + colour + "\">";
        else if (c == ']')
            html += "</font>";
        else
            html += escaped(c);
    }
    return html;
}

}
