#pragma once
// Font: an embedded font as text draws and measures it. Glyph outlines are prepared once; the
// code table (from DefineFont2/3, or the DefineFontInfo that completes a DefineFont) becomes a
// map from Unicode code points to glyph indices.

#include "flash/display/warning_log.h"
#include "flash/render/prepared_shape.h"
#include "flash/swf/tags.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace flash::display {

class Font {
public:
    // `info` is the DefineFontInfo that names a DefineFont's glyphs, if the movie has one.
    static std::shared_ptr<Font const> create(swf::DefineFont const&, swf::DefineFontInfo const* info, int swf_version,
                                              WarningLog&);

    std::uint16_t id() const { return m_id; }
    std::string const& name() const { return m_name; }   // UTF-8, may be empty
    bool bold() const { return m_bold; }
    bool italic() const { return m_italic; }

    // Glyph coordinates are in font units, em_square() of them to the EM: 1024, or 20480 for
    // DefineFont3.
    double em_square() const { return m_em_square; }
    std::size_t glyph_count() const { return m_glyphs.size(); }
    // A font without outlines names a desktop font; its text draws as device text.
    bool has_glyphs() const { return !m_glyphs.empty(); }
    // Null for an index past the end or a glyph that failed to prepare (it draws nothing).
    render::PreparedShape const* glyph(std::uint32_t index) const;
    std::optional<std::uint32_t> glyph_index(char32_t) const;
    // The character a glyph stands for, or 0 when the code table does not say.
    char32_t code_point(std::uint32_t index) const;

    // Metrics from the font's layout, in font units. Without a layout, advances come from the
    // glyph's width and ascent/descent from the EM square.
    bool has_layout() const { return m_has_layout; }
    double advance(std::uint32_t index) const;
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }
    double leading() const { return m_leading; }
    double kerning(char32_t left, char32_t right) const;

private:
    Font() = default;

    std::uint16_t m_id { 0 };
    std::string m_name;
    bool m_bold { false };
    bool m_italic { false };
    double m_em_square { 1024 };
    std::vector<std::shared_ptr<render::PreparedShape const>> m_glyphs;
    std::vector<char32_t> m_codes;
    std::unordered_map<char32_t, std::uint32_t> m_glyph_of_code;
    bool m_has_layout { false };
    std::vector<double> m_advances;
    double m_ascent { 0 };
    double m_descent { 0 };
    double m_leading { 0 };
    std::map<std::pair<char32_t, char32_t>, double> m_kerning;
};

}
