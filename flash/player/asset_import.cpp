/*
 * Resolves ImportAssets tags by copying the named characters out of movies beside the importing
 * one. resolve_imports runs an Importer, whose resolve replaces each ImportAssets tag, in its
 * place, with the tags it brings in. read_source checks the path, limits and import chain, parses
 * the file and resolves that movie's own imports first. bring_in maps exported names to
 * definitions, walks their references breadth first with ReferenceWalker to pull in every part,
 * gives parts free ids from IdPool, and rewrites every id before appending. Each refused or failed
 * import adds a warning and brings nothing.
 */
#include "flash/player/asset_import.h"

#include "flash/player/movie_loader.h"
#include "flash/swf/strings.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <unordered_map>

namespace flash::player {

namespace {

// What a reference field holds when it names no character.
enum class Absent : std::uint16_t { Zero = 0, NoBitmap = 0xFFFF };

// Calls `visit(id_field, absent)` for every field of a tag body that names another character.
// Works on const and mutable bodies alike, so one list serves finding and renumbering.
template<typename Visit>
struct ReferenceWalker {
    // A reference to the callable, so state it captures (the renumber map, the queue) is shared
    // across the whole walk.
    Visit& visit;

    template<typename Fill>
    void fill(Fill& style)
    {
        // Only bitmap fills name a character; a fill with no bitmap holds 0xFFFF instead of 0.
        if (style.is_bitmap())
            visit(style.bitmap_id, Absent::NoBitmap);
    }

    template<typename Line>
    void line(Line& style)
    {
        // A line style's fill is optional and is walked only when present.
        if (style.fill)
            fill(*style.fill);
    }

    template<typename Tags>
    void control_tags(Tags& tags)
    {
        for (auto& tag : tags)
            std::visit([&](auto& body) { control(body); }, tag.body);
    }

    // Called with every control-tag body. Only PlaceObject with a character id and StartSound name
    // a character; every other type is skipped at compile time.
    template<typename Place>
    void control(Place& body)
    {
        using T = std::remove_const_t<Place>;
        if constexpr (std::is_same_v<T, swf::PlaceObject>) {
            if (body.character_id)
                visit(*body.character_id, Absent::Zero);
        } else if constexpr (std::is_same_v<T, swf::StartSound>) {
            visit(body.sound_id, Absent::Zero);
        }
    }

