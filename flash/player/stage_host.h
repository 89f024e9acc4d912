#pragma once
// StageHost: what the display side's hooks lead to in a playing movie. Sounds and streams go
// to the mixer, sounds timed at the mixer position of the frame that starts them; every stream
// is remembered with the clip that plays it, so that the player can let the timeline follow
// the stream's clock. Input reaches the movie through the same host: button sounds and the
// actions of buttons and clip events.

#include "flash/audio/audio.h"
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

    void start_sound(display::MovieClip&, std::uint16_t sound_id, swf::SoundInfo const&) override;
    void stream_block(display::MovieClip&, swf::SoundStreamHead const&, int frame, std::span<std::uint8_t const>) override;
    void stream_stop(display::MovieClip&) override;

    // Whether the pointer makes the object its target: a button, or a clip with mouse handlers.
    bool is_pointer_target(display::DisplayObject const&) const;
    // A target's transition: a button's look, sound and actions; a clip's mouse handlers.
    // Queued actions run before it returns.
    void pointer_event(display::DisplayObject&, PointerEvent);

    // The clip events every clip hears (mouseDown, mouseUp, mouseMove, keyDown, keyUp): one of
    // the swf::clip_event flags. Queued actions run before it returns.
    void broadcast_clip_event(display::Stage&, std::uint32_t event_flag);
    // A key that names a key-press code: the clips waiting for it, then the first button that
    // waits for it (a button inside a button never hears it). Whether a button took it.
    bool key_press(display::Stage&, std::uint8_t code);

    // The stream the root timeline should keep pace with: the root's own while it plays,
    // otherwise the oldest stream still playing. `clip` is the timeline that plays it.
    struct LeadStream {
        std::uint64_t clip { 0 };
        audio::StreamClock clock;
    };
    std::optional<LeadStream> lead_stream() const;

    // Problems met while playing (a sound that does not start), for the player's warnings.
    std::vector<std::string> take_warnings() { return std::exchange(m_warnings, {}); }

private:
    struct Stream {
        std::uint64_t clip { 0 };
        bool root { false };
        audio::ChannelId channel;
    };

    void start(std::shared_ptr<audio::Sound const> const&, swf::SoundInfo const&, audio::OwnerId);
    void button_event(display::Button&, PointerEvent);
    void clip_event_records(display::MovieClip&, std::uint32_t event_flags);
    void forget_ended_streams();

    SoundLibrary const& m_sounds;
    audio::Mixer& m_mixer;
    std::vector<Stream> m_streams;   // oldest first
    std::vector<std::string> m_warnings;
};

}
