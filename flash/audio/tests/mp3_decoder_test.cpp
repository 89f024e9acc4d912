// MP3 decoding of material we encode ourselves with lame, wrapped in SWF's MP3 framing.

#include "flash/audio/mp3_decoder.h"

#include "mp3_fixture.h"
#include "signal_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace flash::audio {
namespace {

// Reads in blocks of 777 frames until read returns 0, appending only the frames each call filled.
std::vector<StereoFrame> read_all(Decoder& decoder)
{
    std::vector<StereoFrame> all;
    std::vector<StereoFrame> block(777);
    while (auto got = decoder.read(block))
        all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
    return all;
}

// The lag (in frames) at which `decoded` best matches `original` over the given range.
int best_lag(std::span<float const> original, std::span<float const> decoded, std::size_t from, std::size_t to, int max_lag)
{
    int best = 0;
    double best_score = -1e300;
    for (int lag = -max_lag; lag <= max_lag; ++lag) {
        double score = 0;
        for (std::size_t i = from; i < to; ++i) {
            auto j = static_cast<std::ptrdiff_t>(i) + lag;
            if (j >= 0 && static_cast<std::size_t>(j) < decoded.size())
                score += original[i] * decoded[static_cast<std::size_t>(j)];
        }
        if (score > best_score) {
            best_score = score;
            best = lag;
        }
    }
    return best;
}

struct Mp3Case {
    int rate;
    int kbps;
};

class Mp3Sound : public ::testing::TestWithParam<Mp3Case> {
protected:
    void SetUp() override
    {
        // Half a second of sweep followed by half a second of a 1000 Hz tone, both at amplitude
        // 0.4.
        m_original = testing::sweep_then_tone(GetParam().rate, 0.5, 1000, 0.5);
        m_mp3 = testing::encode_mp3(m_original, GetParam().rate, GetParam().kbps);
        ASSERT_FALSE(m_mp3.empty()) << "lame did not encode";
    }

    std::vector<float> m_original;
    std::vector<std::uint8_t> m_mp3;
};

TEST_P(Mp3Sound, StartsWhereTheOriginalStartsAfterTheSeekSamples)
{
    // With seek samples of 576 + 529 = 1105 and the original's length as the sample count, the
    // decoded output should line up with the original and match its length exactly.
    auto data = testing::define_sound_data(m_mp3, testing::lame_encoder_delay + testing::decoder_delay);
    auto decoder = Mp3SoundDecoder::create(data, m_original.size()).release_value();
    EXPECT_EQ(decoder->rate(), GetParam().rate);

    auto decoded = testing::left_channel(read_all(*decoder));
    ASSERT_EQ(decoded.size(), m_original.size());
    auto sweep_end = m_original.size() / 2;
    // Only the sweep is compared, and 200 frames are kept from each edge; a steady tone would
    // match equally well at many lags.
    EXPECT_NEAR(best_lag(m_original, decoded, 200, sweep_end - 200, 1500), 0, 1);
}

TEST_P(Mp3Sound, WithoutSeekSamplesKeepsTheEncoderAndDecoderDelay)
{
    // With no seek samples and a sample count of 0, nothing is trimmed, so the decoded signal
    // should trail the original by the full 1105 frames; the range ends 1600 frames before the
    // sweep's end so the shifted sweep stays inside it.
    auto data = testing::define_sound_data(m_mp3, 0);
    auto decoder = Mp3SoundDecoder::create(data, 0).release_value();
    auto decoded = testing::left_channel(read_all(*decoder));
    auto sweep_end = m_original.size() / 2;
    EXPECT_NEAR(best_lag(m_original, decoded, 200, sweep_end - 1600, 1500),
                testing::lame_encoder_delay + testing::decoder_delay, 1);
}

TEST_P(Mp3Sound, PlaysTheToneAtItsFrequency)
{
    auto data = testing::define_sound_data(m_mp3, testing::lame_encoder_delay + testing::decoder_delay);
    auto decoder = Mp3SoundDecoder::create(data, m_original.size()).release_value();
    auto decoded = testing::left_channel(read_all(*decoder));
    ASSERT_EQ(decoded.size(), m_original.size());
    // Skips 500 frames at each edge of the tone section: it starts 500 frames after the midpoint
    // and runs for half the length minus 1000.
    auto tone = std::span(decoded).subspan(decoded.size() / 2 + 500, decoded.size() / 2 - 1000);
    EXPECT_NEAR(testing::zero_crossing_frequency(tone, GetParam().rate), 1000, 2);
    // 0.4 is the amplitude sweep_then_tone gives the tone.
    EXPECT_NEAR(testing::tone_amplitude(tone, GetParam().rate, 1000), 0.4, 0.04);
}

TEST_P(Mp3Sound, RestartGivesTheSameFramesAgain)
{
    // 1105 is the sum of the encoder and decoder delays.
    auto data = testing::define_sound_data(m_mp3, 1105);
    auto decoder = Mp3SoundDecoder::create(data, m_original.size()).release_value();
    auto first = read_all(*decoder);
    decoder->restart();
    auto second = read_all(*decoder);
    EXPECT_EQ(first, second);
}

INSTANTIATE_TEST_SUITE_P(Mp3, Mp3Sound,
                         ::testing::Values(Mp3Case { 11025, 32 }, Mp3Case { 22050, 48 }, Mp3Case { 44100, 128 }),
                         [](auto const& info) { return std::to_string(info.param.rate) + "Hz"; });

TEST(Mp3SoundDecoder, RefusesDataWithoutFrames)
{
    // 4000 zero bytes hold no MP3 frame; a single byte is shorter than any frame header.
    std::vector<std::uint8_t> silence(4000, 0);
    auto result = Mp3SoundDecoder::create(silence, 0);
    ASSERT_TRUE(result.is_error());
    EXPECT_TRUE(Mp3SoundDecoder::create(std::vector<std::uint8_t> { 0x01 }, 0).is_error());
}

TEST(Mp3SoundDecoder, CutDataEndsEarlyWithoutHarm)
{
    auto original = testing::sweep_then_tone(22050, 0.3, 800, 0.3);
    auto mp3 = testing::encode_mp3(original, 22050, 48);
    ASSERT_FALSE(mp3.empty());
    auto data = testing::define_sound_data(mp3, 1105);
    // Cuts the data to about half, most likely mid-frame; decoding should stop early, giving more
    // than a third of the frames but fewer than all.
    data.resize(data.size() / 2 + 17);
    auto decoder = Mp3SoundDecoder::create(data, original.size()).release_value();
    auto decoded = read_all(*decoder);
    EXPECT_GT(decoded.size(), original.size() / 3);
    EXPECT_LT(decoded.size(), original.size());
}

}
}
