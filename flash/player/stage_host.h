#pragma once
// StageHost: what the display side's hooks lead to in a playing movie. Actions and events go to
// the interpreter, run at once in the order the stage queued them. Sounds and streams go to
// the mixer, sounds timed at the mixer position of the frame that starts them; every stream is
// remembered with the clip that plays it, so that the player can let the timeline follow the
// stream's clock. Input reaches the movie through the same host: button looks, sounds and
// actions, clip events and script handlers.

#include "flash/audio/audio.h"
#include "flash/avm1/interpreter.h"
#include "flash/display/display.h"
#include "flash/player/sound_library.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace flash::player {

// What the pointer does to its target, named as clip events name it. The menu transitions are
// those of a button that tracks as a menu, entered or left while the mouse button is held.
enum class PointerEvent { RollOver, RollOut, Press, Release, ReleaseOutside, DragOver, DragOut, MenuDragOver, MenuDragOut };

class StageHost : public display::TimelineHost {
public:
    StageHost(SoundLibrary const&, audio::Mixer&);

    // The interpreter of the session, once it exists (the stage makes its root before).
    void set_scripts(avm1::Interpreter* scripts) { m_scripts = scripts; }

    void run_actions(display::MovieClip&, std::span<std::uint8_t const>) override;
    void clip_event(display::MovieClip&, display::ClipEvent) override;
    void run_init_actions(display::MovieClip&, std::uint16_t sprite_id, std::span<std::uint8_t const>) override;
    void object_created(display::DisplayObject&) override;
    void object_removed(display::DisplayObject&) override;
    void start_sound(display::MovieClip&, std::uint16_t sound_id, swf::SoundInfo const&) override;
    void stream_block(display::MovieClip&, swf::SoundStreamHead const&, int frame, std::span<std::uint8_t const>) override;
    void stream_stop(display::MovieClip&) override;

    // Whether the pointer makes the object its target: an enabled button, or a clip with mouse
    // handlers; and whether it shows the hand over it (useHandCursor).
    bool is_pointer_target(display::DisplayObject const&) const;
    bool shows_hand(display::DisplayObject const&) const;
    // A target's transition: a button's look, sound and actions; a clip's mouse handlers.
    // Queued actions run before it returns.
    void pointer_event(display::DisplayObject&, PointerEvent);

    // The clip events every clip hears (mouseDown, mouseUp, mouseMove, keyDown, keyUp): one of
    // the swf::clip_event flags; onClipEvent records and script handlers. Queued actions run
    // before it returns.
    void broadcast_clip_event(display::Stage&, std::uint32_t event_flag);
    // The onClipEvent records of one clip for an event.
    void clip_event_records(display::MovieClip&, std::uint32_t event_flags);
    // A key that names a key-press code: the clips waiting for it, then the first button that
    // waits for it (a button inside a button never hears it). Whether a button took it.
    bool key_press(display::Stage&, std::uint8_t code);

    // The stream the movie keeps pace with: the root's own while it plays, otherwise the oldest
    // stream still playing. `frame` is where its sound has reached on the timeline of `clip`
    // (counted from 0). A stream that has just played its last block leads once more, to its
    // last frame, so that a movie that fell behind its sound ends when the sound ends.
    struct LeadStream {
        std::uint64_t clip { 0 };
        int frame { 0 };
    };
    std::optional<LeadStream> lead_stream();

    // The focus moved, or typing changed an input field: scripts hear of it, and a field's
    // variable takes its text.
    void focus_changed(display::DisplayObject* old_focus, display::DisplayObject* new_focus);
    void text_typed(display::EditText&);

    // Between frames and after input: scripts forget the objects the stage has let go of, and
    // fields bound to variables show their values.
    void settle(display::Stage&);

    // Problems met while playing (a sound that does not start), for the player's warnings.
    std::vector<std::string> take_warnings() { return std::exchange(m_warnings, {}); }

private:
    // A stream stays listed after its sound ended, until its timeline stops it (stop, goto,
    // removal, the loop back to frame 1): the blocks the timeline passes meanwhile must not
    // start it again.
    struct Stream {
        std::uint64_t clip { 0 };
        bool root { false };
        audio::ChannelId channel;
        int last_frame { 0 };
        bool ended { false };
    };

    void start(std::shared_ptr<audio::Sound const> const&, swf::SoundInfo const&, audio::OwnerId);
    void button_event(display::Button&, PointerEvent);
    void sync_bound_fields(display::Stage&);

    SoundLibrary const& m_sounds;
    audio::Mixer& m_mixer;
    avm1::Interpreter* m_scripts { nullptr };
    std::vector<std::uint64_t> m_removed;        // since the last settle()
    std::vector<std::uint64_t> m_bound_fields;   // edit fields with a variable
    std::vector<Stream> m_streams;   // oldest first
    std::vector<std::string> m_warnings;
};

}
