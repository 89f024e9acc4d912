/*
 * Runs the mixer's two sides behind a single mutex. Control calls from the player each take the
 * lock briefly to change the channel list, the transforms or the completions. mix() takes the lock
 * once per block of at most block_frames. Under that lock, mix_block() sums every channel with its
 * combined transform, removes the channels that ended and records completions for event sounds.
 * The frames are then converted to 16-bit samples and the position advances.
 */
#include "flash/audio/mixer.h"

#include "flash/audio/event_channel.h"
#include "flash/audio/limits.h"
#include "flash/audio/stream_channel.h"

#include <algorithm>
#include <cmath>

namespace flash::audio {

namespace {

std::int16_t to_sample(float value)
{
    // Example: 0.5 becomes 16384. Anything at or above 32767 saturates, and anything at or below
    // -32768, or NaN, becomes -32768.
    value *= 32768.0f;
    // Written so that NaN lands on a bound too.
    if (!(value > -32768.0f))
        return -32768;
    if (value >= 32767.0f)
        return 32767;
    // lrint rounds to nearest under the default rounding mode.
    return static_cast<std::int16_t>(std::lrint(value));
}

}

Mixer::Mixer()
    : m_block(block_frames)
    , m_scratch(block_frames)
{
}

Mixer::~Mixer() = default;

ChannelId Mixer::next_id()
{
    std::lock_guard lock(m_mutex);
    return ChannelId { m_next_id++ };
}

Result<ChannelId> Mixer::insert(std::unique_ptr<Channel> channel)
{
    std::lock_guard lock(m_mutex);
    // Beyond max_channels a start is refused; the channel passed in is then destroyed on return.
    if (m_channels.size() >= limits::max_channels)
        return make_error(ErrorKind::Limit, "too many sounds playing at once");
    auto id = channel->id();
    m_channels.push_back(std::move(channel));
    return id;
}

Result<ChannelId> Mixer::start_sound(std::shared_ptr<Sound const> sound, swf::SoundInfo const& info, StartOptions start)
{
    // A sync-stop info only stops channels of this sound.
    if (info.sync_stop) {
        stop_sound(*sound);
        return ChannelId {};
    }
    if (info.sync_no_multiple && playing(*sound))
        return ChannelId {};
    // The channel is built without holding the lock, since next_id() and insert() each lock on
    // their own, so decoder setup never stalls mix().
    auto channel = TRY(EventChannel::create(next_id(), std::move(sound), info, start));
    return insert(std::move(channel));
}

Result<ChannelId> Mixer::start_stream(std::shared_ptr<StreamTrack const> track, int frame, StartOptions start)
{
    auto channel = TRY(StreamChannel::create(next_id(), std::move(track), frame, start));
    return insert(std::move(channel));
}

// Does not lock; every caller already holds m_mutex.
Channel* Mixer::find(ChannelId id) const
{
    for (auto const& channel : m_channels) {
        if (channel->id() == id)
            return channel.get();
    }
    return nullptr;
}

void Mixer::stop(ChannelId id)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_channels, [id](auto const& channel) { return channel->id() == id; });
}

void Mixer::stop_sound(Sound const& sound)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_channels, [&sound](auto const& channel) {
        auto const* event = dynamic_cast<EventChannel const*>(channel.get());
        return event && &event->sound() == &sound;
    });
}

void Mixer::stop_owner(OwnerId owner)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_channels, [owner](auto const& channel) { return channel->owner() == owner; });
}

void Mixer::stop_all()
{
    std::lock_guard lock(m_mutex);
    m_channels.clear();
}

// The channels are swapped out under the lock, but they are destroyed when `dropped` goes out of
// scope after the lock is released. m_position stays as it is.
void Mixer::reset()
{
    ChannelList dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_channels);
        m_master = {};
        m_owner_transforms.clear();
        m_completions.clear();
    }
}

bool Mixer::playing(ChannelId id) const
{
    std::lock_guard lock(m_mutex);
    return find(id) != nullptr;
}

bool Mixer::playing(Sound const& sound) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_channels.begin(), m_channels.end(), [&sound](auto const& channel) {
        auto const* event = dynamic_cast<EventChannel const*>(channel.get());
        return event && &event->sound() == &sound;
    });
}

