// ScriptHost: sounds of Sound objects, the stage, and the world outside the movie — pages,
// local files, shared objects, trace lines and stopped scripts.

#include "flash/player/script_host.h"

#include "flash/player/asset_import.h"
#include "flash/player/movie_loader.h"

#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace flash::player {

namespace {

// Mixer frames per second; offsets, durations and positions are converted between seconds and
// mixer frames with it.
constexpr double output_rate = audio::limits::output_rate;

// What local files and shared objects may hold: lesson data, never more than this.
constexpr std::size_t max_text_file_bytes = 1u << 20;
// This limit holds for reading and for writing a shared object alike.
constexpr std::size_t max_shared_object_bytes = 100u * 1024;

// The size is checked before anything is read, so an oversized file is never loaded. A missing
// file or a short read gives null, and a file of 0 bytes gives an empty string.
std::optional<std::string> read_text_file(std::filesystem::path const& path, std::size_t limit)
{
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error || size > limit)
        return std::nullopt;
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (static_cast<std::size_t>(stream.gcount()) != text.size())
        return std::nullopt;
    return text;
}

// A name made of letters, digits and a few marks, so that it can be a file name.
std::string file_name_part(std::string_view text)
{
    std::string part;
    for (char c : text) {
        // std::isalnum is given the byte as unsigned char, so bytes above 127 are safe to test;
        // each such byte becomes its own underscore, and "a/b c" becomes "a_b_c".
        bool const plain = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
        part += plain ? c : '_';
    }
    // An empty result, "." or ".." would name the folder itself or its parent, so it is replaced
    // with "_".
    if (part.empty() || part == "." || part == "..")
        part = "_";
    return part.substr(0, 100);
}

}

// ---- Sound ----

void ScriptHost::stop_all_sounds()
{
    // m_sounds keeps its entries here; they are pruned once their channels stop playing, at the
    // next start_sound or take_completed_sounds.
    m_context.mixer.stop_all();
}

void ScriptHost::start_sound(avm1::SoundStart const& start)
{
    // An export name that is unknown, or that has no sound, starts nothing and gives no warning.
    auto id = m_context.library->exported_id(start.export_name);
    auto sound = id ? m_context.sounds.sound(*id) : nullptr;
    if (!sound)
        return;
    swf::SoundInfo info;
    // The offset becomes mixer frames: 1.5 seconds gives 1.5 × output_rate frames. The 4e9 cap
    // keeps the product within the 32-bit field, and zero, negative, NaN and infinite offsets
    // start at the beginning.
    if (start.offset_seconds > 0 && std::isfinite(start.offset_seconds))
        info.in_point = static_cast<std::uint32_t>(std::min(start.offset_seconds * output_rate, 4e9));
    // Loop counts of 0 or 1 keep the default; larger ones are capped at 65535.
    if (start.loops > 1)
        info.loop_count = static_cast<std::uint16_t>(std::min(start.loops, 0xFFFF));
    // The channel is tagged with the owner clip's id, which stop_owner and the owner's sound
    // transform select channels by.
    auto started = m_context.mixer.start_sound(sound, info, { m_context.mixer.position(), start.owner.id });
    if (started.is_error()) {
        if (m_context.warn)
            m_context.warn("a script's sound does not start: " + started.error().to_string());
        return;
    }
    // Finished channels are pruned before the new one is added, so the list holds only channels
    // that are still playing and cannot grow without bound.
    std::erase_if(m_sounds, [&](ScriptSound const& entry) { return !m_context.mixer.playing(entry.channel); });
    m_sounds.push_back({ start.sound, start.owner.id, started.value(), sound });
}

void ScriptHost::stop_sounds(avm1::ClipHandle owner, std::string_view export_name)
{
    // With no export name, every channel of the owner stops, or every channel in the mixer when
    // there is no owner.
    if (export_name.empty()) {
        if (owner)
            m_context.mixer.stop_owner(owner.id);
        else
            m_context.mixer.stop_all();
        return;
    }
    auto id = m_context.library->exported_id(export_name);
    auto sound = id ? m_context.sounds.sound(*id) : nullptr;
    if (!sound)
        return;
    // With no owner, the mixer stops this sound wherever it plays.
    if (!owner) {
        m_context.mixer.stop_sound(*sound);
        return;
    }
    // Only this owner's channels of the sound.
    for (auto const& entry : m_sounds) {
        // Only script-started channels are listed in m_sounds, so channels the owner started some
        // other way are untouched here.
        if (entry.sound == sound && entry.owner == owner.id)
            m_context.mixer.stop(entry.channel);
    }
}

