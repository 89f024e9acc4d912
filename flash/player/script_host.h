#pragma once
// ScriptHost: the display side as scripts see it. Every display object is a ClipHandle (its
// id on the stage); properties come from its placement, in pixels, degrees and percent; depths
// are the scripts' depths (the timeline's depth less 16384); sounds started by scripts go to
// the mixer with their clip as owner. What scripts draw goes into the clip's Drawing; setMask
// pairs two objects on the display side; loadMovie reads movie files from the movie's own folder
// only. What the player cannot do for a script — load a movie from elsewhere, load a sound, hide
// the mouse — is refused with a warning, once per kind, and the script goes on as if the movie
// had no such thing.

#include "flash/audio/audio.h"
#include "flash/avm1/avm1.h"
#include "flash/display/display.h"
#include "flash/player/keyboard_input.h"
#include "flash/player/movie_loader.h"
#include "flash/player/player.h"
#include "flash/player/pointer_input.h"
#include "flash/player/sound_library.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace flash::player {

// The player's own settings that scripts may change (_quality, Stage.scaleMode).
struct PlayerSettings {
    ScaleMode scale_mode { ScaleMode::ShowAll };
    Quality quality { Quality::High };
};

// What a session reaches outside the stage.
struct SessionContext {
    std::shared_ptr<display::Library const> library;
    SoundLibrary const& sounds;
    audio::Mixer& mixer;
    render::DeviceFontMetrics& metrics;
    PlayerSettings& settings;
    std::filesystem::path folder;             // local files are read from here or below; empty: none
    std::size_t file_size { 0 };
    std::function<void(std::string const&)> trace;
    std::function<void(std::string const& url, std::string const& window)> open_url;
    std::function<void(std::string)> warn;
    // A script was stopped (too long, too deep, bad bytecode, uncaught exception).
    std::function<void(std::string)> script_stopped;
    // A script loaded this movie into _level0: it is to replace the whole movie after the frame.
    std::function<void(LoadedMovie, std::size_t file_size)> replace_movie;
};

// Timeline depths as scripts number them: the timeline's depth 1 is the script's -16383.
inline constexpr int script_depth_offset = 16384;

class ScriptHost final : public avm1::Host {
public:
    ScriptHost(display::Stage&, StageHost&, SessionContext const&, PointerInput&, KeyboardInput&);

    static avm1::ClipHandle handle(display::DisplayObject const& object) { return { object.id() }; }
    display::DisplayObject* object(avm1::ClipHandle) const;
    display::MovieClip* clip(avm1::ClipHandle) const;
    display::EditText* field(avm1::ClipHandle) const;

    // Time since the movie started: wall-clock time in a window, frame time headless.
    void add_time(double milliseconds) { m_time_ms += milliseconds; }
    // Moves the dragged clip after the pointer (mouse moves and frames).
    void follow_drag();
    // Whether input from the user is being handled: pages open only after a click.
    void set_user_action(bool active) { m_user_action = active; }
    // Sound.start channels that finished since the last call, as Sound objects' ids.
    std::vector<avm1::SoundId> take_completed_sounds();
    // What scripts loaded or unloaded since the last frame, put in place as the next frame
    // begins, as a download arrived after the frame that asked for it.
    void apply_loads();

    // ---- avm1::Host ----
    avm1::ClipHandle level(int number) override;
    avm1::ClipHandle root_of(avm1::ClipHandle) override;
    int level_number(avm1::ClipHandle root) override;
    avm1::ClipHandle parent(avm1::ClipHandle) override;
    avm1::ClipHandle child_by_name(avm1::ClipHandle parent, std::string_view name, bool case_sensitive) override;
    std::vector<avm1::ClipHandle> children(avm1::ClipHandle) override;
    avm1::ClipHandle child_at_depth(avm1::ClipHandle parent, int depth) override;
    bool exists(avm1::ClipHandle) override;
    avm1::DisplayKind kind(avm1::ClipHandle) override;
    std::string name(avm1::ClipHandle) override;
    int depth(avm1::ClipHandle) override;
    std::string export_name(avm1::ClipHandle) override;
    int swf_version(avm1::ClipHandle) override;
    double bytes_loaded(avm1::ClipHandle) override;
    double bytes_total(avm1::ClipHandle) override;
    std::optional<int> script_version(avm1::ClipHandle) override;

