#pragma once
// Stage: the playback state of one movie — its root clip and everything on it, the order in
// which clips run their frames, and the queue of actions waiting to run. Definitions come from
// a shared Library; a rewind makes a new Stage over the same Library.

#include "flash/display/library.h"
#include "flash/display/limits.h"
#include "flash/display/timeline_host.h"
#include "flash/display/warning_log.h"
#include "flash/render/canvas.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <set>
#include <variant>
#include <vector>

namespace flash::display {

class DisplayObject;
class MovieClip;

class Stage {
public:
    // The root clip exists at once but shows nothing until the first advance_frame() runs its
    // frame 1, as the historic player's first tick did. The host and metrics must outlive the stage.
    Stage(std::shared_ptr<Library const>, TimelineHost&, render::DeviceFontMetrics&, StageLimits = {});
    ~Stage();
    Stage(Stage const&) = delete;
    Stage& operator=(Stage const&) = delete;

    Library const& library() const { return *m_library; }
    TimelineHost& host() const { return m_host; }
    render::DeviceFontMetrics& font_metrics() const { return m_font_metrics; }
    StageLimits const& limits() const { return m_limits; }
    MovieClip& root() { return *m_root; }
    MovieClip const& root() const { return *m_root; }
    // Movies loaded into levels above the root (_level1 and up), each drawn above those below.
    // A level's movie starts at its first frame when the stage next steps; loading a level
    // that is taken unloads what was there.
    std::map<int, std::unique_ptr<MovieClip>> const& upper_levels() const { return m_levels; }
    MovieClip* level(int number) const;   // 0: the root; null when the level is free
    MovieClip* load_level(int number, std::shared_ptr<Library const>);
    void unload_level(int number);

    // One frame of the movie. Every clip, newest first (parents after the children they had
    // before this frame), gets its Load or EnterFrame event queued and, when playing, steps its
    // timeline: objects are placed and removed, a new clip runs its first frame at once, DoAction
    // is queued. Then the queued actions run. Called from a hook, it does nothing.
    void advance_frame();
    // Runs what is queued, Construct events first; for a host that ran a script outside a frame
    // step (input). Frame actions of clips removed meanwhile are dropped. Re-entrant calls (from
    // a hook) return at once; the outer drain goes on.
    void run_queued_actions();

    // The live object with this id, or null once it is gone (a removed object lives until the
    // queue it was removed in has drained).
    DisplayObject* object(std::uint64_t id) const;
    std::size_t object_count() const { return m_objects.size(); }
    // Clips in the order the next frame steps them.
    std::vector<MovieClip*> execution_order() const;

    // The frontmost visible object under a stage point (twips) that `accepts`, the highest level
    // first; a container that accepts wins over its children, as a clip with mouse handlers
    // does. Masks apply.
    DisplayObject* pick(double stage_x, double stage_y, std::function<bool(DisplayObject const&)> const& accepts) const;

    WarningLog const& warnings() const { return m_warnings; }
    void warn(std::string message) { m_warnings.add(std::move(message)); }

private:
    friend class DisplayObject;
    friend class MovieClip;
    friend class Button;

    enum class FirstFrame { RunNow, Later };

    std::uint64_t register_object(DisplayObject&);
    void unregister_object(std::uint64_t id);

    // A new object for a character, ready to insert at `depth` of `parent`; null (with a
    // warning) for an unknown or unplaceable character, or when a limit is reached.
    std::unique_ptr<DisplayObject> make_object(std::uint16_t character_id, DisplayObject& parent, int depth);
    std::unique_ptr<MovieClip> make_empty_clip(DisplayObject& parent, int depth);
    std::unique_ptr<MovieClip> make_level(std::shared_ptr<Library const>);
    std::unique_ptr<DisplayObject> make_text_field(DisplayObject& parent, int depth, Rect bounds);
    bool may_create(DisplayObject const& parent);
    void prepare_child(DisplayObject& child, DisplayObject& parent, int depth);
    // After the object is in its parent's list: tells the host, and a clip joins the execution
    // order and runs its first frame; a button builds its states.
    void adopt(DisplayObject&, FirstFrame = FirstFrame::RunNow);
    // Takes a subtree off the stage: marked removed, out of the execution order, unload events
    // queued, the host told; destroyed after the queue drains.
    void retire(std::unique_ptr<DisplayObject>);
    std::string next_instance_name();

    void queue_actions(MovieClip&, std::span<std::uint8_t const>);
    void queue_event(MovieClip&, ClipEvent);
    void run_init_actions(MovieClip&, swf::DoInitAction const&);

    void link_execution(MovieClip&);
    void unlink_execution(MovieClip&);

    struct QueuedAction {
        std::uint64_t clip { 0 };
        std::variant<std::span<std::uint8_t const>, ClipEvent> work;
    };
    void run(QueuedAction const&);

    std::shared_ptr<Library const> m_library;
    TimelineHost& m_host;
    render::DeviceFontMetrics& m_font_metrics;
    StageLimits m_limits;
    WarningLog m_warnings;
    // Declared before the objects themselves, so it outlives their unregistering.
    std::unordered_map<std::uint64_t, DisplayObject*> m_objects;
    std::uint64_t m_next_id { 1 };
    std::uint64_t m_next_instance { 1 };
    std::set<std::pair<std::uint64_t, std::uint16_t>> m_init_actions_run;   // library serial, sprite

    MovieClip* m_execution_head { nullptr };
    MovieClip* m_walk_next { nullptr };

    std::deque<QueuedAction> m_construct_queue;
    std::deque<QueuedAction> m_action_queue;
    bool m_stepping { false };
    bool m_draining { false };
    std::vector<std::unique_ptr<DisplayObject>> m_removed;

    std::unique_ptr<MovieClip> m_root;
    std::map<int, std::unique_ptr<MovieClip>> m_levels;
};

}
