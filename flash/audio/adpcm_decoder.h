#pragma once
// SWF ADPCM: a 2-bit code size (2–5 bits per sample), then packets of 4096 samples per channel.
// Each packet starts, per channel, with a 16-bit sample and a 6-bit step index; 4095 codes
// follow (interleaved left/right in stereo). Bits are read most significant first across the
// whole data; the last packet may be short.

#include "flash/audio/decoder.h"

#include <array>

namespace flash::audio {

class AdpcmDecoder final : public Decoder {
public:
    static constexpr int samples_per_packet = 4096;

    AdpcmDecoder(swf::SoundSpec, std::span<std::uint8_t const> data, std::uint64_t max_frames);

    // Starts over on another block of ADPCM data (each stream block carries its own header).
    void reset(std::span<std::uint8_t const> data, std::uint64_t max_frames);

    double rate() const override { return m_rate; }
    std::size_t read(std::span<StereoFrame> out) override;
    void restart() override;

private:
    struct ChannelState {
        int predicted { 0 };
        int step_index { 0 };
    };

    bool bits_available(std::size_t count) const { return m_bit_position + count <= m_data.size() * 8; }
    std::uint32_t read_bits(int count);
    bool start_packet();
    int decode(ChannelState&, std::uint32_t code) const;

    std::span<std::uint8_t const> m_data;
    double m_rate { 0 };
    int m_channel_count { 1 };
    int m_code_bits { 4 };
    std::uint64_t m_max_frames { 0 };
    std::uint64_t m_frames_done { 0 };
    std::size_t m_bit_position { 0 };
    int m_left_in_packet { 0 };   // codes still to come in the current packet
    std::array<ChannelState, 2> m_channels {};
};

}