    void goto_frame(avm1::ClipHandle, int frame, avm1::AfterGoto) override;
    void play(avm1::ClipHandle) override;
    void stop(avm1::ClipHandle) override;
    void next_frame(avm1::ClipHandle) override;
    void prev_frame(avm1::ClipHandle) override;
    int current_frame(avm1::ClipHandle) override;
    int total_frames(avm1::ClipHandle) override;
    int frames_loaded(avm1::ClipHandle) override;
    std::optional<int> frame_of_label(avm1::ClipHandle, std::string_view label) override;
    std::vector<std::span<std::uint8_t const>> frame_actions(avm1::ClipHandle, int frame) override;

    avm1::PropertyValue get_property(avm1::ClipHandle, avm1::DisplayProperty) override;
    void set_property(avm1::ClipHandle, avm1::DisplayProperty, avm1::PropertyValue const&) override;
    std::optional<avm1::PropertyValue> get_native_member(avm1::ClipHandle, std::string_view name) override;
    bool set_native_member(avm1::ClipHandle, std::string_view name, avm1::PropertyValue const&) override;
    avm1::Matrix matrix(avm1::ClipHandle) override;
    void set_matrix(avm1::ClipHandle, avm1::Matrix const&) override;
    avm1::ColorTransform color_transform(avm1::ClipHandle) override;
    void set_color_transform(avm1::ClipHandle, avm1::ColorTransform const&) override;

    avm1::ClipHandle duplicate_clip(avm1::ClipHandle source, std::string_view new_name, int depth) override;
    avm1::ClipHandle attach_movie(avm1::ClipHandle parent, std::string_view export_name, std::string_view new_name, int depth) override;
    avm1::ClipHandle create_empty_movie_clip(avm1::ClipHandle parent, std::string_view name, int depth) override;
    avm1::ClipHandle create_text_field(avm1::ClipHandle parent, std::string_view name, int depth, avm1::Rect bounds) override;
    void remove_clip(avm1::ClipHandle) override;
    void swap_depths(avm1::ClipHandle, int depth) override;
    int next_highest_depth(avm1::ClipHandle) override;
    void set_mask(avm1::ClipHandle, avm1::ClipHandle mask) override;

    avm1::Rect bounds(avm1::ClipHandle, avm1::ClipHandle space) override;
    bool hit_test_point(avm1::ClipHandle, avm1::Point stage_point, avm1::HitShape) override;
    bool hit_test_clip(avm1::ClipHandle, avm1::ClipHandle other) override;
    avm1::Point local_to_global(avm1::ClipHandle, avm1::Point) override;
    avm1::Point global_to_local(avm1::ClipHandle, avm1::Point) override;
    void start_drag(avm1::ClipHandle, avm1::LockCenter, std::optional<avm1::Rect> constraint) override;
    void stop_drag() override;
    void draw(avm1::ClipHandle, avm1::DrawCommand const&) override;
    avm1::Point mouse_position() override;
    void set_mouse_visible(bool) override;

    avm1::TextFormatData text_format(avm1::ClipHandle field, int begin, int end) override;
    void set_text_format(avm1::ClipHandle field, avm1::TextFormatData const&, int begin, int end) override;
    avm1::TextFormatData new_text_format(avm1::ClipHandle field) override;
    void set_new_text_format(avm1::ClipHandle field, avm1::TextFormatData const&) override;
    void replace_selection(avm1::ClipHandle field, std::string_view text) override;
    void replace_text(avm1::ClipHandle field, int begin, int end, std::string_view text) override;
    avm1::Point text_extent(avm1::TextFormatData const&, std::string_view text) override;
    avm1::ClipHandle focus() override;
    bool set_focus(avm1::ClipHandle) override;
    avm1::TextSelection selection() override;
    void set_selection(int begin, int end) override;