    template<typename Body>
    void operator()(Body& body)
    {
        using T = std::remove_const_t<Body>;
        if constexpr (std::is_same_v<T, swf::ShapeDef>) {
            for (auto& style : body.fills)
                fill(style);
            for (auto& style : body.lines)
                line(style);
            // Style-change records can carry whole new style arrays, and their bitmap fills are
            // references too.
            for (auto& record : body.records) {
                if (auto* change = std::get_if<swf::StyleChange>(&record); change && change->new_styles) {
                    for (auto& style : change->new_styles->fills)
                        fill(style);
                    for (auto& style : change->new_styles->lines)
                        line(style);
                }
            }
        } else if constexpr (std::is_same_v<T, swf::MorphShapeDef>) {
            // Morph styles have a start and an end, and each end can name its own bitmap.
            for (auto& style : body.fills) {
                fill(style.start);
                fill(style.end);
            }
            for (auto& style : body.lines) {
                line(style.start);
                line(style.end);
            }
        } else if constexpr (std::is_same_v<T, swf::DefineText>) {
            for (auto& record : body.records) {
                if (record.font_id)
                    visit(*record.font_id, Absent::Zero);
            }
        } else if constexpr (std::is_same_v<T, swf::DefineEditText>) {
            if (body.font_id)
                visit(*body.font_id, Absent::Zero);
        } else if constexpr (std::is_same_v<T, swf::DefineButton>) {
            for (auto& record : body.records)
                visit(record.character_id, Absent::Zero);
        } else if constexpr (std::is_same_v<T, swf::DefineButtonSound>) {
            for (auto& entry : body.sounds)
                visit(entry.sound_id, Absent::Zero);
        } else if constexpr (std::is_same_v<T, swf::DefineSprite>) {
            // Characters placed inside a sprite become parts of the sprite, so they are imported
            // with it.
            control_tags(body.tags);
        }
    }
};

template<typename Body, typename Visit>
void for_each_reference(Body& body, Visit visit)
{
    // The walker holds a reference to this by-value copy of `visit`; lambdas that capture by
    // reference still update the caller's state.
    std::visit(ReferenceWalker<Visit> { visit }, body);
}

// The character a definition tag defines.
std::optional<std::uint16_t> defined_id(swf::TagBody const& body)
{
    // Only character definitions yield an id. Helper tags such as DefineFontInfo yield nothing
    // here and are found through owner_field.
    return std::visit([](auto const& tag) -> std::optional<std::uint16_t> {
        using T = std::decay_t<decltype(tag)>;
        if constexpr (std::is_same_v<T, swf::ShapeDef> || std::is_same_v<T, swf::MorphShapeDef>
                      || std::is_same_v<T, swf::DefineBitsJpeg> || std::is_same_v<T, swf::DefineBitsLossless>
                      || std::is_same_v<T, swf::DefineFont> || std::is_same_v<T, swf::DefineText>
                      || std::is_same_v<T, swf::DefineEditText> || std::is_same_v<T, swf::DefineButton>
                      || std::is_same_v<T, swf::DefineSprite> || std::is_same_v<T, swf::DefineSound>)
            return tag.id;
        else
            return std::nullopt;
    }, body);
}

// The field of a tag that belongs to another character's definition (font information, button
// colours and sounds, scaling grids, init actions): copied along with that character.
template<typename Body>
auto owner_field(Body& body)
{
    using Field = std::conditional_t<std::is_const_v<Body>, std::uint16_t const*, std::uint16_t*>;
    // The result is a pointer, so bring_in can read the owner and also rewrite it. Its constness
    // follows Body, and tags owned by no character get nullptr.
    return std::visit([](auto& tag) -> Field {
        using T = std::remove_cvref_t<decltype(tag)>;
        if constexpr (std::is_same_v<T, swf::DefineFontInfo> || std::is_same_v<T, swf::DefineFontAlignZones>
                      || std::is_same_v<T, swf::DefineFontName>)
            return &tag.font_id;
        else if constexpr (std::is_same_v<T, swf::DefineButtonCxform> || std::is_same_v<T, swf::DefineButtonSound>)
            return &tag.button_id;
        else if constexpr (std::is_same_v<T, swf::DefineScalingGrid>)
            return &tag.character_id;
        else if constexpr (std::is_same_v<T, swf::CsmTextSettings>)
            return &tag.text_id;
        else if constexpr (std::is_same_v<T, swf::DoInitAction>)
            return &tag.sprite_id;
        else
            return nullptr;
    }, body);
}

std::optional<std::uint16_t> owner_id(swf::TagBody const& body)
{
    auto const* field = owner_field(body);
    return field ? std::optional<std::uint16_t>(*field) : std::nullopt;
}

bool has_tag(std::vector<swf::Tag> const& tags, auto predicate)
{
    return std::any_of(tags.begin(), tags.end(), [&](swf::Tag const& tag) { return predicate(tag.body); });
}

// Ids the importing movie leaves free, handed out from the top down so that they stay clear of
// what authoring tools number from the bottom up.
class IdPool {
public:
    // Id 0, each id the movie defines and each id it already imports are marked used before
    // anything is handed out.
    explicit IdPool(swf::Movie const& movie)
    {
        m_used[0] = true;
        for (auto const& tag : movie.tags) {
            if (auto id = defined_id(tag.body))
                m_used[*id] = true;
            if (auto const* imports = std::get_if<swf::ImportAssets>(&tag.body)) {
                for (auto const& asset : imports->assets)
                    m_used[asset.id] = true;
            }
        }
    }

    std::optional<std::uint16_t> take()
    {
        // Ids are handed out downward. If 0xFFFE is used and 0xFFFD is free, this returns 0xFFFD
        // and marks it, so the next call skips it. Reaching 0, which is always marked, means the
        // pool is exhausted.
        while (m_next > 0 && m_used[m_next])
            --m_next;
        if (m_next == 0)
            return std::nullopt;
        m_used[m_next] = true;
        return static_cast<std::uint16_t>(m_next);
    }

private:
    std::array<bool, 0x10000> m_used {};
    std::size_t m_next { 0xFFFE };   // 0xFFFF means "no bitmap" in fill styles
};

class Importer {
public:
    Importer(std::vector<std::string>& warnings)
        : m_warnings(warnings)
    {
    }

