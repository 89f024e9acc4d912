#pragma once
// MovieClip: the root movie or a sprite instance — a display list of its own and an independent
// timeline. Stepping, gotos and placement follow the historic player: a goto rebuilds the list
// from the timeline, objects that exist on both frames survive with their state, and objects a
// script created are left alone.

#include "flash/display/display_list.h"
#include "flash/display/drawing.h"
#include "flash/display/display_object.h"
#include "flash/display/timeline.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace flash::display {

class EditText;
struct Placement;

enum class AfterGoto { Play, Stop };

class MovieClip final : public DisplayObject {
public:
    MovieClip(Stage&, std::uint16_t character_id, std::shared_ptr<Timeline const>);
    ~MovieClip() override;

    Timeline const& timeline() const { return *m_timeline; }
    // 1..total_frames(); 0 until the first frame has run.
    int current_frame() const { return m_current_frame; }
    int total_frames() const { return m_timeline->frame_count(); }
    bool playing() const { return m_playing; }

    void play();
    void stop();
    // Frame numbers below 1 mean 1; past the end, the last frame shows but its actions do not
    // run. A goto to the current frame does nothing. The new frame's actions are queued. A
    // removed clip (a script may still hold it during its unload) does not move.
    void goto_frame(int frame, AfterGoto);
    bool goto_label(std::string_view label, AfterGoto);
    // One frame on or back, then stopped; at either end nothing moves.
    void next_frame();
    void prev_frame();

    DisplayList const& display_list() const { return m_children; }
    DisplayList const* children() const override { return &m_children; }

    // What scripts do to the list (attachMovie, createEmptyMovieClip, createTextField,
    // duplicateMovieClip, removeMovieClip, swapDepths). New objects count as placed by script;
    // whatever was at the depth is removed. Each returns null when nothing could be placed.
    DisplayObject* attach(std::uint16_t character_id, int depth, std::string name);
    MovieClip* create_empty_clip(int depth, std::string name);
    EditText* create_text_field(int depth, std::string name, Rect bounds);
    // A copy of one of this clip's children: same character, placement and clip events.
    DisplayObject* duplicate(DisplayObject const& child, int depth, std::string name);
    void remove(DisplayObject& child);
    // Both objects leave the timeline's control.
    void swap_depths(DisplayObject& child, int depth);
    // loadMovie and unloadMovie: the clip shows another movie's timeline (or an empty one) in
    // place of its own. Its children and drawing go; it keeps its name, depth and placement, and
    // the new timeline starts at its first frame, with a Load event, when the stage next steps.
    void load(std::shared_ptr<Library const>, std::shared_ptr<Timeline const>);

    // What scripts drew into the clip, beneath its children; null until a script draws.
    Drawing const* drawing() const { return m_drawing.get(); }
    Drawing& drawing();

    // The children and the drawing.
    Rect local_bounds() const override;
    bool hit_test_local(double x, double y, HitVisibility) const override;

private:
    friend class Stage;

    // What an object gets only when created.
    struct Creation {
        std::optional<std::string> name;
        int clip_depth { 0 };
        std::span<swf::ClipAction const> clip_actions;
        PlacedBy placed_by { PlacedBy::Timeline };
        int place_frame { 0 };
    };
    enum class TagSet { All, WithoutDisplayList };

    void run_frame();
    void step_timeline();
    void run_frame_tags(int frame, TagSet);
    void place_object(swf::PlaceObject const&);
    void remove_at(int depth);
    DisplayObject* instantiate(std::uint16_t character_id, int depth, Creation const&, Placement const&);
    DisplayObject* insert_new(std::unique_ptr<DisplayObject>, Creation const&, Placement const&);
    bool replace_character(DisplayObject&, std::uint16_t character_id);
    void run_goto(int frame);
    void stop_stream();

    std::shared_ptr<Timeline const> m_timeline;
    DisplayList m_children;
    std::unique_ptr<Drawing> m_drawing;
    int m_current_frame { 0 };
    bool m_playing { true };
    bool m_initialized { false };
    bool m_stream_playing { false };

    // The stage's execution order, newest clip first.
    MovieClip* m_execution_prev { nullptr };
    MovieClip* m_execution_next { nullptr };
    bool m_in_execution { false };
};

}
