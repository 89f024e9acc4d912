#include "flash/player/session.h"

namespace flash::player {

Session::Session(std::shared_ptr<display::Library const> library, SoundLibrary const& sounds, audio::Mixer& mixer,
                 render::DeviceFontMetrics& metrics)
    : m_host(sounds, mixer)
    , m_stage(std::move(library), m_host, metrics)
    , m_pointer(m_stage, m_host)
    , m_keyboard(m_stage, m_host, metrics)
{
}

void Session::step()
{
    m_stage.advance_frame();
    m_pointer.refresh();
}

void Session::mouse_move(double x, double y)
{
    m_pointer.move(x, y);
    m_host.broadcast_clip_event(m_stage, swf::clip_event::MouseMove);
}

void Session::mouse_down(double x, double y)
{
    // Clips hear of the press where it happened, before the target under it does.
    m_pointer.move(x, y);
    m_keyboard.click(x, y);
    m_host.broadcast_clip_event(m_stage, swf::clip_event::MouseDown);
    m_pointer.press(x, y);
}

void Session::mouse_up(double x, double y)
{
    m_host.broadcast_clip_event(m_stage, swf::clip_event::MouseUp);
    m_pointer.release(x, y);
}

void Session::mouse_leave()
{
    m_pointer.leave();
}

void Session::key_down(int virtual_key, char32_t character)
{
    m_keyboard.key_down(virtual_key, character);
}

void Session::key_up(int virtual_key)
{
    m_keyboard.key_up(virtual_key);
}

}