    void resolve(swf::Movie& movie, std::filesystem::path const& folder, int depth,
                 std::vector<std::filesystem::path> const& chain)
    {
        // A movie with no ImportAssets is left untouched, and no 64K-entry pool is built for it.
        if (!has_tag(movie.tags, [](swf::TagBody const& body) { return std::holds_alternative<swf::ImportAssets>(body); }))
            return;
        IdPool pool(movie);
        // Tags are moved into a new list; each import's tags go where its ImportAssets stood, so
        // they come before later tags that use them.
        std::vector<swf::Tag> result;
        result.reserve(movie.tags.size());
        for (auto& tag : movie.tags) {
            auto* imports = std::get_if<swf::ImportAssets>(&tag.body);
            if (!imports) {
                result.push_back(std::move(tag));
                continue;
            }
            auto source = read_source(*imports, movie.header.version, folder, depth, chain);
            // When the source cannot be read, the ImportAssets tag is dropped and only the warning
            // remains.
            if (source)
                bring_in(*imports, *source, movie, pool, result);
        }
        movie.tags = std::move(result);
    }

private:
    void warn(std::string message) { m_warnings.push_back(std::move(message)); }

    std::optional<swf::Movie> read_source(swf::ImportAssets const& imports, int version, std::filesystem::path const& folder,
                                          int depth, std::vector<std::filesystem::path> const& chain)
    {
        // The URL is decoded with the importing movie's version; import_path returns an empty path
        // for any URL it refuses.
        auto url = swf::decode_string(imports.url, version);
        auto path = import_path(folder, url);
        if (path.empty()) {
            warn("assets from \"" + url + "\" are not imported: only files beside the movie are read");
            return std::nullopt;
        }
        // m_files_read counts over the whole Importer, nested imports included, and grows before
        // the read, so failed reads count too.
        if (depth >= max_import_depth || m_files_read >= max_import_files) {
            warn("assets from \"" + url + "\" are not imported: too many imports");
            return std::nullopt;
        }
        // The chain lists the movies being resolved above this one. A movie that imports itself is
        // caught one level down, once its path is in the chain.
        if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
            warn("assets from \"" + url + "\" are not imported: the movies import each other");
            return std::nullopt;
        }
        ++m_files_read;
        auto bytes = read_file(path);
        if (bytes.is_error()) {
            warn("assets from \"" + url + "\" are not imported: " + bytes.error().to_string());
            return std::nullopt;
        }
        auto parsed = read_playable_movie(bytes.value());
        if (parsed.is_error()) {
            warn("assets from \"" + url + "\" are not imported: " + parsed.error().to_string());
            return std::nullopt;
        }
        auto next_chain = chain;
        next_chain.push_back(path);
        // The source's own imports are resolved first, relative to its folder, so what is copied
        // contains no ImportAssets.
        resolve(parsed.value().movie, path.parent_path(), depth + 1, next_chain);
        return std::move(parsed.value().movie);
    }

