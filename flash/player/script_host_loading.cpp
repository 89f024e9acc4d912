// ScriptHost: loadMovie, loadMovieNum and unloadMovie, for movie files in the playing movie's
// folder or below it. A loaded movie brings its own library and timeline and plays at the
// player's frame rate; one file read once serves every clip it is loaded into. Into _level0 it
// replaces the whole movie, which the player does after the frame.

#include "flash/player/script_host.h"

#include "flash/player/asset_import.h"

namespace flash::player {

namespace {

// Levels a script may load into: _level0 to _level1023.
constexpr int max_level = 1023;
// Different movie files one session may load.
constexpr std::size_t max_loaded_files = 32;

}

// The clip a load goes into, and its level when it is a level's root (a level's root stands for
// its level); a free level has no clip yet.
std::optional<ScriptHost::PendingLoad> ScriptHost::load_target(avm1::MovieTarget const& target)
{
    if (target.clip) {
        auto* found = clip(target.clip);
        if (!found)
            return std::nullopt;
        return PendingLoad { found->id(), found->parent() ? -1 : level_number(target.clip), nullptr };
    }
    if (target.level < 0 || target.level > max_level)
        return std::nullopt;
    auto* existing = m_stage.level(target.level);
    return PendingLoad { existing ? existing->id() : 0, target.level, nullptr };
}

std::optional<std::pair<LoadedMovie, std::size_t>> ScriptHost::read_movie(std::filesystem::path const& path)
{
    auto fail = [&](Error const& error) {
        if (m_context.warn)
            m_context.warn("a script loaded " + path.filename().string() + ", which does not play: " + error.to_string());
        return std::nullopt;
    };
    auto bytes = read_file(path);
    if (bytes.is_error())
        return fail(bytes.error());
    auto loaded = player::load_movie(bytes.value(), m_context.folder);
    if (loaded.is_error())
        return fail(loaded.error());
    for (auto const& warning : loaded.value().warnings) {
        if (m_context.warn)
            m_context.warn(warning);
    }
    return std::pair { std::move(loaded.value()), bytes.value().size() };
}

std::shared_ptr<display::Library const> ScriptHost::loaded_library(std::filesystem::path const& path)
{
    if (auto found = m_loaded_libraries.find(path); found != m_loaded_libraries.end())
        return found->second;
    if (m_loaded_libraries.size() >= max_loaded_files) {
        warn_once("scripts loaded " + std::to_string(max_loaded_files) + " different movies; no more are loaded");
        return nullptr;
    }
    auto movie = read_movie(path);
    if (!movie)
        return nullptr;
    auto library = display::Library::create(movie->first.movie);
    for (auto const& warning : library->warnings().messages()) {
        if (m_context.warn)
            m_context.warn(warning);
    }
    m_loaded_libraries.emplace(path, library);
    return library;
}

void ScriptHost::load_movie(avm1::MovieTarget target, std::string_view url, avm1::HttpMethod)
{
    auto path = import_path(m_context.folder, std::string(url));
    if (path.empty()) {
        refuse("loadMovie");
        return;
    }
    auto load = load_target(target);
    if (!load)
        return;
    if (load->level == 0) {
        if (auto movie = read_movie(path); movie && m_context.replace_movie)
            m_context.replace_movie(std::move(movie->first), movie->second);
        return;
    }
    load->library = loaded_library(path);
    if (load->library)
        m_pending_loads.push_back(std::move(*load));
}

void ScriptHost::unload_movie(avm1::MovieTarget target)
{
    if (auto unload = load_target(target))
        m_pending_loads.push_back(std::move(*unload));
}

void ScriptHost::apply_loads()
{
    auto loads = std::move(m_pending_loads);
    m_pending_loads.clear();
    for (auto& load : loads) {
        if (load.level > 0) {
            if (load.library)
                m_stage.load_level(load.level, std::move(load.library));
            else
                m_stage.unload_level(load.level);
            continue;
        }
        auto* target = clip({ load.clip });
        if (!target)
            continue;
        if (load.library) {
            auto timeline = load.library->root_timeline();
            target->load(std::move(load.library), std::move(timeline));
        } else {
            target->load(target->shared_library(), display::Timeline::empty());
        }
        // The clip's script object starts afresh, as a new clip's does.
        m_stage_host.object_removed(*target);
    }
}

}
