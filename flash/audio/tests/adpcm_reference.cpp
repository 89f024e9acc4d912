/*
 * Provides an independent brute-force encoder for SWF ADPCM. BitWriter packs bits most significant
 * first. reference_step applies one decoding step in closed form. reference_encode writes a header
 * every 4096 samples, and for each other sample tries every code and keeps the one that decodes
 * nearest the input. It records the decoded values as what a decoder must reproduce.
 */
#include "adpcm_reference.h"

#include <algorithm>
#include <cstdlib>

namespace flash::audio::testing {

namespace {

// The 89 step sizes the format defines.
std::vector<int> const reference_steps {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80,
    88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544,
    598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749,
    3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635,
    13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
};

int reference_index_change(int bits, int magnitude)
{
    static std::vector<std::vector<int>> const tables {
        { -1, 2 },
        { -1, -1, 2, 4 },
        { -1, -1, -1, -1, 2, 4, 6, 8 },
        { -1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16 },
    };
    // Rows are indexed by bits − 2 and columns by the magnitude (the code without its sign bit),
    // so 2-bit codes have 2 entries and 5-bit codes 16.
    return tables[bits - 2][magnitude];
}

struct ReferenceState {
    int sample { 0 };
    int index { 0 };
};

// One decoding step in closed form: magnitude bit k (from the top) adds step >> k, and
// step >> (bits - 1) is always added.
void reference_step(ReferenceState& state, int bits, int code)
{
    int step = reference_steps[state.index];
    // For 3 bits at step 16, code 6 has magnitude 2. The difference is 16 >> 2 = 4 plus 16 for the
    // top magnitude bit, making 20, and the set sign bit subtracts it.
    int magnitude = code & ((1 << (bits - 1)) - 1);
    int difference = step >> (bits - 1);
    for (int k = 0; k < bits - 1; ++k) {
        if (magnitude & (1 << (bits - 2 - k)))
            difference += step >> k;
    }
    bool negative = (code >> (bits - 1)) & 1;
    state.sample = std::clamp(state.sample + (negative ? -difference : difference), -32768, 32767);
    // The index stays within the 89 steps, and the sample within the 16-bit range.
    state.index = std::clamp(state.index + reference_index_change(bits, magnitude), 0, 88);
}

}

void BitWriter::put(std::uint32_t value, int bits)
{
    // Bits go in from the value's top bit down, each byte filling from its top bit; a new byte
    // starts whenever m_bit wraps to 0. put(2, 2) on an empty writer gives 0x80.
    for (int i = bits - 1; i >= 0; --i) {
        if (m_bit == 0)
            m_bytes.push_back(0);
        if ((value >> i) & 1)
            m_bytes.back() |= static_cast<std::uint8_t>(0x80 >> m_bit);
        m_bit = (m_bit + 1) % 8;
    }
}

// Picks, for every sample, the code whose decoded value lands closest to the input.
Encoded reference_encode(std::vector<std::vector<int>> const& channels, int bits)
{
    Encoded encoded;
    BitWriter writer;
    writer.put(static_cast<std::uint32_t>(bits - 2), 2);
    auto const count = channels[0].size();
    std::vector<ReferenceState> states(channels.size());
    encoded.reconstruction.resize(channels.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Every 4096th sample goes into a packet header as a raw value with no code, so its
        // reconstruction equals the input.
        if (i % 4096 == 0) {
            for (std::size_t c = 0; c < channels.size(); ++c) {
                states[c].sample = channels[c][i];
                // A varying index exercises the header field as well as the adaptation.
                states[c].index = static_cast<int>((i / 4096 * 7 + c * 3) % 40);
                // Each channel's sample and index are written in turn. The code-size field is
                // written only once, at the start of the data.
                writer.put(static_cast<std::uint16_t>(states[c].sample), 16);
                writer.put(static_cast<std::uint32_t>(states[c].index), 6);
                encoded.reconstruction[c].push_back(states[c].sample);
            }
            continue;
        }
        for (std::size_t c = 0; c < channels.size(); ++c) {
            int best_code = 0;
            // −1 means no candidate yet; the strict comparison keeps the lowest code on ties.
            long best_error = -1;
            for (int code = 0; code < (1 << bits); ++code) {
                auto trial = states[c];
                reference_step(trial, bits, code);
                long error = std::labs(static_cast<long>(trial.sample) - channels[c][i]);
                if (best_error < 0 || error < best_error) {
                    best_error = error;
                    best_code = code;
                }
            }
            // The winning code is applied to the real state, so the next sample's trials start
            // from what a decoder will have reached.
            reference_step(states[c], bits, best_code);
            // Codes of the channels alternate sample by sample, left first.
            writer.put(static_cast<std::uint32_t>(best_code), bits);
            encoded.reconstruction[c].push_back(states[c].sample);
        }
    }
    encoded.data = writer.bytes();
    return encoded;
}

}
