/*
 * Decodes SWF ADPCM data into float stereo frames at the sound's own rate. restart() rewinds the
 * bit cursor and reads the 2-bit code-size header, and a code size of 0 means there is nothing to
 * play. read() then yields one frame per step: when the current packet is used up it calls
 * start_packet(), which loads each channel's 16-bit sample and step index, and that sample is
 * itself output. Every other frame reads one code per channel and passes it through decode(),
 * which updates that channel's prediction and step index. Output stops when the bits run out or
 * max_frames is reached; a max_frames of 0 sets no cap.
 */
#include "flash/audio/adpcm_decoder.h"

#include <algorithm>

namespace flash::audio {

namespace {

constexpr std::array<int, 89> step_sizes {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80,
    88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544,
    598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749,
    3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635,
    13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
};

// Step index changes by code magnitude, one table per code size (2 to 5 bits).
constexpr int index_2bit[] { -1, 2 };
constexpr int index_3bit[] { -1, -1, 2, 4 };
constexpr int index_4bit[] { -1, -1, -1, -1, 2, 4, 6, 8 };
constexpr int index_5bit[] { -1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16 };

// `magnitude` is the code without its sign bit, so it is below 2^(code_bits-1) and fits the chosen
// table. code_bits is 2 to 5 here, so the default case serves 5 bits.
int index_change(int code_bits, std::uint32_t magnitude)
{
    switch (code_bits) {
    case 2: return index_2bit[magnitude];
    case 3: return index_3bit[magnitude];
    case 4: return index_4bit[magnitude];
    default: return index_5bit[magnitude];
    }
}

}

AdpcmDecoder::AdpcmDecoder(swf::SoundSpec encoding, std::span<std::uint8_t const> data, std::uint64_t max_frames)
    : m_rate(rate_from_code(encoding.rate_code))
    , m_channel_count(encoding.stereo ? 2 : 1)
{
    reset(data, max_frames);
}

void AdpcmDecoder::reset(std::span<std::uint8_t const> data, std::uint64_t max_frames)
{
    m_data = data;
    m_max_frames = max_frames;
    restart();
}

void AdpcmDecoder::restart()
{
    m_bit_position = 0;
    m_frames_done = 0;
    m_left_in_packet = 0;
    // The header value 0..3 plus 2 gives 2..5 bits per code. Data shorter than 2 bits leaves 0,
    // which makes read() return nothing.
    m_code_bits = bits_available(2) ? static_cast<int>(read_bits(2)) + 2 : 0;
}

std::uint32_t AdpcmDecoder::read_bits(int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++m_bit_position) {
        // Nothing is bounds-checked here, so callers test bits_available() first.
        auto byte = m_data[m_bit_position / 8];
        value = (value << 1) | ((byte >> (7 - m_bit_position % 8)) & 1u);
    }
    return value;
}

bool AdpcmDecoder::start_packet()
{
    // Each channel's header is 16 + 6 = 22 bits, so stereo needs 44 bits before the packet can
    // start.
    if (!bits_available(static_cast<std::size_t>(22 * m_channel_count)))
        return false;
    for (int c = 0; c < m_channel_count; ++c) {
        // The cast takes the 16 bits as a signed sample, so 0xFFFF becomes -1.
        m_channels[c].predicted = static_cast<std::int16_t>(read_bits(16));
        m_channels[c].step_index = static_cast<int>(read_bits(6));
        m_channels[c].step_index = std::min(m_channels[c].step_index, 88);
    }
    // The header sample is the packet's first sample, so 4095 codes follow it.
    m_left_in_packet = samples_per_packet - 1;
    return true;
}

// The code's top bit is the sign; the others weigh the step by 1, 1/2, 1/4… and half the
// smallest weight is always added, so a zero code still moves towards the signal.
int AdpcmDecoder::decode(ChannelState& state, std::uint32_t code) const
{
    // Example with 4-bit codes at a step of 16: sign_bit is 8. Code 5 adds 16 (bit 4) and 4 (bit
    // 1), and the final half-step adds 2, giving +22. The step index then moves by index_4bit[5] =
    // 4.
    std::uint32_t const sign_bit = 1u << (m_code_bits - 1);
    int step = step_sizes[state.step_index];
    int difference = 0;
    for (std::uint32_t bit = sign_bit >> 1; bit != 0; bit >>= 1) {
        if (code & bit)
            difference += step;
        step >>= 1;
    }
    difference += step;
    state.predicted += (code & sign_bit) ? -difference : difference;
    // Keeps the prediction in the 16-bit range, so a run of large steps cannot drift past it.
    state.predicted = std::clamp(state.predicted, -32768, 32767);
    state.step_index = std::clamp(state.step_index + index_change(m_code_bits, code & ~sign_bit), 0, 88);
    return state.predicted;
}

std::size_t AdpcmDecoder::read(std::span<StereoFrame> out)
{
    if (m_code_bits == 0)
        return 0;
    std::size_t written = 0;
    auto const bits_per_frame = static_cast<std::size_t>(m_code_bits * m_channel_count);
    // A max_frames of 0 means no cap.
    while (written < out.size() && (m_max_frames == 0 || m_frames_done < m_max_frames)) {
        int left = 0;
        int right = 0;
        if (m_left_in_packet == 0) {
            if (!start_packet())
                break;
            left = m_channels[0].predicted;
            // For mono, m_channel_count - 1 is 0, so right repeats left.
            right = m_channels[m_channel_count - 1].predicted;
        } else {
            // Both channels' codes must fit, so a partial frame at the end of the data is dropped
            // rather than half-read.
            if (!bits_available(bits_per_frame))
                break;
            left = decode(m_channels[0], read_bits(m_code_bits));
            right = m_channel_count == 2 ? decode(m_channels[1], read_bits(m_code_bits)) : left;
            --m_left_in_packet;
        }
        // Dividing by 32768 maps the 16-bit range onto [-1, 1).
        out[written++] = { left / 32768.0f, right / 32768.0f };
        ++m_frames_done;
    }
    return written;
}

}
