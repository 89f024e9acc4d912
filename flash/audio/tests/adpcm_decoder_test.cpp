// ADPCM decoding against a reference written from the format's definition: a brute-force
// encoder that tracks the decoder state the definition prescribes, plus packets worked out
// by hand.

#include "flash/audio/adpcm_decoder.h"

#include "adpcm_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace flash::audio {
namespace {

using testing::BitWriter;
using testing::reference_encode;

// Reads 20000 frames at a time until read returns 0 and concatenates them; `max_frames` is passed
// on as the decoder's limit.
std::vector<StereoFrame> decode_all(swf::SoundSpec encoding, std::vector<std::uint8_t> const& data, std::uint64_t max_frames)
{
    AdpcmDecoder decoder(encoding, data, max_frames);
    std::vector<StereoFrame> out(20000);
    std::vector<StereoFrame> all;
    while (auto got = decoder.read(out))
        all.insert(all.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got));
    return all;
}

int to_int(float sample)
{
    // Undoes the decoder's float scaling, so 0.5f compares as 16384 against the reference's
    // integer values.
    return static_cast<int>(std::lround(sample * 32768.0f));
}

struct RoundTripCase {
    int bits;
    bool stereo;
    std::size_t samples;
    double max_rms_error;   // relative to full scale
};

class AdpcmRoundTrip : public ::testing::TestWithParam<RoundTripCase> { };

TEST_P(AdpcmRoundTrip, DecodesExactlyWhatTheReferenceEncoderTracked)
{
    auto const param = GetParam();
    std::vector<std::vector<int>> input(param.stereo ? 2 : 1);
    for (std::size_t i = 0; i < param.samples; ++i) {
        // A 440 Hz tone of amplitude 12000 at 22050 Hz; the second channel uses a different tone,
        // level and phase, so that swapped channels would fail.
        input[0].push_back(static_cast<int>(12000 * std::sin(2 * M_PI * 440 * i / 22050.0)));
        if (param.stereo)
            input[1].push_back(static_cast<int>(9000 * std::sin(2 * M_PI * 660 * i / 22050.0 + 1)));
    }
    auto encoded = reference_encode(input, param.bits);

    swf::SoundSpec encoding { swf::SoundFormat::Adpcm, 2, true, param.stereo };
    // Passing the sample count as the limit lets the size check expect exactly that many frames,
    // even though the last byte may carry padding bits.
    auto decoded = decode_all(encoding, encoded.data, param.samples);

    ASSERT_EQ(decoded.size(), param.samples);
    double error_sum = 0;
    for (std::size_t i = 0; i < param.samples; ++i) {
        ASSERT_EQ(to_int(decoded[i].left), encoded.reconstruction[0][i]) << "frame " << i;
        // Mono must come out on both sides, so its right side is compared with the single
        // channel's reconstruction.
        ASSERT_EQ(to_int(decoded[i].right), encoded.reconstruction[param.stereo ? 1 : 0][i]) << "frame " << i;
        // Error is measured on the left channel only. Since the decoded frames equal the
        // reconstruction, this bounds the decoder's error too.
        double error = (encoded.reconstruction[0][i] - input[0][i]) / 32768.0;
        error_sum += error * error;
    }
    EXPECT_LT(std::sqrt(error_sum / static_cast<double>(param.samples)), param.max_rms_error);
}

// The stereo sample counts place the end at packet boundaries: 4096 is exactly one packet, 8193
// ends on a third packet's header sample, and 9000 and 5000 end inside a packet.
INSTANTIATE_TEST_SUITE_P(Adpcm, AdpcmRoundTrip,
                         ::testing::Values(RoundTripCase { 2, false, 10000, 0.05 },
                                           RoundTripCase { 3, false, 10000, 0.02 },
                                           RoundTripCase { 4, false, 10000, 0.01 },
                                           RoundTripCase { 5, false, 10000, 0.005 },
                                           RoundTripCase { 2, true, 9000, 0.05 },
                                           RoundTripCase { 3, true, 4096, 0.02 },
                                           RoundTripCase { 4, true, 8193, 0.01 },
                                           RoundTripCase { 5, true, 5000, 0.005 }));

struct HandCase {
    char const* name;
    int bits;
    bool stereo;
    std::vector<int> header;   // per channel: initial sample, index
    std::vector<int> codes;    // interleaved in stereo
    std::vector<int> expected_left;
    std::vector<int> expected_right;
};

