#pragma once
// EventChannel: a DefineSound playing with a StartSound's SoundInfo: in and out points, a loop
// count and a volume envelope, all in output frames (44.1 kHz), as the file gives them.

#include "flash/audio/channel.h"
#include "flash/audio/resampler.h"
#include "flash/audio/sound.h"

#include <memory>
#include <vector>

namespace flash::audio {

class EventChannel final : public Channel {
public:
    // Does the costly part of a start (decoder, resampler, seeking to the in-point) on the
    // caller's thread, before the mixer takes the channel.
    static Result<std::unique_ptr<EventChannel>> create(ChannelId, std::shared_ptr<Sound const>, swf::SoundInfo const&,
                                                        StartOptions);

    Sound const& sound() const { return *m_sound; }
    // Output frames from the sound's start to the current frame of this pass (AVM1's Sound.position).
    std::uint64_t sound_position() const { return m_in_point + m_pass_position; }

protected:
    std::size_t produce(std::span<StereoFrame> out) override;

private:
    EventChannel(ChannelId, StartOptions, std::shared_ptr<Sound const>, std::unique_ptr<Decoder>,
                 std::unique_ptr<Resampler>, swf::SoundInfo const&);
    void start_pass();
    void apply_envelope(std::span<StereoFrame>);

    std::shared_ptr<Sound const> m_sound;
    std::unique_ptr<Decoder> m_decoder;
    std::unique_ptr<Resampler> m_resampler;
    std::uint64_t m_in_point { 0 };
    std::uint64_t m_pass_length { 0 };   // 0: to the end of the sound
    int m_passes_left { 1 };
    std::uint64_t m_pass_position { 0 };
    std::vector<swf::SoundEnvelopePoint> m_envelope;
    std::uint64_t m_envelope_position { 0 };
    std::size_t m_envelope_segment { 0 };
};

}
