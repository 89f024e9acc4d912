#pragma once
// Channel: one playing sound inside the mixer (an event sound or a stream). Internal to the
// module; the mixer owns channels and calls them with its lock held, from the pulling thread.

#include "flash/audio/decoder.h"
#include "flash/audio/mixer_types.h"
#include "flash/audio/sound_transform.h"

#include <span>

namespace flash::audio {

class Channel {
public:
    Channel(ChannelId id, StartOptions start) : m_id(id), m_owner(start.owner), m_start_at(start.at) { }
    virtual ~Channel() = default;

    ChannelId id() const { return m_id; }
    OwnerId owner() const { return m_owner; }
    SoundTransform const& transform() const { return m_transform; }
    void set_transform(SoundTransform transform) { m_transform = transform; }
    // Output frames this channel has produced so far.
    std::uint64_t played() const { return m_played; }

    // Adds this channel's frames for the block of output that starts at mixer position
    // `block_start`, scaled by `transform`. `scratch` is at least as long as `block`.
    // Returns false once the channel has produced its last frame.
    bool mix_into(std::span<StereoFrame> block, std::span<StereoFrame> scratch, std::uint64_t block_start,
                  SoundTransform const& transform);

protected:
    // Writes the next frames; fewer than asked means the channel has ended.
    virtual std::size_t produce(std::span<StereoFrame> out) = 0;

private:
    ChannelId m_id;
    OwnerId m_owner;
    std::uint64_t m_start_at;
    SoundTransform m_transform;
    std::uint64_t m_played { 0 };
};

}
