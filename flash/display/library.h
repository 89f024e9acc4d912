#pragma once
// Library: every character of a movie by id, built once from the parsed file and never changed.
// Shapes and morphs are prepared, bitmaps decoded (DefineBits with the movie's JPEGTables),
// fonts get their glyphs and code maps, sprites and the root get their timelines. A definition
// that fails to build is a warning; its character then draws nothing.

#include "flash/display/characters.h"
#include "flash/display/timeline.h"
#include "flash/display/warning_log.h"
#include "flash/swf/movie.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace flash::display {

class Library {
public:
    static std::shared_ptr<Library const> create(std::shared_ptr<swf::Movie const>);

    swf::Movie const& movie() const { return *m_movie; }
    // Unique among the libraries of one run of the program, never reused.
    std::uint64_t serial() const { return m_serial; }
    int swf_version() const { return m_movie->header.version; }
    Rect frame_size() const { return m_movie->header.frame_size; }
    double frame_rate() const { return m_movie->header.frame_rate; }
    // The first SetBackgroundColor of the root timeline; white when there is none.
    Rgba background() const { return m_background; }
    std::shared_ptr<Timeline const> const& root_timeline() const { return m_root_timeline; }

    Character const* character(std::uint16_t id) const;
    std::shared_ptr<ShapeDefinition const> shape(std::uint16_t id) const { return get<ShapeDefinition>(id); }
    std::shared_ptr<MorphDefinition const> morph(std::uint16_t id) const { return get<MorphDefinition>(id); }
    std::shared_ptr<BitmapDefinition const> bitmap(std::uint16_t id) const { return get<BitmapDefinition>(id); }
    std::shared_ptr<Font const> font(std::uint16_t id) const { return get<Font>(id); }
    std::shared_ptr<StaticTextDefinition const> static_text(std::uint16_t id) const { return get<StaticTextDefinition>(id); }
    std::shared_ptr<EditTextDefinition const> edit_text(std::uint16_t id) const { return get<EditTextDefinition>(id); }
    std::shared_ptr<ButtonDefinition const> button(std::uint16_t id) const { return get<ButtonDefinition>(id); }
    std::shared_ptr<SpriteDefinition const> sprite(std::uint16_t id) const { return get<SpriteDefinition>(id); }
    std::shared_ptr<SoundDefinition const> sound(std::uint16_t id) const { return get<SoundDefinition>(id); }

    // An embedded font by its name (as text formats name fonts), preferring the given style.
    std::shared_ptr<Font const> font_by_name(std::string_view name, bool bold, bool italic) const;

    // ExportAssets names (linkage names for attachMovie and attachSound). Matched exactly first,
    // then without regard to ASCII case, as scripts before SWF 7 looked names up.
    std::optional<std::uint16_t> exported_id(std::string_view name) const;
    std::string const* export_name(std::uint16_t id) const;

    WarningLog const& warnings() const { return m_warnings; }

private:
    Library() = default;

    template<typename T>
    std::shared_ptr<T const> get(std::uint16_t id) const
    {
        auto const* found = character(id);
        if (!found)
            return nullptr;
        auto const* typed = std::get_if<std::shared_ptr<T const>>(found);
        return typed ? *typed : nullptr;
    }
    void add(std::uint16_t id, Character);

    class Builder;

    std::shared_ptr<swf::Movie const> m_movie;
    std::uint64_t m_serial { 0 };
    Rgba m_background { 255, 255, 255, 255 };
    std::shared_ptr<Timeline const> m_root_timeline;
    std::unordered_map<std::uint16_t, Character> m_characters;
    std::unordered_map<std::string, std::uint16_t> m_exports;
    std::unordered_map<std::uint16_t, std::string> m_export_names;
    WarningLog m_warnings;
};

}