std::uint64_t Mixer::sound_position(ChannelId id) const
{
    std::lock_guard lock(m_mutex);
    auto const* event = dynamic_cast<EventChannel const*>(find(id));
    return event ? event->sound_position() : 0;
}

StreamClock Mixer::stream_clock(ChannelId id) const
{
    std::lock_guard lock(m_mutex);
    auto const* stream = dynamic_cast<StreamChannel const*>(find(id));
    // Output latency is passed in so the stream's clock reflects what is being heard, not what has
    // been mixed.
    return stream ? stream->clock(m_output_latency) : StreamClock {};
}

void Mixer::set_transform(ChannelId id, SoundTransform transform)
{
    std::lock_guard lock(m_mutex);
    if (auto* channel = find(id))
        channel->set_transform(transform);
}

void Mixer::set_owner_transform(OwnerId owner, SoundTransform transform)
{
    std::lock_guard lock(m_mutex);
    // Forgetting identity transforms keeps the map to the owners that actually change sound.
    if (transform.is_identity())
        m_owner_transforms.erase(owner);
    else
        m_owner_transforms[owner] = transform;
}

void Mixer::set_master_transform(SoundTransform transform)
{
    std::lock_guard lock(m_mutex);
    m_master = transform;
}

SoundTransform Mixer::owner_transform(OwnerId owner) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_owner_transforms.find(owner);
    return found == m_owner_transforms.end() ? SoundTransform {} : found->second;
}

SoundTransform Mixer::master_transform() const
{
    std::lock_guard lock(m_mutex);
    return m_master;
}

std::vector<SoundCompletion> Mixer::take_completions()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_completions, {});
}

std::uint64_t Mixer::position() const
{
    std::lock_guard lock(m_mutex);
    return m_position;
}

std::size_t Mixer::channel_count() const
{
    std::lock_guard lock(m_mutex);
    return m_channels.size();
}

void Mixer::set_output_latency(std::uint64_t frames)
{
    std::lock_guard lock(m_mutex);
    m_output_latency = frames;
}

// The caller holds m_mutex. The channel's own transform is applied first, then its owner's if one
// is set, then the master.
void Mixer::mix_block(std::size_t frames)
{
    auto block = std::span(m_block).first(frames);
    std::fill(block.begin(), block.end(), StereoFrame {});
    for (std::size_t i = 0; i < m_channels.size();) {
        auto& channel = *m_channels[i];
        auto transform = channel.transform();
        if (auto owner = m_owner_transforms.find(channel.owner()); owner != m_owner_transforms.end())
            transform = transform.then(owner->second);
        transform = transform.then(m_master);
        if (channel.mix_into(block, m_scratch, m_position, transform)) {
            ++i;
            continue;
        }
        // Only event channels report completions; a stream that ends is simply removed.
        if (dynamic_cast<EventChannel const*>(&channel)) {
            // When the list is full the oldest notice is dropped, so the newest are kept.
            if (m_completions.size() >= limits::max_pending_completions)
                m_completions.erase(m_completions.begin());
            m_completions.push_back({ channel.id(), channel.owner() });
        }
        // i is not advanced, because the erase moves the next channel into slot i.
        m_channels.erase(m_channels.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Mixer::mix(std::span<std::int16_t> interleaved_stereo)
{
    auto const frames = interleaved_stereo.size() / 2;
    // With an odd length the last value has no partner, so it is set to 0 and left out of the
    // frame count.
    if (interleaved_stereo.size() % 2 != 0)
        interleaved_stereo.back() = 0;
    std::size_t done = 0;
    while (done < frames) {
        // Example: 600 frames are mixed as blocks of 256, 256 and 88.
        auto count = std::min(block_frames, frames - done);
        // The lock is held for one block only, so control calls can slip in between blocks.
        std::lock_guard lock(m_mutex);
        mix_block(count);
        for (std::size_t i = 0; i < count; ++i) {
            interleaved_stereo[(done + i) * 2] = to_sample(m_block[i].left);
            interleaved_stereo[(done + i) * 2 + 1] = to_sample(m_block[i].right);
        }
        // The position advances per block, so channels whose start falls inside the next block
        // begin at the right frame.
        m_position += count;
        done += count;
    }
}

}
