/*
 * Checks a DefineSound tag once and wraps it in a read-only shared Sound. Because create is the
 * only way to build one, every Sound has passed the codec check and both size limits.
 */
#include "flash/audio/sound.h"

#include "flash/audio/limits.h"

#include <cmath>

namespace flash::audio {

Result<std::shared_ptr<Sound const>> Sound::create(swf::DefineSound tag)
{
    TRY(check_supported(tag.spec));
    if (tag.data.size() > limits::max_sound_data_bytes)
        return make_error(ErrorKind::Limit, "sound " + std::to_string(tag.id) + " has too much data");
    if (tag.sample_count > limits::max_sound_samples)
        return make_error(ErrorKind::Limit, "sound " + std::to_string(tag.id) + " is too long");
    return std::shared_ptr<Sound const>(new Sound(std::move(tag)));
}

std::uint64_t Sound::output_frames() const
{
    auto rate = rate_from_code(m_tag.spec.rate_code);
    // This scales the tag's sample count to the output rate and rounds up. At a rate of 11025 with
    // 44100 output, 1001 samples gives ceil(1001 × 4) = 4004 frames.
    return static_cast<std::uint64_t>(std::ceil(m_tag.sample_count * (limits::output_rate / rate)));
}

Result<std::unique_ptr<Decoder>> Sound::make_decoder() const
{
    return audio::make_decoder(m_tag.spec, m_tag.data, m_tag.sample_count);
}

}