    // Appends to `out` the imported definitions, in the source's order so that every part comes
    // before what uses it.
    void bring_in(swf::ImportAssets const& imports, swf::Movie& source, swf::Movie const& movie, IdPool& pool,
                  std::vector<swf::Tag>& out)
    {
        // emplace keeps the first definition of an id and the first export of a name.
        std::unordered_map<std::uint16_t, std::size_t> definitions;
        std::unordered_map<std::string, std::uint16_t> exports;
        int const source_version = source.header.version;
        for (std::size_t i = 0; i < source.tags.size(); ++i) {
            auto const& body = source.tags[i].body;
            if (auto id = defined_id(body))
                definitions.emplace(*id, i);
            if (auto const* exported = std::get_if<swf::ExportAssets>(&body)) {
                for (auto const& asset : exported->assets)
                    exports.emplace(swf::decode_string(asset.name, source_version), asset.id);
            }
        }

        // Source id → id in the importing movie: the exported characters first, then their parts.
        std::unordered_map<std::uint16_t, std::uint16_t> renumbered;
        std::deque<std::uint16_t> pending;
        for (auto const& asset : imports.assets) {
            auto name = swf::decode_string(asset.name, movie.header.version);
            auto found = exports.find(name);
            // Warns when the name is not exported, or when the export names an id the source never
            // defines.
            if (found == exports.end() || !definitions.contains(found->second)) {
                warn("the imported movie exports no \"" + name + "\"");
                continue;
            }
            // Exported characters take the ids the ImportAssets gives them. A second asset naming
            // the same source character adds no mapping.
            if (renumbered.emplace(found->second, asset.id).second)
                pending.push_back(found->second);
        }
        // A referenced id that the source defines and that is still unmapped takes a fresh id and
        // is queued. Ids with no definition, or met after the pool runs dry, stay unmapped and are
        // renumbered to absent below.
        auto needs = [&](std::uint16_t& id, Absent) {
            if (!definitions.contains(id) || renumbered.contains(id))
                return;
            auto fresh = pool.take();
            if (!fresh)
                return;
            renumbered.emplace(id, *fresh);
            pending.push_back(id);
        };
        while (!pending.empty()) {
            auto id = pending.front();
            pending.pop_front();
            // A definition's own references and those of tags it owns are followed. For example,
            // DefineButtonSound names sounds that belong to its button.
            for_each_reference(source.tags[definitions.at(id)].body, needs);
            for (auto& tag : source.tags) {
                if (owner_id(tag.body) == id)
                    for_each_reference(tag.body, needs);
            }
        }
        if (renumbered.empty())
            return;

        // Version-1 JPEG definitions rely on the movie-wide JpegTables tag rather than their own
        // tables.
        bool const needs_jpeg_tables = std::any_of(renumbered.begin(), renumbered.end(), [&](auto const& entry) {
            auto const* jpeg = std::get_if<swf::DefineBitsJpeg>(&source.tags[definitions.at(entry.first)].body);
            return jpeg && jpeg->version == 1;
        });
        // Tables may already exist in the importing movie or may have come from an earlier import
        // into `out`.
        bool const has_tables = has_tag(movie.tags, [](swf::TagBody const& body) { return std::holds_alternative<swf::JpegTables>(body); })
            || has_tag(out, [](swf::TagBody const& body) { return std::holds_alternative<swf::JpegTables>(body); });

        // Mapped ids are replaced. Unmapped ones become the field's absent value (0, or 0xFFFF for
        // bitmap fills), so copied tags never point at the importing movie's own characters.
        auto renumber = [&](std::uint16_t& id, Absent absent) {
            auto found = renumbered.find(id);
            if (found != renumbered.end())
                id = found->second;
            else if (id != static_cast<std::uint16_t>(absent))
                id = static_cast<std::uint16_t>(absent);
        };
        for (auto& tag : source.tags) {
            auto& body = tag.body;
            if (std::holds_alternative<swf::JpegTables>(body)) {
                // The source tables are copied only when an imported JPEG needs them and the
                // importing movie has none; otherwise they are dropped, with a warning if they
                // were needed.
                if (needs_jpeg_tables && has_tables)
                    warn("an imported JPEG image needs its own movie's tables; it may not show");
                else if (needs_jpeg_tables)
                    out.push_back(std::move(tag));
                continue;
            }
            auto defined = defined_id(body);
            auto* owner = owner_field(body);
            // Only definitions that were mapped, and tags owned by them, are copied. Exports,
            // control tags and unused definitions are left behind.
            bool const copied = (defined && renumbered.contains(*defined)) || (owner && renumbered.contains(*owner));
            if (!copied)
                continue;
            for_each_reference(body, renumber);
            if (owner)
                *owner = renumbered.at(*owner);
            std::visit([&](auto& definition) {
                // The requires-expression compiles this only for body types with an id member, and
                // the id changes only for tags that define a character.
                if constexpr (requires { definition.id; }) {
                    if (defined)
                        definition.id = renumbered.at(*defined);
                }
            }, body);
            out.push_back(std::move(tag));
        }
    }

    std::vector<std::string>& m_warnings;
    int m_files_read { 0 };
};

}

std::filesystem::path import_path(std::filesystem::path const& folder, std::string const& url)
{
    if (folder.empty() || url.empty())
        return {};
    std::string relative = url;
    // file: URLs, other schemes and backslashes are refused outright, so only plain relative paths
    // go on.
    if (relative.starts_with("file:"))
        return {};
    if (relative.find("://") != std::string::npos || relative.find('\\') != std::string::npos)
        return {};
    std::filesystem::path path(relative);
    // Absolute paths and rooted ones, such as a drive letter, are refused.
    if (path.is_absolute() || path.has_root_name())
        return {};
    for (auto const& part : path) {
        // Any ".." component is refused, even one that would stay inside the folder.
        if (part == "..")
            return {};
    }
    std::error_code error;
    // weakly_canonical resolves symbolic links in the part of the path that exists.
    auto base = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return {};
    auto full = std::filesystem::weakly_canonical(base / path, error);
    if (error)
        return {};
    // A symbolic link may still lead out of the folder.
    auto [base_end, full_it] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (base_end != base.end())
        return {};
    return full;
}

void resolve_imports(swf::Movie& movie, std::filesystem::path const& folder, std::vector<std::string>& warnings)
{
    // The top-level movie starts at depth 0 with an empty chain; its own path is never in that
    // chain.
    Importer(warnings).resolve(movie, folder, 0, {});
}

}
