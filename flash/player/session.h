#pragma once
// Session: one run of a loaded movie, from its first frame on — the stage with everything on
// it, the host its hooks reach, the interpreter and the script side's view of the stage, and
// the state of mouse and keyboard. A rewind throws the session away and starts a new one over
// the same definitions.

#include "flash/avm1/interpreter.h"
#include "flash/display/display.h"
#include "flash/player/keyboard_input.h"
#include "flash/player/pointer_input.h"
#include "flash/player/script_host.h"
#include "flash/player/stage_host.h"

#include <memory>

namespace flash::player {

class Session {
public:
    // The context must outlive the session.
    explicit Session(SessionContext const&);
    ~Session();
    Session(Session const&) = delete;
    Session& operator=(Session const&) = delete;

    display::Stage& stage() { return m_stage; }
    display::MovieClip& root() { return m_stage.root(); }
    StageHost& host() { return m_host; }
    PointerInput& pointer() { return m_pointer; }
    KeyboardInput& keyboard() { return m_keyboard; }
    KeyboardInput const& keyboard() const { return m_keyboard; }

    // One frame of the movie in the historic player's order: timers, then every clip's
    // frame and the actions it queued; afterwards the pointer looks again at what lies under
    // it and scripts hear of the sounds that ended.
    void step();
    // Runs what scripts queued from outside a frame (a goto through the door).
    void run_queued();
    void add_time(double milliseconds) { m_script_host.add_time(milliseconds); }

    // Mouse and keyboard in stage twips: clip events and listeners, then the target.
    void mouse_move(double x, double y);
    void mouse_down(double x, double y);
    void mouse_up(double x, double y);
    void mouse_leave();
    void key_down(int virtual_key, char32_t character);
    void key_up(int virtual_key, char32_t character);

private:
    class UserAction;

    StageHost m_host;
    display::Stage m_stage;
    PointerInput m_pointer;
    KeyboardInput m_keyboard;
    ScriptHost m_script_host;
    avm1::Interpreter m_interpreter;
};

}
