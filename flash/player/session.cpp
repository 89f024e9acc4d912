/*
 * Runs one session of a movie and drives it frame by frame and input by input. The members are
 * built in declaration order, each from those before it. The interpreter is then wired into the
 * host's hooks and unhooked on destruction. Each mouse or key handler except mouse_leave marks a
 * user action for its whole duration through UserAction. It tells scripts and clip events first,
 * then pointer or keyboard handling, and settles the stage last.
 */
#include "flash/player/session.h"

#include <chrono>

namespace flash::player {

namespace {

// The ASCII code scripts read with Key.getAscii: the typed character when it has one.
int ascii_of(char32_t character)
{
    // Characters outside ASCII report 0.
    return character < 0x80 ? static_cast<int>(character) : 0;
}

avm1::ScriptLimits script_limits(swf::Movie const& movie)
{
    avm1::ScriptLimits limits;
    // A later limits tag overrides an earlier one. With no tag the defaults stay.
    for (auto const& tag : movie.tags) {
        if (auto const* tag_limits = std::get_if<swf::ScriptLimits>(&tag.body)) {
            limits.max_recursion = tag_limits->max_recursion_depth;
            limits.timeout = std::chrono::seconds(tag_limits->script_timeout_seconds);
        }
    }
    return limits;
}

}

// While input from the user is handled, scripts may open pages.
class Session::UserAction {
public:
    explicit UserAction(ScriptHost& scripts)
        : m_scripts(scripts)
    {
        // The flag is set for the object's lifetime and cleared by the destructor even if the
        // handler exits early.
        m_scripts.set_user_action(true);
    }
    ~UserAction() { m_scripts.set_user_action(false); }
    UserAction(UserAction const&) = delete;
    UserAction& operator=(UserAction const&) = delete;

private:
    ScriptHost& m_scripts;
};

Session::Session(SessionContext const& context)
    : m_host(context.sounds, context.mixer)
    , m_stage(context.library, m_host, context.metrics)
    , m_pointer(m_stage, m_host)
    , m_keyboard(m_stage, m_host, context.metrics)
    , m_script_host(m_stage, m_host, context, m_pointer, m_keyboard)
    , m_interpreter(m_script_host, context.library->swf_version())
{
    m_interpreter.set_limits(script_limits(context.library->movie()));
    // Hooked only after the interpreter is fully built.
    m_host.set_scripts(&m_interpreter);
}

Session::~Session()
{
    // The stage's objects go before the interpreter; it must not hear of them any more.
    m_host.set_scripts(nullptr);
}

void Session::step()
{
    // Pending loads and a settle come before timers, so scripts see the loaded state. The second
    // settle follows the frame advance.
    m_script_host.apply_loads();
    m_host.settle(m_stage);
    m_interpreter.run_timers();
    m_stage.advance_frame();
    m_host.settle(m_stage);
    m_script_host.follow_drag();
    m_pointer.refresh();
    // Scripts are told of each finished sound before queued actions run and the frame ends.
    for (auto id : m_script_host.take_completed_sounds())
        m_interpreter.sound_completed(id);
    run_queued();
    m_interpreter.end_frame();
}

void Session::run_queued()
{
    // The interpreter's queue runs before the stage's queued actions, and the stage is settled
    // after both.
    m_interpreter.run_queue();
    m_stage.run_queued_actions();
    m_host.settle(m_stage);
}

void Session::mouse_move(double x, double y)
{
    UserAction action(m_script_host);
    m_pointer.move(x, y);
    m_script_host.follow_drag();
    m_interpreter.mouse_move();
    m_host.broadcast_clip_event(m_stage, swf::clip_event::MouseMove);
    m_host.settle(m_stage);
}

void Session::mouse_down(double x, double y)
{
    UserAction action(m_script_host);
    // Clips hear of the press where it happened, before the target under it does.
    m_pointer.move(x, y);
    // The keyboard sees the click before scripts and clip events hear of the press.
    m_keyboard.click(x, y);
    m_interpreter.mouse_down();
    m_host.broadcast_clip_event(m_stage, swf::clip_event::MouseDown);
    m_pointer.press(x, y);
    m_host.settle(m_stage);
}

void Session::mouse_up(double x, double y)
{
    UserAction action(m_script_host);
    m_pointer.move(x, y);
    m_interpreter.mouse_up();
    m_host.broadcast_clip_event(m_stage, swf::clip_event::MouseUp);
    m_pointer.release(x, y);
    m_host.settle(m_stage);
}

void Session::mouse_leave()
{
    // Not a user action, so scripts cannot open pages from it.
    m_pointer.leave();
    m_host.settle(m_stage);
}

void Session::key_down(int virtual_key, char32_t character)
{
    UserAction action(m_script_host);
    // Scripts hear the key before the keyboard handles it.
    m_interpreter.key_down(virtual_key, ascii_of(character));
    m_keyboard.key_down(virtual_key, character);
    m_host.settle(m_stage);
}

void Session::key_up(int virtual_key, char32_t character)
{
    UserAction action(m_script_host);
    m_interpreter.key_up(virtual_key, ascii_of(character));
    m_keyboard.key_up(virtual_key);
    m_host.settle(m_stage);
}

}
