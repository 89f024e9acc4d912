#pragma once
// Lays out formatted text in an edit field's box the way the historic player did: a 2-pixel
// gutter on every side, paragraph margins and first-line indent, lines as tall as their tallest
// run plus the paragraph's leading, left/right/centre/justified alignment, word wrap at spaces
// and between CJK characters. Embedded fonts measure with their advances; device fonts through
// the backend's DeviceFontMetrics, so layout and drawing agree.

#include "flash/display/font.h"
#include "flash/display/text_format.h"
#include "flash/render/canvas.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace flash::display {

// The gutter between a field's border and its text.
inline constexpr double text_gutter_twips = 40;

struct LayoutOptions {
    double width { 0 };         // the field's width, gutters included (twips)
    bool word_wrap { false };
    bool password { false };
};

// Which embedded font sets a format; null means a device font.
using EmbeddedFontLookup = std::function<std::shared_ptr<Font const>(TextFormat const&)>;

// One stretch of a line in one format. Positions are relative to the field's top-left corner.
struct TextFragment {
    TextFormat const* format { nullptr };        // points into the spans laid out
    std::shared_ptr<Font const> font;            // null: device text
    std::u32string text;
    double x { 0 };
    double width { 0 };
    struct Glyph {
        std::uint32_t index { 0 };
        double x { 0 };
    };
    std::vector<Glyph> glyphs;                   // embedded fonts only; characters without a glyph are left out
};

struct TextLine {
    double baseline { 0 };
    double ascent { 0 };
    double descent { 0 };
    double width { 0 };                          // without trailing spaces
    std::vector<TextFragment> fragments;
};

struct TextLayout {
    std::vector<TextLine> lines;
    double text_width { 0 };                     // widest line with its margins, gutters excluded
    double text_height { 0 };                    // top of the first line to the bottom of the last
};

// The spans must outlive the layout (fragments point at their formats).
TextLayout lay_out_text(std::span<TextSpan const>, LayoutOptions const&, EmbeddedFontLookup const&,
                        render::DeviceFontMetrics&);

}
