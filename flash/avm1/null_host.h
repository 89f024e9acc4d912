/*
 * Declares the do-nothing Host that the matching source file defines, one override for each
 * virtual that the class names. Every member is public and non-final, so a derived test host can
 * replace single callbacks and inherit the inert answers for the rest. The class keeps no fields,
 * so an instance holds no per-clip or per-sound state between calls.
 */
#pragma once
// NullHost: a Host with nothing in it — no clips, no sound, no files, a clock that stands
// still. Headless uses and tests derive from it and override what they need.

#include "flash/avm1/host.h"

namespace flash::avm1 {

// The class adds no members beyond the Host overrides, so a subclass only needs to override the
// callbacks its test uses.
class NullHost : public Host {
public:
    // Level queries yield an empty handle, so resolving "_level0" or "_root" paths finds no clip.
    ClipHandle level(int) override;
    ClipHandle root_of(ClipHandle) override;
    // Answers -1 for every handle.
    int level_number(ClipHandle) override;
    ClipHandle parent(ClipHandle) override;
    ClipHandle child_by_name(ClipHandle, std::string_view, bool) override;
    std::vector<ClipHandle> children(ClipHandle) override;
    ClipHandle child_at_depth(ClipHandle, int) override;
    // Machine::enumerate checks this before it lists children, and it always answers false here.
    bool exists(ClipHandle) override;
    DisplayKind kind(ClipHandle) override;
    std::string name(ClipHandle) override;
    int depth(ClipHandle) override;
    std::string export_name(ClipHandle) override;
    int swf_version(ClipHandle) override;
    double bytes_loaded(ClipHandle) override;
    double bytes_total(ClipHandle) override;
    void goto_frame(ClipHandle, int, AfterGoto) override;
    void play(ClipHandle) override;
    void stop(ClipHandle) override;
    void next_frame(ClipHandle) override;
    void prev_frame(ClipHandle) override;
    int current_frame(ClipHandle) override;
    int total_frames(ClipHandle) override;
    int frames_loaded(ClipHandle) override;
    std::optional<int> frame_of_label(ClipHandle, std::string_view) override;
    std::vector<std::span<std::uint8_t const>> frame_actions(ClipHandle, int) override;
    // Reads answer with a default PropertyValue and writes are dropped, so a property that is set
    // does not read back.
    PropertyValue get_property(ClipHandle, DisplayProperty) override;
    void set_property(ClipHandle, DisplayProperty, PropertyValue const&) override;
    // Returns nullopt, so native members never answer for a clip.
    std::optional<PropertyValue> get_native_member(ClipHandle, std::string_view) override;
    bool set_native_member(ClipHandle, std::string_view, PropertyValue const&) override;
    Matrix matrix(ClipHandle) override;
    void set_matrix(ClipHandle, Matrix const&) override;
    ColorTransform color_transform(ClipHandle) override;
    void set_color_transform(ClipHandle, ColorTransform const&) override;
    // Every clip-creation call gives an empty handle, so later calls on the "new" clip act on
    // nothing.
    ClipHandle duplicate_clip(ClipHandle, std::string_view, int) override;
    ClipHandle attach_movie(ClipHandle, std::string_view, std::string_view, int) override;
    ClipHandle create_empty_movie_clip(ClipHandle, std::string_view, int) override;
    ClipHandle create_text_field(ClipHandle, std::string_view, int, Rect) override;
    void remove_clip(ClipHandle) override;
    void swap_depths(ClipHandle, int) override;
    int next_highest_depth(ClipHandle) override;
    void set_mask(ClipHandle, ClipHandle) override;
    Rect bounds(ClipHandle, ClipHandle) override;
    bool hit_test_point(ClipHandle, Point, HitShape) override;
    bool hit_test_clip(ClipHandle, ClipHandle) override;
    Point local_to_global(ClipHandle, Point) override;
    Point global_to_local(ClipHandle, Point) override;
    void start_drag(ClipHandle, LockCenter, std::optional<Rect>) override;
    void stop_drag() override;
    void draw(ClipHandle, DrawCommand const&) override;
    Point mouse_position() override;
    void set_mouse_visible(bool) override;
    TextFormatData text_format(ClipHandle, int, int) override;
    void set_text_format(ClipHandle, TextFormatData const&, int, int) override;
    TextFormatData new_text_format(ClipHandle) override;
    void set_new_text_format(ClipHandle, TextFormatData const&) override;
    void replace_selection(ClipHandle, std::string_view) override;
    void replace_text(ClipHandle, int, int, std::string_view) override;
    Point text_extent(TextFormatData const&, std::string_view) override;
    ClipHandle focus() override;
    bool set_focus(ClipHandle) override;
    TextSelection selection() override;
    void set_selection(int, int) override;
    void stop_all_sounds() override;
    void start_sound(SoundStart const&) override;
    void stop_sounds(ClipHandle, std::string_view) override;
    SoundTransform sound_transform(ClipHandle) override;
    void set_sound_transform(ClipHandle, SoundTransform const&) override;
    double sound_duration_ms(SoundId, std::string_view) override;
    double sound_position_ms(SoundId) override;
    bool load_sound(SoundId, std::string_view, bool) override;
    Point stage_size() override;
    // "showAll" is the only non-empty default string.
    std::string stage_scale_mode() override;
    void set_stage_scale_mode(std::string_view) override;
    std::string stage_align() override;
    void set_stage_align(std::string_view) override;
    void toggle_quality() override;
    void open_url(std::string_view, std::string_view, HttpMethod) override;
    void load_movie(MovieTarget, std::string_view, HttpMethod) override;
    void unload_movie(MovieTarget) override;
    // Returns nullopt for every request, so a text load never delivers data.
    std::optional<std::string> load_text(ClipHandle, std::string_view) override;
    void variables_loaded(ClipHandle) override;
    std::optional<std::string> read_shared_object(std::string_view, std::string_view) override;
    bool write_shared_object(std::string_view, std::string_view, std::string_view) override;
    void fscommand(std::string_view, std::string_view) override;
    // Trace output and script-stop errors are thrown away; a test that needs to see them overrides
    // these two.
    void trace(std::string_view) override;
    void script_stopped(Error const&) override;
    // A frozen clock that always returns 0 ms.
    double time_ms() override;
    // Always returns 0.
    std::uint32_t random_u32() override;
};

}
