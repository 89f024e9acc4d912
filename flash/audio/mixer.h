#pragma once
// Mixer: every playing sound of a movie, summed into 44.1 kHz interleaved 16-bit stereo.
//
// Two kinds of caller share it. The player (GUI thread) starts, stops and shapes sounds and
// reads clocks; an output (a worker thread, or the headless tool between ticks) pulls mixed
// frames with mix(). Each call takes one lock briefly: decoders are made and positioned
// before the lock is taken, and mix() works in blocks of block_frames, unlocking between them.
//
// The mixer's position counts output frames pulled since it was made; it is the time base
// for starts (StartOptions::at) and never goes back, not even on reset().

#include "flash/audio/mixer_types.h"
#include "flash/audio/sound.h"
#include "flash/audio/sound_transform.h"
#include "flash/audio/stream_track.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

namespace flash::audio {

class Channel;

class Mixer {
public:
    static constexpr std::size_t block_frames = 256;

    Mixer();
    ~Mixer();
    Mixer(Mixer const&) = delete;
    Mixer& operator=(Mixer const&) = delete;

    // ---- Control (the player's thread) ----

    // Starts an event sound (StartSound, a button's sound, AVM1 Sound.start) with its
    // SoundInfo. A sync-stop info stops every channel of this sound and starts nothing; a
    // no-multiple info starts nothing while the sound plays; both then return an empty id.
    // Errors: data the decoder cannot start on, or the channel limit.
    Result<ChannelId> start_sound(std::shared_ptr<Sound const>, swf::SoundInfo const&, StartOptions);

    // Starts a stream at a frame of its track that has a block (the timeline entered that
    // frame while playing, and no stream of that timeline is playing).
    Result<ChannelId> start_stream(std::shared_ptr<StreamTrack const>, int frame, StartOptions);

    void stop(ChannelId);
    void stop_sound(Sound const&);   // every channel of this definition
    void stop_owner(OwnerId);        // every channel of this owner, streams included
    void stop_all();                 // stopAllSounds, the StopSounds action
    // stop_all(), and every transform back to identity and pending completions dropped:
    // for Rewind and a new movie.
    void reset();

    bool playing(ChannelId) const;
    bool playing(Sound const&) const;

    // Output frames from the sound's start to the channel's current frame (AVM1's
    // Sound.position); 0 for a channel that is not playing.
    std::uint64_t sound_position(ChannelId) const;

    // The stream's clock; {playing = false} once it has ended or was stopped.
    StreamClock stream_clock(ChannelId) const;

    // Transforms multiply: master × owner × channel. An identity owner transform is forgotten.
    void set_transform(ChannelId, SoundTransform);
    void set_owner_transform(OwnerId, SoundTransform);
    void set_master_transform(SoundTransform);
    SoundTransform owner_transform(OwnerId) const;
    SoundTransform master_transform() const;

    // The event sounds that have ended since the last call, oldest first.
    std::vector<SoundCompletion> take_completions();

    std::uint64_t position() const;
    std::size_t channel_count() const;

    // Frames that the output holds between mix() and the speakers; stream clocks subtract it.
    void set_output_latency(std::uint64_t frames);

    // ---- Pull (the output's thread) ----

    // Fills `interleaved_stereo` (left, right, left, …; an odd last sample is zeroed) and
    // advances the position by its frame count. Never blocks for longer than one block's mix.
    void mix(std::span<std::int16_t> interleaved_stereo);

private:
    using ChannelList = std::vector<std::unique_ptr<Channel>>;
    Channel* find(ChannelId) const;
    ChannelId next_id();
    Result<ChannelId> insert(std::unique_ptr<Channel>);
    void mix_block(std::size_t frames);

    mutable std::mutex m_mutex;
    ChannelList m_channels;
    std::uint64_t m_position { 0 };
    std::uint64_t m_next_id { 1 };
    std::uint64_t m_output_latency { 0 };
    SoundTransform m_master;
    std::unordered_map<OwnerId, SoundTransform> m_owner_transforms;
    std::vector<SoundCompletion> m_completions;
    std::vector<StereoFrame> m_block;
    std::vector<StereoFrame> m_scratch;
};

}
