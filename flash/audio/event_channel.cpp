/*
 * Plays a DefineSound for one StartSound. create() builds a decoder and a resampler to 44.1 kHz
 * before the mixer takes the channel, and start_pass() seeks to the in-point. produce() fills the
 * output one pass at a time, cuts each pass at the out-point and starts another pass for each
 * remaining loop. It then scales what it wrote by the volume envelope, whose position and segment
 * cursor only move forward.
 */
#include "flash/audio/event_channel.h"

#include "flash/audio/limits.h"

#include <algorithm>
#include <cmath>

namespace flash::audio {

Result<std::unique_ptr<EventChannel>> EventChannel::create(ChannelId id, std::shared_ptr<Sound const> sound,
                                                          swf::SoundInfo const& info, StartOptions start)
{
    auto decoder = TRY(sound->make_decoder());
    auto resampler = TRY(Resampler::create(decoder->rate(), limits::output_rate));
    std::unique_ptr<EventChannel> channel(
        new EventChannel(id, start, std::move(sound), std::move(decoder), std::move(resampler), info));
    channel->start_pass();
    return channel;
}

EventChannel::EventChannel(ChannelId id, StartOptions start, std::shared_ptr<Sound const> sound,
                           std::unique_ptr<Decoder> decoder, std::unique_ptr<Resampler> resampler,
                           swf::SoundInfo const& info)
    : Channel(id, start)
    , m_sound(std::move(sound))
    , m_decoder(std::move(decoder))
    , m_resampler(std::move(resampler))
    , m_in_point(info.in_point.value_or(0))
    , m_passes_left(std::max<int>(1, info.loop_count.value_or(1)))
    , m_envelope_position(m_in_point)
{
    // An out-point at or before the in-point leaves no passes, so produce() returns 0 at once and
    // the channel ends.
    if (info.out_point) {
        if (*info.out_point <= m_in_point)
            m_passes_left = 0;
        else
            m_pass_length = *info.out_point - m_in_point;
    }
    if (info.envelope) {
        auto const& points = *info.envelope;
        // At most 255 points are kept. The stable sort keeps points with equal positions in file
        // order, which apply_envelope relies on when it steps over them.
        m_envelope.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(
                                                               std::min(points.size(), limits::max_envelope_points)));
        std::stable_sort(m_envelope.begin(), m_envelope.end(),
                         [](auto const& a, auto const& b) { return a.position < b.position; });
    }
}

void EventChannel::start_pass()
{
    m_decoder->restart();
    m_resampler->reset();
    m_pass_position = 0;
    if (m_in_point > 0)
        m_decoder->skip(static_cast<std::uint64_t>(std::llround(m_in_point * m_decoder->rate() / limits::output_rate)));
}

std::size_t EventChannel::produce(std::span<StereoFrame> out)
{
    std::size_t written = 0;
    while (written < out.size() && m_passes_left > 0) {
        std::size_t want = out.size() - written;
        if (m_pass_length != 0)
            want = static_cast<std::size_t>(std::min<std::uint64_t>(want, m_pass_length - m_pass_position));
        auto got = m_resampler->process(*m_decoder, out.subspan(written, want));
        m_pass_position += got;
        written += got;
        // A pass ends either when the decoder runs dry or when the out-point is reached.
        bool pass_over = got < want || (m_pass_length != 0 && m_pass_position >= m_pass_length);
        if (!pass_over)
            continue;
        // An empty pass would loop forever without producing anything.
        if (--m_passes_left > 0 && m_pass_position > 0)
            start_pass();
        else
            m_passes_left = 0;
    }
    if (!m_envelope.empty())
        apply_envelope(out.first(written));
    return written;
}

// Levels are linear between points, held before the first point and after the last. The
// position counts from the sound's start, so an in-point shifts where the envelope begins.
void EventChannel::apply_envelope(std::span<StereoFrame> frames)
{
    for (auto& frame : frames) {
        auto position = m_envelope_position++;
        // Positions only grow, so the segment cursor only moves forward. It stops at the first
        // point after `position`.
        while (m_envelope_segment < m_envelope.size() && m_envelope[m_envelope_segment].position <= position)
            ++m_envelope_segment;
        float left = 0;
        float right = 0;
        if (m_envelope_segment == 0) {
            left = m_envelope.front().left_level;
            right = m_envelope.front().right_level;
        } else if (m_envelope_segment == m_envelope.size()) {
            left = m_envelope.back().left_level;
            right = m_envelope.back().right_level;
        } else {
            auto const& from = m_envelope[m_envelope_segment - 1];
            auto const& to = m_envelope[m_envelope_segment];
            // Example: points at 0 and 100 and position 25 give t = 0.25, a quarter of the way
            // between the two levels.
            float t = static_cast<float>(position - from.position) / static_cast<float>(to.position - from.position);
            left = from.left_level + (static_cast<float>(to.left_level) - from.left_level) * t;
            right = from.right_level + (static_cast<float>(to.right_level) - from.right_level) * t;
        }
        // Envelope levels are on a 0..32768 scale, so dividing by 32768 turns them into gains.
        frame.left *= left / 32768.0f;
        frame.right *= right / 32768.0f;
    }
}

}