class AdpcmHandPacket : public ::testing::TestWithParam<HandCase> { };

TEST_P(AdpcmHandPacket, MatchesTheWorkedValues)
{
    auto const& param = GetParam();
    BitWriter writer;
    // One packet is built by hand: a 2-bit field holding bits − 2, then each channel's 16-bit
    // sample and 6-bit index, then the codes.
    writer.put(static_cast<std::uint32_t>(param.bits - 2), 2);
    for (std::size_t i = 0; i < param.header.size(); i += 2) {
        // Negative samples are written in two's complement, so −500 becomes 0xFE0C.
        writer.put(static_cast<std::uint16_t>(param.header[i]), 16);
        writer.put(static_cast<std::uint32_t>(param.header[i + 1]), 6);
    }
    for (int code : param.codes)
        writer.put(static_cast<std::uint32_t>(code), param.bits);

    swf::SoundSpec encoding { swf::SoundFormat::Adpcm, 1, true, param.stereo };
    // The frame count includes the header sample: codes + 1 in mono, and codes / 2 + 1 in stereo,
    // where codes alternate left and right.
    auto decoded = decode_all(encoding, writer.bytes(), param.expected_left.size());

    ASSERT_EQ(decoded.size(), param.expected_left.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        EXPECT_EQ(to_int(decoded[i].left), param.expected_left[i]) << "frame " << i;
        EXPECT_EQ(to_int(decoded[i].right), param.expected_right[i]) << "frame " << i;
    }
}

// 4 bits from index 0 (step 7): code 7 adds 7 + 3 + 1 + 0; code 0 at step 16 adds 16 >> 3;
// code 8 at step 14 subtracts 14 >> 3.
// 2 bits from index 10 (step 19): code 1 adds 19 + 9; code 2 at step 23 subtracts 11;
// code 3 at step 21 subtracts 21 + 10.
// 5 bits from index 0: code 15 adds 7 + 3 + 1 + 0 + 0, index +16 → step 34; code 24 subtracts 34 + 2.
// 3 bits stereo: left code 3 adds 7 + 3 + 1; right from index 63 (step 3024), code 4 subtracts 3024 >> 2.
INSTANTIATE_TEST_SUITE_P(Adpcm, AdpcmHandPacket,
                         ::testing::Values(
                             HandCase { "four_bit", 4, false, { 0, 0 }, { 7, 0, 8 }, { 0, 11, 13, 12 }, { 0, 11, 13, 12 } },
                             HandCase { "two_bit", 2, false, { 1000, 10 }, { 1, 2, 3 }, { 1000, 1028, 1017, 986 },
                                        { 1000, 1028, 1017, 986 } },
                             HandCase { "five_bit", 5, false, { -500, 0 }, { 15, 24 }, { -500, -489, -525 }, { -500, -489, -525 } },
                             HandCase { "three_bit_stereo", 3, true, { 100, 0, -100, 63 }, { 3, 4 }, { 100, 111 }, { -100, -856 } }),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(AdpcmDecoder, StopsAtTheEndOfTheDataWithoutReadingPastIt)
{
    // A header cut short: two code-size bits and ten bits of a sixteen-bit sample.
    std::vector<std::uint8_t> data { 0x80, 0x12 };
    swf::SoundSpec encoding { swf::SoundFormat::Adpcm, 1, true, false };
    // With a zero frame limit, both a header cut short and no data at all must give no frames.
    EXPECT_TRUE(decode_all(encoding, data, 0).empty());
    EXPECT_TRUE(decode_all(encoding, {}, 0).empty());
}

TEST(AdpcmDecoder, RestartPlaysTheSameFramesAgain)
{
    std::vector<std::vector<int>> input(1);
    for (int i = 0; i < 5000; ++i)
        input[0].push_back(static_cast<int>(8000 * std::sin(i * 0.05)));
    auto encoded = reference_encode(input, 4);
    swf::SoundSpec encoding { swf::SoundFormat::Adpcm, 1, true, false };
    AdpcmDecoder decoder(encoding, encoded.data, 5000);
    std::vector<StereoFrame> first(5000);
    std::vector<StereoFrame> second(5000);
    // 5000 frames run past the 4096-frame packet boundary, so restart must also discard the state
    // reached in the second packet.
    ASSERT_EQ(decoder.read(first), 5000u);
    decoder.restart();
    ASSERT_EQ(decoder.read(second), 5000u);
    EXPECT_EQ(first, second);
}

}
}
