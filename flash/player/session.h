#pragma once
// Session: one run of a loaded movie, from its first frame on — the stage with everything on
// it, the host its hooks reach, and the state of mouse and keyboard. A rewind throws the
// session away and starts a new one over the same definitions.

#include "flash/audio/audio.h"
#include "flash/display/display.h"
#include "flash/player/keyboard_input.h"
#include "flash/player/pointer_input.h"
#include "flash/player/sound_library.h"
#include "flash/player/stage_host.h"

#include <memory>

namespace flash::player {

class Session {
public:
    Session(std::shared_ptr<display::Library const>, SoundLibrary const&, audio::Mixer&, render::DeviceFontMetrics&);
    Session(Session const&) = delete;
    Session& operator=(Session const&) = delete;

    display::Stage& stage() { return m_stage; }
    display::Stage const& stage() const { return m_stage; }
    display::MovieClip& root() { return m_stage.root(); }
    StageHost& host() { return m_host; }
    PointerInput& pointer() { return m_pointer; }
    KeyboardInput& keyboard() { return m_keyboard; }
    KeyboardInput const& keyboard() const { return m_keyboard; }

    // One frame of the movie; afterwards the pointer looks again at what lies under it.
    void step();

    // Mouse and keyboard in stage twips, with the clip events every clip hears.
    void mouse_move(double x, double y);
    void mouse_down(double x, double y);
    void mouse_up(double x, double y);
    void mouse_leave();
    void key_down(int virtual_key, char32_t character);
    void key_up(int virtual_key);

private:
    StageHost m_host;
    display::Stage m_stage;
    PointerInput m_pointer;
    KeyboardInput m_keyboard;
};

}
