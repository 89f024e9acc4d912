/*
 * Reads uncompressed samples straight from the borrowed span: read() converts frames from
 * m_next_frame onward into stereo floats, copying mono to both sides, and advances that cursor;
 * reset() swaps in a new span and recomputes how many whole frames it holds.
 */
#include "flash/audio/pcm_decoder.h"

#include <algorithm>

namespace flash::audio {

namespace {

float sample_8bit(std::uint8_t byte)
{
    // 0 maps to -1.0, 128 to 0 and 255 to 0.9921875.
    return (static_cast<int>(byte) - 128) / 128.0f;
}

float sample_16bit(std::uint8_t const* bytes)
{
    auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
    // -32768 maps to -1.0 and 32767 to just under 1.
    return value / 32768.0f;
}

}

PcmDecoder::PcmDecoder(swf::SoundSpec encoding, std::span<std::uint8_t const> data, std::uint64_t max_frames)
    : m_rate(rate_from_code(encoding.rate_code))
    , m_bytes_per_frame((encoding.is_16bit ? 2u : 1u) * (encoding.stereo ? 2u : 1u))
    , m_sixteen_bit(encoding.is_16bit)
    , m_stereo(encoding.stereo)
{
    reset(data, max_frames);
}

void PcmDecoder::reset(std::span<std::uint8_t const> data, std::uint64_t max_frames)
{
    m_data = data;
    // Bytes that do not make a whole frame are ignored: 10 bytes of 16-bit stereo (4 per frame)
    // give 2 frames.
    m_frame_count = data.size() / m_bytes_per_frame;
    if (max_frames != 0)
        m_frame_count = std::min(m_frame_count, max_frames);
    m_next_frame = 0;
}

std::size_t PcmDecoder::read(std::span<StereoFrame> out)
{
    // Returns 0 once every frame has been read.
    auto count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), m_frame_count - m_next_frame));
    auto const* bytes = m_data.data() + m_next_frame * m_bytes_per_frame;
    for (std::size_t i = 0; i < count; ++i, bytes += m_bytes_per_frame) {
        float left = m_sixteen_bit ? sample_16bit(bytes) : sample_8bit(bytes[0]);
        float right = left;
        if (m_stereo)
            right = m_sixteen_bit ? sample_16bit(bytes + 2) : sample_8bit(bytes[1]);
        out[i] = { left, right };
    }
    m_next_frame += count;
    return count;
}

}
