#pragma once
// flash::avm1::Interpreter: runs SWF action bytecode (SWF 3 to 8) for one movie.
// The player owns one per loaded movie. Script objects live in the interpreter's heap and are
// discarded by reset() (rewind) or destruction; movie definitions are never touched.
//
// Action bytes are borrowed: functions defined by a script keep spans into them, so the bytes
// must stay alive until reset() or destruction (they are the movie's own buffer).

#include "flash/avm1/host.h"
#include "flash/swf/result.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace flash::avm1 {

// The budgets a single action list (with everything it calls) may use. The ScriptLimits tag
// sets max_recursion and timeout; max_actions bounds the work between wall-clock checks.
struct ScriptLimits {
    int max_recursion { 256 };
    std::chrono::milliseconds timeout { 15000 };
    std::uint64_t max_actions { 10'000'000 };
};

// Events of clips and buttons. The interpreter calls the matching function property
// (onEnterFrame, onPress, ...) of the object if a script set one. Construct runs the class
// registered with Object.registerClass for the clip's symbol; Initialize creates the object.
enum class ClipEvent {
    Construct,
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
};

class Interpreter {
public:
    Interpreter(Host&, int swf_version);
    ~Interpreter();
    Interpreter(Interpreter const&) = delete;
    Interpreter& operator=(Interpreter const&) = delete;

    int swf_version() const;
    void set_limits(ScriptLimits);

    // Runs one action list (a frame's DoAction, a DoInitAction, a button's or an
    // onClipEvent's action record) with `clip` as the target and `this`.
    // Errors: ErrorKind::Limit for the time/action budget, recursion and prototype depth;
    // ErrorKind::Invalid for malformed bytecode; ErrorKind::Script for an uncaught throw.
    // Any error stops only this list; the caller reports it and goes on.
    Result<void> run_actions(ClipHandle clip, std::span<std::uint8_t const> bytes);

    // Calls the script handler for an event (onEnterFrame, onPress, ...) if the object has one.
    Result<void> run_clip_event(ClipHandle clip, ClipEvent);
    // True when a script gave the object a handler for the event: a clip with onPress or
    // onRelease behaves like a button (hand cursor, mouse events).
    bool has_clip_event_handler(ClipHandle clip, ClipEvent);

    // Global input notifications, broadcast to Key and Mouse listeners; Key.isDown,
    // Key.getCode and Key.getAscii answer from these.
    Result<void> key_down(int key_code, int ascii);
    Result<void> key_up(int key_code, int ascii);
    Result<void> mouse_down();
    Result<void> mouse_up();
    Result<void> mouse_move();

    // Advances the interval/timeout clock by elapsed milliseconds and runs timers that fell due.
    Result<void> tick(double elapsed_ms);

    // The text of a variable as a text field bound to it shows it ("" when undefined);
    // path is the field's variable name, relative to `clip` (may contain "/" or ".").
    std::string variable_text(ClipHandle clip, std::string_view path);
    void set_variable_text(ClipHandle clip, std::string_view path, std::string_view text);

    // The display side forgets a clip: its script object stops referring to it.
    void on_clip_removed(ClipHandle);
    // Rewind: discards every script object, variable, timer and listener.
    void reset();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}
