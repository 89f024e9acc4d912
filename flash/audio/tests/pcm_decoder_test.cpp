/*
 * Checks PcmDecoder against raw byte patterns in each supported layout: 8-bit unsigned and 16-bit
 * signed, mono and stereo, with and without a frame cap. Further tests cover the rate each code
 * gives and make_decoder's refusals of codecs it cannot play and of oversized claims.
 */
#include "flash/audio/pcm_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace flash::audio {
namespace {

struct PcmCase {
    char const* name;
    // Fields in order: format, rate code, 16-bit flag, stereo flag.
    swf::SoundSpec encoding;
    std::vector<std::uint8_t> data;
    // In these cases 0 lets the data length decide how many frames are decoded, while 2 stops
    // decoding after two frames.
    std::uint64_t sample_count;
    std::vector<StereoFrame> expected;
};

class PcmDecoding : public ::testing::TestWithParam<PcmCase> { };

TEST_P(PcmDecoding, GivesTheStoredSamples)
{
    auto const& param = GetParam();
    PcmDecoder decoder(param.encoding, param.data, param.sample_count);
    // Sixteen frames is more than any case holds; the vector is cut down to the count read
    // returns.
    std::vector<StereoFrame> out(16);
    out.resize(decoder.read(out));
    EXPECT_EQ(out, param.expected);
}

constexpr auto native = swf::SoundFormat::UncompressedNativeEndian;
constexpr auto little = swf::SoundFormat::UncompressedLittleEndian;

// 8-bit values are unsigned with 128 as zero and a step of 1/128, so 0 gives -1 and 255 gives
// 127/128; 16-bit values are divided by 32768, so 0x8000 gives -1. Mono values go to both sides,
// and in the torn case 5 bytes hold one whole 4-byte stereo frame plus one byte that is dropped.
INSTANTIATE_TEST_SUITE_P(
    Pcm, PcmDecoding,
    ::testing::Values(
        PcmCase { "unsigned_8bit_mono", { native, 1, false, false }, { 0, 128, 255, 192 }, 0,
                  { { -1, -1 }, { 0, 0 }, { 127 / 128.0f, 127 / 128.0f }, { 0.5f, 0.5f } } },
        PcmCase { "unsigned_8bit_stereo", { little, 1, false, true }, { 0, 255, 64, 128 }, 0,
                  { { -1, 127 / 128.0f }, { -0.5f, 0 } } },
        PcmCase { "signed_16bit_mono_little_endian", { little, 3, true, false }, { 0x00, 0x80, 0xff, 0x7f, 0x00, 0x40 }, 0,
                  { { -1, -1 }, { 32767 / 32768.0f, 32767 / 32768.0f }, { 0.5f, 0.5f } } },
        PcmCase { "signed_16bit_stereo_native", { native, 2, true, true }, { 0x00, 0xc0, 0x00, 0x20, 0x01, 0x00, 0xff, 0xff }, 0,
                  { { -0.5f, 0.25f }, { 1 / 32768.0f, -1 / 32768.0f } } },
        PcmCase { "sample_count_caps_the_data", { little, 3, true, false }, { 0x00, 0x40, 0x00, 0x40, 0x00, 0x40 }, 2,
                  { { 0.5f, 0.5f }, { 0.5f, 0.5f } } },
        PcmCase { "a_torn_last_frame_is_dropped", { little, 3, true, true }, { 0x00, 0x40, 0x00, 0x40, 0x00 }, 0,
                  { { 0.5f, 0.5f } } }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(PcmDecoder, ReportsTheRateOfItsCode)
{
    std::vector<std::uint8_t> data;
    // Rate code 0 gives the fractional rate 5512.5 Hz.
    EXPECT_EQ(PcmDecoder({ little, 0, false, false }, data, 0).rate(), 5512.5);
    EXPECT_EQ(PcmDecoder({ little, 1, false, false }, data, 0).rate(), 11025);
    EXPECT_EQ(PcmDecoder({ little, 2, false, false }, data, 0).rate(), 22050);
    EXPECT_EQ(PcmDecoder({ little, 3, false, false }, data, 0).rate(), 44100);
}

TEST(Decoder, RefusesCodecsItCannotPlayWithAClearMessage)
{
    std::vector<std::uint8_t> data(64, 0x55);
    for (auto format : { swf::SoundFormat::Nellymoser, swf::SoundFormat::Nellymoser8k, swf::SoundFormat::Nellymoser16k }) {
        // All three Nellymoser variants are refused with the same Unsupported error and message.
        auto decoder = make_decoder({ format, 1, true, false }, data, 32);
        ASSERT_TRUE(decoder.is_error());
        EXPECT_EQ(decoder.error().kind, ErrorKind::Unsupported);
        EXPECT_EQ(decoder.error().message, "Nellymoser sound is not supported");
    }
    auto speex = make_decoder({ swf::SoundFormat::Speex, 1, true, false }, data, 32);
    ASSERT_TRUE(speex.is_error());
    EXPECT_EQ(speex.error().message, "Speex sound is not supported");
}

TEST(Decoder, RefusesAClaimedLengthBeyondTheLimitWithoutAllocating)
{
    std::vector<std::uint8_t> data(16, 0);
    // 16 bytes of data with a claim of 0xffffffff frames must be refused as a Limit error.
    auto decoder = make_decoder({ little, 3, true, true }, data, 0xffffffffu);
    ASSERT_TRUE(decoder.is_error());
    EXPECT_EQ(decoder.error().kind, ErrorKind::Limit);
}

}
}
