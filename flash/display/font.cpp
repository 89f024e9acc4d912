/*
 * Builds an immutable Font from a DefineFont tag and, when one is given, the DefineFontInfo that
 * supplies its name, style and code table, then answers the glyph, code point and metric queries
 * that text drawing and measuring make. Font::create fills every member once and the accessors
 * only read them. A glyph index ties the members together: index i names the prepared outline
 * m_glyphs[i], the code m_codes[i] and the advance m_advances[i], while m_glyph_of_code maps a
 * code point back to i.
 */
#include "flash/display/font.h"

#include "flash/display/text_encoding.h"
#include "flash/swf/strings.h"

namespace flash::display {

namespace {

// Before SWF 6 a code is a character of the ANSI code page; from 6 on it is UCS-2.
char32_t code_to_unicode(std::uint16_t code, int swf_version)
{
    // Versions 6 and later pass the 16-bit code through unchanged, and earlier versions map it
    // through decode_ansi_code, so the same stored code can give different code points in a
    // version 5 movie and a version 6 movie.
    return swf_version >= 6 ? char32_t(code) : decode_ansi_code(code);
}

// Cuts the raw name at its first NUL and decodes the rest by the movie's version. When there is no
// NUL, find gives npos and substr keeps the whole string.
std::string font_name(std::string const& bytes, int swf_version)
{
    // Some authoring tools store the terminating NUL inside the name.
    auto end = bytes.find('\0');
    return swf::decode_string(std::string_view(bytes).substr(0, end), swf_version);
}

}

std::shared_ptr<Font const> Font::create(swf::DefineFont const& tag, swf::DefineFontInfo const* info, int swf_version,
                                         WarningLog& warnings)
{
    // Built with new rather than make_shared because the constructor is private.
    std::shared_ptr<Font> font(new Font);
    font->m_id = tag.id;
    // Version 3 tags store outlines at twenty times the resolution, with 20480 units to the EM
    // instead of 1024.
    font->m_em_square = tag.version >= 3 ? 20480 : 1024;
    // When a DefineFontInfo is present, its name and style flags replace the tag's own.
    font->m_name = font_name(info ? info->name : tag.name, swf_version);
    font->m_bold = info ? info->bold : tag.bold;
    font->m_italic = info ? info->italic : tag.italic;

    font->m_glyphs.reserve(tag.glyphs.size());
    int failed = 0;
    for (auto const& outline : tag.glyphs) {
        auto prepared = render::prepare_glyph(outline);
        if (prepared.is_error())
            ++failed;
        // A glyph that fails to prepare still takes its slot as null, so later indices keep lining
        // up with the code table and the advances. The failures are counted and reported as one
        // warning per font.
        font->m_glyphs.push_back(prepared.is_error() ? nullptr : prepared.release_value());
    }
    if (failed > 0)
        warnings.add("font " + std::to_string(tag.id) + ": " + std::to_string(failed) + " glyphs did not prepare");

    // Codes come from the same source as the name, so m_codes has one entry per code in that
    // table, and that count need not equal the glyph count.
    auto const& codes = info ? info->codes : tag.codes;
    font->m_codes.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        char32_t code_point = code_to_unicode(codes[i], swf_version);
        font->m_codes.push_back(code_point);
        // Code 0 is kept in m_codes but left out of the reverse map, so glyph_index(0) finds
        // nothing. With duplicate codes, emplace keeps the first index: codes {65, 65} map 'A' to
        // glyph 0.
        if (code_point != 0)
            font->m_glyph_of_code.emplace(code_point, static_cast<std::uint32_t>(i));
    }

    if (tag.layout) {
        font->m_has_layout = true;
        font->m_ascent = tag.layout->ascent;
        font->m_descent = tag.layout->descent;
        font->m_leading = tag.layout->leading;
        font->m_advances.assign(tag.layout->advances.begin(), tag.layout->advances.end());
        // Kerning pairs are keyed by decoded code points, which are the same values that kerning()
        // is called with.
        for (auto const& pair : tag.layout->kerning) {
            font->m_kerning.emplace(std::pair { code_to_unicode(pair.left, swf_version), code_to_unicode(pair.right, swf_version) },
                                    pair.adjustment);
        }
    } else {
        // The usual proportions of a desktop font, for edit text set in a font without a layout.
        font->m_ascent = font->m_em_square * 0.9;
        // With a 1024-unit EM this gives an ascent of 921.6 and a descent of 102.4, while leading
        // stays 0.
        font->m_descent = font->m_em_square * 0.1;
    }
    return font;
}

render::PreparedShape const* Font::glyph(std::uint32_t index) const
{
    return index < m_glyphs.size() ? m_glyphs[index].get() : nullptr;
}

std::optional<std::uint32_t> Font::glyph_index(char32_t code_point) const
{
    auto found = m_glyph_of_code.find(code_point);
    if (found == m_glyph_of_code.end())
        return std::nullopt;
    return found->second;
}

char32_t Font::code_point(std::uint32_t index) const
{
    return index < m_codes.size() ? m_codes[index] : 0;
}

double Font::advance(std::uint32_t index) const
{
    if (index < m_advances.size())
        return m_advances[index];
    // Without a layout advance, the glyph's right edge stands in, and only when its box has
    // positive width. A glyph with no outline or an empty box falls back to half an EM, which is
    // 512 units for a 1024-unit EM.
    if (auto const* shape = glyph(index)) {
        auto box = render::bounds(*shape);
        if (box.x_max > box.x_min)
            return box.x_max.value;
    }
    return m_em_square / 2;
}

double Font::kerning(char32_t left, char32_t right) const
{
    // A font without kerning skips the map lookup, and a pair that is not in the map kerns by 0.
    if (m_kerning.empty())
        return 0;
    auto found = m_kerning.find({ left, right });
    return found == m_kerning.end() ? 0 : found->second;
}

}