    void stop_all_sounds() override;
    void start_sound(avm1::SoundStart const&) override;
    void stop_sounds(avm1::ClipHandle owner, std::string_view export_name) override;
    avm1::SoundTransform sound_transform(avm1::ClipHandle owner) override;
    void set_sound_transform(avm1::ClipHandle owner, avm1::SoundTransform const&) override;
    double sound_duration_ms(avm1::SoundId, std::string_view export_name) override;
    double sound_position_ms(avm1::SoundId) override;
    bool load_sound(avm1::SoundId, std::string_view url, bool streaming) override;

    avm1::Point stage_size() override;
    std::string stage_scale_mode() override;
    void set_stage_scale_mode(std::string_view) override;
    std::string stage_align() override;
    void set_stage_align(std::string_view) override;
    void toggle_quality() override;

    void open_url(std::string_view url, std::string_view window, avm1::HttpMethod) override;
    void load_movie(avm1::MovieTarget, std::string_view url, avm1::HttpMethod) override;
    void unload_movie(avm1::MovieTarget) override;
    std::optional<std::string> load_text(avm1::ClipHandle from, std::string_view url) override;
    void variables_loaded(avm1::ClipHandle) override;
    std::optional<std::string> read_shared_object(std::string_view name, std::string_view local_path) override;
    bool write_shared_object(std::string_view name, std::string_view local_path, std::string_view data) override;
    void fscommand(std::string_view command, std::string_view arguments) override;
    void trace(std::string_view line) override;
    void script_stopped(Error const&) override;
    double time_ms() override;
    std::uint32_t random_u32() override;

private:
    // The placement a script sees: scale and rotation kept apart, as the historic player did,
    // so that setting one leaves the others as they were.
    struct Transform {
        double x_scale { 100 };
        double y_scale { 100 };
        double rotation { 0 };
    };
    Transform transform_of(display::DisplayObject const&) const;
    void set_transform(display::DisplayObject&, Transform const&);
    void warn_once(std::string const& message);
    void refuse(std::string const& what);
    std::pair<std::size_t, std::size_t> text_range(display::EditText const&, int begin, int end) const;
    display::DisplayObject* drop_target() const;
    std::filesystem::path shared_object_path(std::string_view name, std::string_view local_path) const;

    // A loadMovie or unloadMovie waiting for the next frame: into a clip, or into a level.
    struct PendingLoad {
        std::uint64_t clip { 0 };
        int level { -1 };
        std::shared_ptr<display::Library const> library;   // null: unload
    };
    std::optional<PendingLoad> load_target(avm1::MovieTarget const&);
    std::optional<std::pair<LoadedMovie, std::size_t>> read_movie(std::filesystem::path const&);
    std::shared_ptr<display::Library const> loaded_library(std::filesystem::path const&);

    struct Drag {
        std::uint64_t clip { 0 };
        double offset_x { 0 };     // parent pixels from the pointer to the clip's origin
        double offset_y { 0 };
        std::optional<avm1::Rect> constraint;
    };
    struct ScriptSound {
        avm1::SoundId id { 0 };
        std::uint64_t owner { 0 };
        audio::ChannelId channel;
        std::shared_ptr<audio::Sound const> sound;
    };

    display::Stage& m_stage;
    StageHost& m_stage_host;
    SessionContext const& m_context;
    PointerInput& m_pointer;
    KeyboardInput& m_keyboard;
    std::unordered_map<std::uint64_t, Transform> m_transforms;
    std::optional<Drag> m_drag;
    std::uint64_t m_drop_target { 0 };
    std::vector<ScriptSound> m_sounds;
    std::set<std::string> m_warned;
    std::vector<PendingLoad> m_pending_loads;
    std::map<std::filesystem::path, std::shared_ptr<display::Library const>> m_loaded_libraries;
    std::string m_scale_mode_name { "showAll" };
    std::string m_align;
    bool m_user_action { false };
    double m_time_ms { 0 };
    std::mt19937 m_random { std::random_device {}() };
};

}
