// Speech as the lessons get it: every clip audible, levelled and of a sane length.

#include "content/builder/mp3_encoder.h"
#include "content/builder/voice.h"
#include "flash/swf/mp3_packaging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace content {
namespace {

class Speech : public testing::TestWithParam<char const*> { };

TEST_P(Speech, IsAudibleLevelledAndShort)
{
    // A pace of 110, the value of symbol_pace. The 2 s upper bound below is tighter than speak's
    // own 4 s limit.
    Clip const clip = speak(GetParam(), 110);
    double const seconds = static_cast<double>(clip.size()) / voice_rate;
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 2.0);
    int peak = 0;
    for (auto s : clip)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // 0.9 × 32767 rounds to 29490; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(peak, 0.9 * 32767, 2) << "every clip is brought to the same peak, below full scale";
}

// A vowel, a quiet fricative, a voiced stop said with a light schwa, a word.
INSTANTIATE_TEST_SUITE_P(Clips, Speech, testing::Values("'i:", "T", "b@", "S'i:p"));

TEST(Speech, SilenceIsAnError)
{
    // speak throws either at the peak check for all-zero samples or at the minimum-length check
    // after trimming.
    EXPECT_THROW(speak("b", 110), VoiceError) << "espeak-ng says a lone b silently";
}

TEST(Speech, EncodesToWholeMp3FramesOfTheVoiceRate)
{
    Clip const clip = speak("S'i:p", 135);
    auto const mp3 = encode_mp3(clip);
    auto const frames = flash::swf::split_mp3_frames(mp3);
    ASSERT_FALSE(frames.empty());
    std::size_t bytes = 0;
    int samples = 0;
    for (auto const& frame : frames) {
        EXPECT_EQ(frame.rate, voice_rate);
        bytes += frame.bytes.size();
        samples += frame.samples;
    }
    // Equal sizes mean split_mp3_frames accounted for every byte, which holds because the encoder
    // writes no VBR tag.
    EXPECT_EQ(bytes, mp3.size()) << "no tag frame, nothing between frames";
    // The bound works out to the clip length + 576 + 529 − 576, that is, the clip plus 529
    // samples.
    EXPECT_GE(samples, static_cast<int>(clip.size()) + mp3_start_delay - 576) << "the frames hold the whole clip";
}

}
}
