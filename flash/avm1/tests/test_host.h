#pragma once
// TestHost: a little display side for interpreter tests — a tree of clips with properties,
// timelines that only remember their frame, and a log of what scripts asked for.

#include "flash/avm1/avm1.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace flash::avm1::testing {

class TestHost : public NullHost {
public:
    struct Clip {
        ClipHandle handle;
        ClipHandle parent;
        std::string name;
        int depth { 0 };
        DisplayKind kind { DisplayKind::MovieClip };
        std::string export_name;
        int frame { 0 };
        int total_frames { 1 };
        bool playing { true };
        std::map<std::string, int> labels;
        std::map<int, std::vector<std::span<std::uint8_t const>>> frame_actions;
        double x { 0 }, y { 0 }, x_scale { 100 }, y_scale { 100 }, alpha { 100 }, rotation { 0 };
        double width { 0 }, height { 0 };
        bool visible { true };
        std::map<std::string, PropertyValue> native;
        std::vector<DrawCommand> drawing;
        Matrix matrix;
        ColorTransform color;
    };

    TestHost();

    ClipHandle root() const { return m_root; }
    ClipHandle add_clip(ClipHandle parent, std::string name, int depth, DisplayKind = DisplayKind::MovieClip);
    Clip& clip(ClipHandle);
    // Called by remove_clip, so the test can tell the interpreter.
    std::function<void(ClipHandle)> on_remove;
    // Called after goto_frame moved a clip (zero-based frame).
    std::function<void(ClipHandle, int)> on_goto;
    // Called by fscommand after logging it.
    std::function<void(std::string_view command)> on_fscommand;
    // What attach_movie makes for a linkage name (frames and actions of the symbol).
    std::map<std::string, int> symbols;

    std::vector<std::string> traces;
    std::vector<Error> errors;
    std::vector<std::string> log;  // requests to the outside world, one line each
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> shared_objects;
    double time { 0 };

    ClipHandle level(int number) override;
    ClipHandle root_of(ClipHandle) override;
    int level_number(ClipHandle root) override;
    ClipHandle parent(ClipHandle) override;
    ClipHandle child_by_name(ClipHandle parent, std::string_view name, bool case_sensitive) override;
    std::vector<ClipHandle> children(ClipHandle) override;
    ClipHandle child_at_depth(ClipHandle parent, int depth) override;
    bool exists(ClipHandle) override;
    DisplayKind kind(ClipHandle) override;
    std::string name(ClipHandle) override;
    int depth(ClipHandle) override;
    std::string export_name(ClipHandle) override;
    int swf_version(ClipHandle) override;

    void goto_frame(ClipHandle, int frame, AfterGoto) override;
    void play(ClipHandle) override;
    void stop(ClipHandle) override;
    void next_frame(ClipHandle) override;
    void prev_frame(ClipHandle) override;
    int current_frame(ClipHandle) override;
    int total_frames(ClipHandle) override;
    int frames_loaded(ClipHandle) override;
    std::optional<int> frame_of_label(ClipHandle, std::string_view label) override;
    std::vector<std::span<std::uint8_t const>> frame_actions(ClipHandle, int frame) override;

    PropertyValue get_property(ClipHandle, DisplayProperty) override;
    void set_property(ClipHandle, DisplayProperty, PropertyValue const&) override;
    std::optional<PropertyValue> get_native_member(ClipHandle, std::string_view name) override;
    bool set_native_member(ClipHandle, std::string_view name, PropertyValue const&) override;

    ClipHandle duplicate_clip(ClipHandle source, std::string_view new_name, int depth) override;
    ClipHandle attach_movie(ClipHandle parent, std::string_view export_name, std::string_view new_name, int depth) override;
    ClipHandle create_empty_movie_clip(ClipHandle parent, std::string_view name, int depth) override;
    ClipHandle create_text_field(ClipHandle parent, std::string_view name, int depth, Rect bounds) override;
    void remove_clip(ClipHandle) override;
    void swap_depths(ClipHandle, int depth) override;
    int next_highest_depth(ClipHandle) override;

    Matrix matrix(ClipHandle) override;
    void set_matrix(ClipHandle, Matrix const&) override;
    ColorTransform color_transform(ClipHandle) override;
    void set_color_transform(ClipHandle, ColorTransform const&) override;

    Rect bounds(ClipHandle, ClipHandle space) override;
    Point local_to_global(ClipHandle, Point) override;
    Point global_to_local(ClipHandle, Point) override;
    bool hit_test_point(ClipHandle, Point, HitShape) override;
    void start_drag(ClipHandle, LockCenter, std::optional<Rect> constraint) override;
    void stop_drag() override;
    void draw(ClipHandle, DrawCommand const&) override;

    void start_sound(SoundStart const&) override;
    void stop_sounds(ClipHandle owner, std::string_view export_name) override;
    SoundTransform sound_transform(ClipHandle owner) override;
    void set_sound_transform(ClipHandle owner, SoundTransform const&) override;

    Point stage_size() override;
    void open_url(std::string_view url, std::string_view window, HttpMethod) override;
    void load_movie(MovieTarget, std::string_view url, HttpMethod) override;
    void unload_movie(MovieTarget) override;
    std::optional<std::string> load_text(ClipHandle from, std::string_view url) override;
    void variables_loaded(ClipHandle) override;
    std::optional<std::string> read_shared_object(std::string_view name, std::string_view local_path) override;
    bool write_shared_object(std::string_view name, std::string_view local_path, std::string_view data) override;
    void fscommand(std::string_view command, std::string_view arguments) override;
    void trace(std::string_view line) override;
    void script_stopped(Error const&) override;
    double time_ms() override;
    std::uint32_t random_u32() override;

private:
    ClipHandle make(ClipHandle parent, std::string name, int depth, DisplayKind);
    std::string path_of(ClipHandle);

    std::map<std::uint64_t, Clip> m_clips;
    std::uint64_t m_next_id { 1 };
    ClipHandle m_root;
    std::map<std::uint64_t, SoundTransform> m_sound_transforms;
    std::uint32_t m_random { 12345 };
};

// Runs scripts written in the assembler's text form and answers their trace lines.
class ScriptRunner {
public:
    explicit ScriptRunner(int swf_version);

    TestHost& host() { return m_host; }
    Interpreter& interpreter() { return *m_interpreter; }

    // Assembles; the bytes stay alive as long as the runner (functions keep spans into them).
    std::span<std::uint8_t const> code(std::string_view source);
    // Runs on the root timeline, then the action queue; answers the trace lines so far.
    std::vector<std::string> run(std::string_view source);
    std::vector<std::string> run_on(ClipHandle clip, std::string_view source);

private:
    int m_version;
    TestHost m_host;
    std::unique_ptr<Interpreter> m_interpreter;
    std::deque<std::vector<std::uint8_t>> m_code;
};

// One table row: a script, the SWF version it runs as, and the trace lines it must print.
struct ScriptCase {
    std::string name;
    int version;
    std::string source;
    std::vector<std::string> expected;
};

std::string case_name(ScriptCase const&);
void PrintTo(ScriptCase const&, std::ostream*);

}
