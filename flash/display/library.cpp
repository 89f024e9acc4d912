/*
 * Builds a Library from a parsed movie in passes over its top-level tags. index first records the
 * tags that other definitions refer to; bitmaps and fonts are added next; every tag is then
 * visited for the remaining definitions; and the root timeline is built last. Shapes and morphs
 * get a lookup into the library's bitmaps, and text definitions fetch fonts from the library, so
 * those are added beforehand. Definitions point into the movie through share, which keeps the
 * movie alive for as long as any of them is held.
 */
#include "flash/display/library.h"

#include "flash/display/text_encoding.h"
#include "flash/swf/strings.h"

#include <algorithm>
#include <atomic>

namespace flash::display {

namespace {

// A pointer into the movie that keeps the whole movie alive.
template<typename T>
std::shared_ptr<T const> share(std::shared_ptr<swf::Movie const> const& movie, T const& part)
{
    // The aliasing constructor shares ownership of the whole movie while pointing at a single part
    // of it.
    return std::shared_ptr<T const>(movie, &part);
}

}

class Library::Builder {
public:
    Builder(Library& library, std::shared_ptr<swf::Movie const> const& movie)
        : m_library(library)
        , m_movie(movie)
        , m_version(movie->header.version)
    {
    }

    void build()
    {
        // index runs first, so that DefineBits tags find the JPEGTables and fonts find their
        // DefineFontInfo wherever those tags lie in the file.
        index();
        // Bitmaps and fonts are added before every other definition, so on an id clash they win
        // even when they come later in the file.
        for (auto const& tag : m_movie->tags) {
            if (auto const* jpeg = std::get_if<swf::DefineBitsJpeg>(&tag.body))
                add_bitmap(jpeg->id, render::decode_bitmap(*jpeg, jpeg->version == 1 ? m_jpeg_tables : nullptr));
            else if (auto const* lossless = std::get_if<swf::DefineBitsLossless>(&tag.body))
                add_bitmap(lossless->id, render::decode_bitmap(*lossless));
            else if (auto const* font = std::get_if<swf::DefineFont>(&tag.body))
                add_font(*font);
        }
        // std::visit picks the define overload that matches the body's type, and tags without one
        // fall to the empty template.
        for (auto const& tag : m_movie->tags)
            std::visit([&](auto const& body) { define(body); }, tag.body);
        // The root timeline is built from the same top-level tags after every character has been
        // added.
        m_library.m_root_timeline = Timeline::create(m_movie, m_movie->tags, m_version, m_library.m_warnings);
    }

private:
    void index()
    {
        bool has_background = false;
        for (auto const& tag : m_movie->tags) {
            if (auto const* tables = std::get_if<swf::JpegTables>(&tag.body)) {
                // Only the first JPEGTables counts.
                if (!m_jpeg_tables)
                    m_jpeg_tables = tables;
            } else if (auto const* info = std::get_if<swf::DefineFontInfo>(&tag.body)) {
                // emplace keeps the first info, cxform or sound tag for each id and ignores later
                // ones.
                m_font_infos.emplace(info->font_id, info);
            } else if (auto const* cxform = std::get_if<swf::DefineButtonCxform>(&tag.body)) {
                m_button_cxforms.emplace(cxform->button_id, cxform);
            } else if (auto const* sounds = std::get_if<swf::DefineButtonSound>(&tag.body)) {
                m_button_sounds.emplace(sounds->button_id, sounds);
            } else if (auto const* background = std::get_if<swf::SetBackgroundColor>(&tag.body)) {
                // The first background wins, and it is forced opaque whatever alpha the tag
                // carried.
                if (!has_background) {
                    m_library.m_background = background->color;
                    m_library.m_background.a = 255;
                    has_background = true;
                }
            } else if (auto const* exports = std::get_if<swf::ExportAssets>(&tag.body)) {
                for (auto const& asset : exports->assets) {
                    auto name = swf::decode_string(asset.name, m_version);
                    // Both directions are recorded with emplace: a name exported twice keeps its
                    // first id, and an id exported under two names keeps its first name.
                    m_library.m_exports.emplace(name, asset.id);
                    m_library.m_export_names.emplace(asset.id, std::move(name));
                }
            } else if (std::holds_alternative<swf::ImportAssets>(tag.body)) {
                warn("ImportAssets is left to the player; the imported characters are missing here");
            }
        }
    }

    void warn(std::string message) { m_library.m_warnings.add(std::move(message)); }

    void add(std::uint16_t id, Character character) { m_library.add(id, std::move(character)); }

