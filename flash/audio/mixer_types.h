#pragma once
// The small value types of the mixer's interface.

#include <cstdint>

namespace flash::audio {

// A playing channel, as start_sound() and start_stream() hand it out. Ids are never reused;
// the default value names no channel.
struct ChannelId {
    std::uint64_t value { 0 };
    explicit operator bool() const { return value != 0; }
    friend bool operator==(ChannelId, ChannelId) = default;
};

// The player's key for whatever started a sound (a timeline, a Sound object's target clip).
// Transforms and stop_owner() act on every channel with the same owner.
using OwnerId = std::uint64_t;

struct StartOptions {
    // The mixer position (output frames since the mixer was made) of the first frame. A
    // position already mixed means "as soon as possible"; the player passes the time of the
    // frame that starts the sound, so that sounds start sample-accurately.
    std::uint64_t at { 0 };
    OwnerId owner { 0 };
};

// An event sound that played to its natural end (not one that was stopped): AVM1's
// onSoundComplete.
struct SoundCompletion {
    ChannelId channel;
    OwnerId owner { 0 };
    friend bool operator==(SoundCompletion, SoundCompletion) = default;
};

// Where a stream sound is, in its timeline's frames.
struct StreamClock {
    bool playing { false };   // false once the stream has played its last block or was stopped
    int frame { 0 };          // the timeline frame that the audible sound has reached

    // How far a timeline showing `timeline_frame` lags behind the sound: positive → advance
    // that many frames and render only the last; zero → in step; negative → hold the frame.
    int frames_behind(int timeline_frame) const { return frame - timeline_frame; }
};

}
