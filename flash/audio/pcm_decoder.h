#pragma once
// Uncompressed SWF sound: 8-bit unsigned or 16-bit signed little-endian samples, mono or
// interleaved stereo. "Native endian" files came from little-endian machines, so both
// uncompressed formats read the same way.

#include "flash/audio/decoder.h"

namespace flash::audio {

class PcmDecoder final : public Decoder {
public:
    PcmDecoder(swf::SoundSpec, std::span<std::uint8_t const> data, std::uint64_t max_frames);

    // Starts over on other data of the same format (one stream block after another).
    void reset(std::span<std::uint8_t const> data, std::uint64_t max_frames);

    double rate() const override { return m_rate; }
    std::size_t read(std::span<StereoFrame> out) override;
    void restart() override { m_next_frame = 0; }

private:
    std::span<std::uint8_t const> m_data;
    double m_rate { 0 };
    std::size_t m_bytes_per_frame { 0 };
    bool m_sixteen_bit { false };
    bool m_stereo { false };
    std::uint64_t m_frame_count { 0 };
    std::uint64_t m_next_frame { 0 };
};

}
