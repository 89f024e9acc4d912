#pragma once
// A reference for SWF ADPCM written from the format's definition, independent of the decoder:
// a brute-force encoder that tracks the state a decoder must reach, and an MSB-first bit writer.

#include <cstdint>
#include <vector>

namespace flash::audio::testing {

class BitWriter {
public:
    void put(std::uint32_t value, int bits);
    std::vector<std::uint8_t> const& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    int m_bit { 0 };
};

struct Encoded {
    std::vector<std::uint8_t> data;
    std::vector<std::vector<int>> reconstruction;   // per channel: what a decoder must produce
};

// Encodes one or two channels (16-bit values) with `bits` per code, in 4096-sample packets
// whose header indices vary, picking for every sample the code that decodes closest.
Encoded reference_encode(std::vector<std::vector<int>> const& channels, int bits);

}