    void add_bitmap(std::uint16_t id, Result<std::shared_ptr<render::Bitmap const>> decoded)
    {
        auto definition = std::make_shared<BitmapDefinition>();
        definition->id = id;
        // A bitmap that fails to decode is still added with a null bitmap, so its id resolves and
        // the failure appears once as a warning.
        if (decoded.is_error())
            warn("bitmap " + std::to_string(id) + " does not decode: " + decoded.error().to_string());
        else
            definition->bitmap = decoded.release_value();
        add(id, std::shared_ptr<BitmapDefinition const>(std::move(definition)));
    }

    void add_font(swf::DefineFont const& tag)
    {
        auto info = m_font_infos.find(tag.id);
        add(tag.id, Font::create(tag, info == m_font_infos.end() ? nullptr : info->second, m_version, m_library.m_warnings));
    }

    render::BitmapLookup bitmap_lookup() const
    {
        // The lookup reads the library's characters by id at the time it is called. An id that is
        // missing, or that is not a bitmap, yields null.
        return [library = &m_library](std::uint16_t id) -> std::shared_ptr<render::Bitmap const> {
            auto definition = library->bitmap(id);
            return definition ? definition->bitmap : nullptr;
        };
    }

    void define(swf::ShapeDef const& tag)
    {
        auto definition = std::make_shared<ShapeDefinition>();
        definition->id = tag.id;
        definition->bounds = tag.bounds;
        auto prepared = render::prepare_shape(tag, bitmap_lookup());
        // A shape that fails to prepare is still added with its bounds and a null shape.
        if (prepared.is_error())
            warn("shape " + std::to_string(tag.id) + " does not prepare: " + prepared.error().to_string());
        else
            definition->shape = prepared.release_value();
        add(tag.id, std::shared_ptr<ShapeDefinition const>(std::move(definition)));
    }

    void define(swf::MorphShapeDef const& tag)
    {
        auto definition = std::make_shared<MorphDefinition>();
        definition->id = tag.id;
        definition->start_bounds = tag.start_bounds;
        definition->end_bounds = tag.end_bounds;
        auto prepared = render::prepare_morph(tag, bitmap_lookup());
        if (prepared.is_error())
            warn("morph shape " + std::to_string(tag.id) + " does not prepare: " + prepared.error().to_string());
        else
            definition->morph = prepared.release_value();
        add(tag.id, std::shared_ptr<MorphDefinition const>(std::move(definition)));
    }

    void define(swf::DefineText const& tag)
    {
        auto definition = std::make_shared<StaticTextDefinition>();
        definition->id = tag.id;
        definition->bounds = tag.bounds;
        definition->matrix = tag.matrix;
        std::shared_ptr<Font const> font;
        Rgba color;
        double height = 0;
        double x = 0;
        double y = 0;
        // Text records carry state forward: any field a record leaves out keeps the previous
        // record's value, including the font, color, height and position.
        for (auto const& record : tag.records) {
            if (record.font_id) {
                font = m_library.font(*record.font_id);
                if (!font)
                    warn("text " + std::to_string(tag.id) + " uses font " + std::to_string(*record.font_id) + ", which the movie lacks");
            }
            if (record.height)
                height = *record.height;
            if (record.color)
                color = *record.color;
            if (record.x_offset)
                x = *record.x_offset;
            if (record.y_offset)
                y = *record.y_offset;
            // Each record becomes one run with the current font, color, height and baseline y.
            StaticTextDefinition::Run run { font, color, height, y, {} };
            run.glyphs.reserve(record.glyphs.size());
            for (auto const& glyph : record.glyphs) {
                // Glyph positions accumulate advances: with an x_offset of 100 and advances of 50
                // and 60, the glyphs sit at 100 and 150, and the next record starts at 210 unless
                // it sets x.
                run.glyphs.push_back({ glyph.index, x });
                x += glyph.advance;
            }
            definition->runs.push_back(std::move(run));
        }
        add(tag.id, std::shared_ptr<StaticTextDefinition const>(std::move(definition)));
    }

    void define(swf::DefineEditText const& tag)
    {
        auto definition = std::make_shared<EditTextDefinition>();
        definition->id = tag.id;
        // The definition keeps the whole tag, shared with the movie.
        definition->tag = share(m_movie, tag);
        if (tag.font_id) {
            definition->font = m_library.font(*tag.font_id);
            if (!definition->font)
                warn("edit text " + std::to_string(tag.id) + " uses font " + std::to_string(*tag.font_id) + ", which the movie lacks");
        }
        if (tag.initial_text)
            definition->initial_text = swf::decode_string(*tag.initial_text, m_version);
        definition->variable_name = swf::decode_string(tag.variable_name, m_version);
        add(tag.id, std::shared_ptr<EditTextDefinition const>(std::move(definition)));
    }