avm1::SoundTransform ScriptHost::sound_transform(avm1::ClipHandle owner)
{
    auto transform = owner ? m_context.mixer.owner_transform(owner.id) : m_context.mixer.master_transform();
    avm1::SoundTransform result;
    // The mixer keeps fractions and scripts see percent: a volume of 0.5 reads as 50.
    result.volume = transform.volume * 100;
    result.left_to_left = transform.left_to_left * 100;
    result.right_to_left = transform.right_to_left * 100;
    result.left_to_right = transform.left_to_right * 100;
    result.right_to_right = transform.right_to_right * 100;
    result.pan = transform.pan();
    return result;
}

void ScriptHost::set_sound_transform(avm1::ClipHandle owner, avm1::SoundTransform const& transform)
{
    // Percent becomes a fraction clamped to ±100: 250 gives 2.5, and NaN or an infinite value
    // gives 0. The pan field is not read; a later read reports pan() of the four channel
    // fractions.
    auto fraction = [](double percent) { return static_cast<float>(std::isfinite(percent) ? std::clamp(percent, -1e4, 1e4) / 100 : 0); };
    audio::SoundTransform mixed;
    mixed.volume = fraction(transform.volume);
    mixed.left_to_left = fraction(transform.left_to_left);
    mixed.right_to_left = fraction(transform.right_to_left);
    mixed.left_to_right = fraction(transform.left_to_right);
    mixed.right_to_right = fraction(transform.right_to_right);
    if (owner)
        m_context.mixer.set_owner_transform(owner.id, mixed);
    else
        m_context.mixer.set_master_transform(mixed);
}

double ScriptHost::sound_duration_ms(avm1::SoundId, std::string_view export_name)
{
    auto id = m_context.library->exported_id(export_name);
    auto sound = id ? m_context.sounds.sound(*id) : nullptr;
    // The duration is the sound's mixer frames × 1000 / output_rate. An unknown name gives 0, and
    // the Sound id plays no part.
    return sound ? static_cast<double>(sound->output_frames()) * 1000 / output_rate : 0;
}

double ScriptHost::sound_position_ms(avm1::SoundId id)
{
    // The search runs from the newest entry, so the latest channel started for a Sound id gives
    // the position; with no entry, as after its channel was pruned, the result is 0.
    for (auto entry = m_sounds.rbegin(); entry != m_sounds.rend(); ++entry) {
        if (entry->id == id)
            return static_cast<double>(m_context.mixer.sound_position(entry->channel)) * 1000 / output_rate;
    }
    return 0;
}

bool ScriptHost::load_sound(avm1::SoundId, std::string_view, bool)
{
    refuse("Sound.loadSound");
    return false;
}

std::vector<avm1::SoundId> ScriptHost::take_completed_sounds()
{
    std::vector<avm1::SoundId> completed;
    // Completions are matched before the pruning below, which would otherwise remove the finished
    // channels first. Completions of channels not in m_sounds are skipped.
    for (auto const& completion : m_context.mixer.take_completions()) {
        for (auto const& entry : m_sounds) {
            if (entry.channel == completion.channel)
                completed.push_back(entry.id);
        }
    }
    std::erase_if(m_sounds, [&](ScriptSound const& entry) { return !m_context.mixer.playing(entry.channel); });
    return completed;
}

// ---- The stage ----

avm1::Point ScriptHost::stage_size()
{
    auto const frame = m_context.library->frame_size();
    // The frame size is in twips, at 20 to the pixel.
    return { frame.width().value / 20.0, frame.height().value / 20.0 };
}

std::string ScriptHost::stage_scale_mode() { return m_scale_mode_name; }

