#pragma once
// flash::avm1::Interpreter: runs SWF action bytecode (SWF 3 to 8) for one movie.
//
// The player owns one per loaded movie. Script objects live in the interpreter's heap and are
// discarded by reset() (rewind) or destruction; movie definitions are never touched.
// Action bytes are borrowed: functions defined by a script keep spans into them, so the bytes
// must stay alive and unchanged until reset() or destruction (they are the movie's own buffer).
//
// How the display side drives it, once per frame (the historic player's order):
//  1. Timers: run_timers() (setInterval/setTimeout that fell due by Host::time_ms()).
//  2. Walk the clips in execution order — the most recently created clip first, each level's
//     root last. For each: its onClipEvent(enterFrame) records with queue_actions(clip, bytes)
//     and queue_event(clip, EnterFrame) for onEnterFrame; then advance its timeline. Every
//     DoAction met on the way goes to queue_actions(clip, bytes); a DoInitAction runs at once
//     with run_init_actions() on the root of its movie (`this` is _level0 there), before the
//     tags after it. Each newly placed clip gets its onClipEvent(initialize) records with
//     queue_actions(clip, bytes, Initialize), queue_construct(clip) and its
//     onClipEvent(construct) records at Construct priority, then its onClipEvent(load) records
//     and queue_event(clip, Load) at Normal priority.
//  3. run_queue(): runs everything queued — all Initialize entries, then Construct, then Normal,
//     each in the order queued; actions queued while it runs (a goto entering a frame) run in
//     the same pass.
//  4. end_frame(): collects garbage when it is worth it.
// Input between frames: a button's action record runs in its parent timeline's context, so
// queue_actions(parent, bytes); clip handlers via queue_event(clip, Press...); then run_queue().
// Removing a clip: run_event(clip, Unload) while it still exists, then clip_removed(clip).
// Every error that stops a script goes to Host::script_stopped; the movie goes on.

#include "flash/avm1/host.h"
#include "flash/swf/result.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace flash::avm1 {

class Machine;

// The budgets one action list (with everything it calls) may use. The ScriptLimits tag sets
// max_recursion and timeout.
struct ScriptLimits {
    int max_recursion { 256 };
    std::chrono::milliseconds timeout { 15000 };
};

// Events of clips and buttons whose script handlers (onEnterFrame, onPress, ...) the
// interpreter calls. onClipEvent records are action bytes: the display side queues those itself.
enum class ClipEvent {
    Load,
    EnterFrame,
    Unload,
    MouseMove,
    MouseDown,
    MouseUp,
    KeyDown,
    KeyUp,
    Data,
    Press,
    Release,
    ReleaseOutside,
    RollOver,
    RollOut,
    DragOver,
    DragOut,
    SetFocus,
    KillFocus,
    Changed,
    Scroller,
};

// The handler property name of an event ("onEnterFrame").
std::string_view clip_event_handler_name(ClipEvent);

enum class ActionPriority { Initialize, Construct, Normal };

class Interpreter {
public:
    Interpreter(Host&, int swf_version);
    ~Interpreter();
    Interpreter(Interpreter const&) = delete;
    Interpreter& operator=(Interpreter const&) = delete;

    int swf_version() const;
    void set_limits(ScriptLimits);

    // ---- Running code ----
    // Runs an action list at once with `clip` as target and `this` (DoInitAction; also a frame's
    // actions when the caller does its own ordering). Errors were already reported to the host.
    Result<void> run_init_actions(ClipHandle clip, std::span<std::uint8_t const> bytes);
    void queue_actions(ClipHandle clip, std::span<std::uint8_t const> bytes, ActionPriority = ActionPriority::Normal);
    // Calls the object's handler for the event (onEnterFrame, onPress, ...) if a script set one.
    void queue_event(ClipHandle clip, ClipEvent);
    // A timeline-placed clip whose symbol was registered with Object.registerClass gets its
    // class prototype and constructor (Construct priority).
    void queue_construct(ClipHandle clip);
    void run_queue();
    // Queues the event and runs the queue now (unload, focus changes, ...).
    void run_event(ClipHandle clip, ClipEvent);
    // setInterval / setTimeout that fell due by Host::time_ms(); then runs the queue.
    void run_timers();
    // Between frames: collects unreachable script objects when enough were made.
    void end_frame();
    void collect_garbage();

    // ---- Input, broadcast to listeners (Key, Mouse, Stage, Selection) ----
    void key_down(int key_code, int ascii);
    void key_up(int key_code, int ascii);
    void mouse_down();
    void mouse_up();
    void mouse_move();
    void mouse_wheel(int delta);
    void stage_resized();
    void focus_changed(ClipHandle old_focus, ClipHandle new_focus);
    // A text field's text changed by typing: onChanged of the field and its listeners.
    void text_changed(ClipHandle field);
    // A sound started by Sound.start reached its end: onSoundComplete.
    void sound_completed(SoundId);
    // Sound.loadSound finished (success or not): onLoad.
    void sound_loaded(SoundId, bool success);

    // ---- Questions of the display side ----
    // True when a script gave the object a handler for the event: a clip with onPress or
    // onRelease behaves like a button (hand cursor, mouse events).
    bool has_event_handler(ClipHandle clip, ClipEvent);
    // A script member of a display object, looked up as scripts do (own, then prototypes):
    // "useHandCursor", "enabled", "hitArea", "tabEnabled", "_lockroot"... Objects other than
    // display objects answer as nothing.
    std::optional<PropertyValue> member(ClipHandle clip, std::string_view name);
    // The text of a variable as a text field bound to it shows it ("" when undefined); path is
    // the field's variable name, relative to `clip` (may contain "/", ":" or ".").
    std::string variable_text(ClipHandle clip, std::string_view path);
    void set_variable_text(ClipHandle clip, std::string_view path, std::string_view text);

    // The display side forgot a clip: its script object stops referring to it.
    void clip_removed(ClipHandle);
    // Rewind: writes local shared objects, then discards every script object, variable, timer,
    // listener and queued action. Asked from inside a host callback (a script is running), it
    // waits for the next run_queue, run_timers or end_frame.
    void reset();

    // For tests, benchmarks and diagnostics: actions executed since construction, and script
    // objects (and scopes) alive in the heap.
    std::uint64_t action_count() const;
    std::size_t heap_size() const;

private:
    std::unique_ptr<Machine> m_machine;
};

}