    void define(swf::DefineButton const& tag)
    {
        auto definition = std::make_shared<ButtonDefinition>();
        definition->id = tag.id;
        definition->tag = share(m_movie, tag);
        // The cxform and sound tags collected by index attach to the button of the same id.
        if (auto found = m_button_cxforms.find(tag.id); found != m_button_cxforms.end())
            definition->legacy_color_transform = found->second->color_transform;
        if (auto found = m_button_sounds.find(tag.id); found != m_button_sounds.end())
            definition->sounds = share(m_movie, *found->second);
        add(tag.id, std::shared_ptr<ButtonDefinition const>(std::move(definition)));
    }

    void define(swf::DefineSprite const& tag)
    {
        auto definition = std::make_shared<SpriteDefinition>();
        definition->id = tag.id;
        // A sprite's timeline is built from its own nested tags, and its warnings go to the
        // library's log.
        definition->timeline = Timeline::create(m_movie, tag.tags, m_version, m_library.m_warnings);
        add(tag.id, std::shared_ptr<SpriteDefinition const>(std::move(definition)));
    }

    void define(swf::DefineSound const& tag)
    {
        auto definition = std::make_shared<SoundDefinition>();
        definition->id = tag.id;
        definition->tag = share(m_movie, tag);
        add(tag.id, std::shared_ptr<SoundDefinition const>(std::move(definition)));
    }

    // Everything else is a control tag, a tag handled in the passes above, or one the display
    // side has no use for.
    template<typename T>
    void define(T const&)
    {
    }

    Library& m_library;
    std::shared_ptr<swf::Movie const> const& m_movie;
    int m_version;
    swf::JpegTables const* m_jpeg_tables { nullptr };
    std::unordered_map<std::uint16_t, swf::DefineFontInfo const*> m_font_infos;
    std::unordered_map<std::uint16_t, swf::DefineButtonCxform const*> m_button_cxforms;
    std::unordered_map<std::uint16_t, swf::DefineButtonSound const*> m_button_sounds;
};

std::shared_ptr<Library const> Library::create(std::shared_ptr<swf::Movie const> movie)
{
    // The counter is shared by every call and is atomic, so libraries created on different threads
    // still get distinct serials, starting at 1.
    static std::atomic<std::uint64_t> next_serial { 1 };
    std::shared_ptr<Library> library(new Library);
    library->m_serial = next_serial++;
    library->m_movie = std::move(movie);
    // Builder keeps a reference to library->m_movie, so the movie has to be stored before the
    // build runs.
    Builder(*library, library->m_movie).build();
    return library;
}

void Library::add(std::uint16_t id, Character character)
{
    // emplace fails on an id that is already present, so the first definition stays and the later
    // one is dropped.
    if (!m_characters.emplace(id, std::move(character)).second)
        m_warnings.add("character " + std::to_string(id) + " is defined twice; the first definition counts");
}

Character const* Library::character(std::uint16_t id) const
{
    auto found = m_characters.find(id);
    return found == m_characters.end() ? nullptr : &found->second;
}

std::shared_ptr<Font const> Library::font_by_name(std::string_view name, bool bold, bool italic) const
{
    // Only fonts with outlines whose names match without regard to ASCII case are considered.
    auto wanted = fold_ascii_case(name);
    std::shared_ptr<Font const> best;
    int best_score = -1;
    for (auto const& [id, character] : m_characters) {
        auto const* font = std::get_if<std::shared_ptr<Font const>>(&character);
        if (!font || !(*font)->has_glyphs() || fold_ascii_case((*font)->name()) != wanted)
            continue;
        // A matching bold flag scores 2 and a matching italic flag scores 1, so a font that
        // matches bold only beats one that matches italic only. Any match scores at least 0, so
        // the first match always replaces the null start.
        int score = ((*font)->bold() == bold ? 2 : 0) + ((*font)->italic() == italic ? 1 : 0);
        // Ids break ties so that the choice does not depend on the map's order.
        if (score > best_score || (score == best_score && (*font)->id() < best->id())) {
            best = *font;
            best_score = score;
        }
    }
    return best;
}

std::optional<std::uint16_t> Library::exported_id(std::string_view name) const
{
    // The exact name is tried first with one hash lookup.
    if (auto found = m_exports.find(std::string(name)); found != m_exports.end())
        return found->second;
    auto wanted = fold_ascii_case(name);
    std::optional<std::uint16_t> result;
    for (auto const& [export_name, id] : m_exports) {
        // The case-insensitive fallback scans every export, and among several matches the smallest
        // id wins whatever the map's order.
        if (fold_ascii_case(export_name) == wanted && (!result || id < *result))
            result = id;
    }
    return result;
}

std::string const* Library::export_name(std::uint16_t id) const
{
    auto found = m_export_names.find(id);
    return found == m_export_names.end() ? nullptr : &found->second;
}

}