// The match ignores case, and the name is kept as the script spelled it, so "noScale" reads back
// as "noScale". An unknown name changes nothing.
void ScriptHost::set_stage_scale_mode(std::string_view mode)
{
    std::string lower(mode);
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::pair<char const*, ScaleMode> modes[] = {
        { "showall", ScaleMode::ShowAll }, { "noborder", ScaleMode::NoBorder }, { "exactfit", ScaleMode::ExactFit }, { "noscale", ScaleMode::NoScale }
    };
    for (auto const& [name, value] : modes) {
        if (lower == name) {
            m_context.settings.scale_mode = value;
            m_scale_mode_name = std::string(mode);
            return;
        }
    }
}

std::string ScriptHost::stage_align() { return m_align; }

void ScriptHost::set_stage_align(std::string_view align)
{
    // The stage stays centred in the viewport whatever a script asks.
    m_align = std::string(align);
    // The value is stored so that reading it back returns what the script set; an empty alignment,
    // the default, brings no warning.
    if (!m_align.empty())
        refuse("Stage.align");
}

void ScriptHost::toggle_quality()
{
    // Only Low and High alternate: Low becomes High, and any other quality becomes Low.
    m_context.settings.quality = m_context.settings.quality == Quality::Low ? Quality::High : Quality::Low;
}

// ---- The outside world ----

void ScriptHost::open_url(std::string_view url, std::string_view window, avm1::HttpMethod)
{
    // A lesson opens a page only when the learner asked for it with a click or a key.
    if (!m_user_action) {
        if (m_context.warn)
            m_context.warn("a script asked to open " + std::string(url) + " without a click; it was not opened");
        return;
    }
    if (m_context.open_url)
        m_context.open_url(std::string(url), std::string(window));
}

std::optional<std::string> ScriptHost::load_text(avm1::ClipHandle, std::string_view url)
{
    // An empty path means the url names no file the movie's folder allows.
    auto path = import_path(m_context.folder, std::string(url));
    if (path.empty())
        return std::nullopt;
    return read_text_file(path, max_text_file_bytes);
}

void ScriptHost::variables_loaded(avm1::ClipHandle target)
{
    // The Data clip event fires only on a target that is a movie clip.
    if (auto* movie = clip(target))
        m_stage_host.clip_event_records(*movie, swf::clip_event::Data);
}

std::filesystem::path ScriptHost::shared_object_path(std::string_view name, std::string_view local_path) const
{
    // Without a writable data location there is no path, and reads and writes of shared objects
    // fail.
    auto base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    if (base.empty())
        return {};
    // Both names pass through file_name_part, so a name "prefs" under the local path "/lesson 1"
    // becomes _lesson_1/prefs.sol under this folder.
    return std::filesystem::path(base) / "yinbiao" / "shared_objects" / file_name_part(local_path) / (file_name_part(name) + ".sol");
}

std::optional<std::string> ScriptHost::read_shared_object(std::string_view name, std::string_view local_path)
{
    auto path = shared_object_path(name, local_path);
    if (path.empty())
        return std::nullopt;
    return read_text_file(path, max_shared_object_bytes);
}

bool ScriptHost::write_shared_object(std::string_view name, std::string_view local_path, std::string_view data)
{
    auto path = shared_object_path(name, local_path);
    if (path.empty() || data.size() > max_shared_object_bytes)
        return false;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return false;
    // Written aside and then moved over, so that a crash never leaves half a file.
    auto temporary = path;
    temporary += ".new";
    {
        // The inner block closes the stream before the rename, so all of its bytes are flushed by
        // the time the file is moved.
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!stream)
            return false;
    }
    // rename replaces any earlier file at the path; a failed rename reports false.
    std::filesystem::rename(temporary, path, error);
    return !error;
}

void ScriptHost::fscommand(std::string_view, std::string_view)
{
    // Commands to a browser page or a projector have no one to hear them here.
}

void ScriptHost::trace(std::string_view line)
{
    if (m_context.trace)
        m_context.trace(std::string(line));
}

void ScriptHost::script_stopped(Error const& error)
{
    if (m_context.script_stopped)
        m_context.script_stopped(error.to_string());
}

double ScriptHost::time_ms() { return m_time_ms; }

// mt19937 yields 32-bit values, seeded once from std::random_device, so each session draws a
// different sequence.
std::uint32_t ScriptHost::random_u32() { return static_cast<std::uint32_t>(m_random()); }

}
