#pragma once
// An embedded font made of the glyphs a lesson uses, taken from installed font files, so the
// movies look the same on every machine.

#include "flash/swf/tags.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace content {

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class GlyphSource {
public:
    // Faces in order of preference: each character comes from the first face that has it.
    explicit GlyphSource(std::vector<std::filesystem::path> const& faces);
    ~GlyphSource();
    GlyphSource(GlyphSource const&) = delete;
    GlyphSource& operator=(GlyphSource const&) = delete;

    // A DefineFont3 (EM square 20480) with one glyph per distinct character of `text`, in
    // code order, with advances and bounds for layout. Throws FontError for a character that
    // no face has.
    flash::swf::DefineFont font(std::u16string const& text, std::string name) const;

private:
    struct Faces;
    std::unique_ptr<Faces> m_faces;
};

// The fonts the lessons are drawn with: DejaVu Sans for Latin letters and phonetic symbols,
// WenQuanYi Zen Hei for Chinese.
std::vector<std::filesystem::path> lesson_font_files();

}
