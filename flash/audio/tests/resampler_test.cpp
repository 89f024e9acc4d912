/*
 * Tests the resampler against synthetic sines by feeding a SineDecoder through it and measuring
 * the output with the signal_analysis helpers. It checks that a tone keeps its frequency, level
 * and spectral purity after conversion to 44.1 kHz, and that equal rates pass frames through
 * unchanged. It also checks that upsampling by four keeps each input frame on every fourth output
 * frame, that reset makes a second pass repeat the first, and that rates the resampler cannot
 * represent are refused.
 */
#include "flash/audio/resampler.h"

#include "signal_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace flash::audio {
namespace {

using testing::SineDecoder;

// Drains the decoder through a fresh resampler in blocks of 1000 frames. It stops when process
// returns zero or a short block, since a short count means the source ran dry. release_value
// assumes create succeeds for the given rates.
std::vector<StereoFrame> resample_all(Decoder& source, double output_rate = 44100)
{
    auto resampler = Resampler::create(source.rate(), output_rate).release_value();
    std::vector<StereoFrame> all;
    std::vector<StereoFrame> block(1000);
    while (auto got = resampler->process(source, block)) {
        // Only the first got frames of the block hold output.
        all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < block.size())
            break;
    }
    return all;
}

struct ToneCase {
    double rate;
    double frequency;
};

class ResampledTone : public ::testing::TestWithParam<ToneCase> { };

TEST_P(ResampledTone, KeepsItsFrequencyAndLevelWithoutImages)
{
    auto const param = GetParam();
    // Two seconds at any input rate must come out as 88200 frames at 44.1 kHz, which the size
    // check below requires.
    auto const input_frames = static_cast<std::uint64_t>(param.rate * 2);   // two seconds
    SineDecoder source(param.rate, param.frequency, input_frames);
    auto out = resample_all(source);

    EXPECT_EQ(out.size(), 88200u);
    // Away from the edges, where the filter sees the silence around the sound.
    auto middle = std::span(out).subspan(4000, 32768);
    auto left = testing::left_channel(middle);
    EXPECT_NEAR(testing::zero_crossing_frequency(left, 44100), param.frequency, param.frequency * 0.001);
    // SineDecoder's default amplitude is 0.5, so the level must stay within 3 percent of it.
    EXPECT_NEAR(testing::tone_amplitude(left, 44100, param.frequency), 0.5, 0.5 * 0.03);
    // A zero-order hold leaves images 20–30 dB down; the sinc filter must bury them.
    auto spectrum = testing::spectrum(left, 44100);
    // Every bin more than 60 Hz from the tone must be at least 70 dB below the tone's peak.
    EXPECT_LT(spectrum.worst_spur_db(param.frequency, 60), -70) << "rate " << param.rate;
}

// Covers rates that divide 44.1 kHz and rates that do not (48000, 32000, 8000), with tones up to
// about three quarters of the input's Nyquist frequency, such as 3000 Hz at 8000.
INSTANTIATE_TEST_SUITE_P(Resampler, ResampledTone,
                         ::testing::Values(ToneCase { 5512.5, 440 }, ToneCase { 5512.5, 2000 },
                                           ToneCase { 11025, 1000 }, ToneCase { 11025, 4000 },
                                           ToneCase { 22050, 3000 }, ToneCase { 22050, 8500 },
                                           ToneCase { 44100, 10000 }, ToneCase { 48000, 5000 },
                                           ToneCase { 32000, 12000 }, ToneCase { 8000, 3000 }));

TEST(Resampler, EqualRatesPassFramesThroughUnchanged)
{
    // Two decoders with the same parameters yield identical frames, so one supplies the expected
    // output while the other is consumed by the resampler.
    SineDecoder reference(44100, 1234, 5000);
    SineDecoder source(44100, 1234, 5000);
    auto out = resample_all(source);
    std::vector<StereoFrame> expected(5000);
    ASSERT_EQ(reference.read(expected), 5000u);
    EXPECT_EQ(out, expected);
}

TEST(Resampler, UpsamplingByWholeFactorsKeepsTheInputFramesOnTheirPositions)
{
    SineDecoder reference(11025, 700, 2000);
    SineDecoder source(11025, 700, 2000);
    auto out = resample_all(source);
    std::vector<StereoFrame> input(2000);
    ASSERT_EQ(reference.read(input), 2000u);
    // 2000 input frames at 11025 Hz, upsampled four times, give 8000 output frames.
    ASSERT_EQ(out.size(), 8000u);
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(out[i * 4], input[i]) << "input frame " << i;
}

TEST(Resampler, ResetStartsAgainFromSilence)
{
    SineDecoder source(22050, 500, 3000);
    auto resampler = Resampler::create(22050, 44100).release_value();
    std::vector<StereoFrame> first(6000);
    std::vector<StereoFrame> second(6000);
    // 3000 input frames, doubled, fill the 6000-frame buffer exactly.
    ASSERT_EQ(resampler->process(source, first), 6000u);
    // Both the decoder and the resampler are rewound, so identical output shows that reset leaves
    // nothing of the first pass behind.
    source.restart();
    resampler->reset();
    ASSERT_EQ(resampler->process(source, second), 6000u);
    EXPECT_EQ(first, second);
}

TEST(Resampler, RefusesRatesItCannotRepresent)
{
    // Each call must fail: a zero rate, a non-integer rate, an enormous rate, and a pair whose
    // ratio needs too many phases.
    EXPECT_TRUE(Resampler::create(0, 44100).is_error());
    EXPECT_TRUE(Resampler::create(22050.3, 44100).is_error());
    EXPECT_TRUE(Resampler::create(1e9, 44100).is_error());
    EXPECT_TRUE(Resampler::create(44099, 44100).is_error());   // 88200 phases
}

}
}
