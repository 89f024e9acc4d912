// Stream sound: tracks built block by block, played through the mixer, and the clock the
// player follows.

#include "flash/audio/mixer.h"

#include "adpcm_reference.h"
#include "mp3_fixture.h"
#include "signal_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace flash::audio {
namespace {

// Timeline rate for most tests; Mp3Stream uses its own.
constexpr double fps = 10;
constexpr int frame_frames = 4410;   // output frames per timeline frame at 10 fps

// Builds an uncompressed little-endian PCM head with the same stream and playback format, and
// blocks one timeline frame long.
swf::SoundStreamHead pcm_head(std::uint8_t rate_code)
{
    swf::SoundStreamHead head;
    head.stream = { swf::SoundFormat::UncompressedLittleEndian, rate_code, true, false };
    head.playback = head.stream;
    // Rate code 3 is 44.1 kHz per step_track, so its blocks are 4410 samples, matching
    // frame_frames.
    head.samples_per_block = static_cast<std::uint16_t>(rate_from_code(rate_code) / fps);
    return head;
}

// A 44.1 kHz PCM track whose block for frame f holds the constant value 100 (f + 1).
std::shared_ptr<StreamTrack const> step_track(std::vector<int> const& frames)
{
    auto track = StreamTrack::create(pcm_head(3), fps).release_value();
    for (int frame : frames) {
        swf::SoundStreamBlock block;
        // For example, frame 5 gives 600, written low byte first, two bytes per frame.
        auto value = static_cast<std::uint16_t>(100 * (frame + 1));
        for (int i = 0; i < frame_frames; ++i) {
            block.data.push_back(static_cast<std::uint8_t>(value & 0xff));
            block.data.push_back(static_cast<std::uint8_t>(value >> 8));
        }
        EXPECT_FALSE(track->add_block(frame, std::move(block)).is_error());
    }
    return track;
}

std::vector<int> range(int from, int to)
{
    std::vector<int> frames;
    for (int f = from; f < to; ++f)
        frames.push_back(f);
    return frames;
}

// Mixes into frames·2 interleaved samples, left then right.
std::vector<std::int16_t> pull(Mixer& mixer, std::size_t frames)
{
    std::vector<std::int16_t> out(frames * 2);
    mixer.mix(out);
    return out;
}

TEST(StreamTrack, RefusesWhatItCannotPlayOrOrder)
{
    auto nelly = pcm_head(1);
    nelly.stream.format = swf::SoundFormat::Nellymoser8k;
    auto refused = StreamTrack::create(nelly, fps);
    ASSERT_TRUE(refused.is_error());
    EXPECT_EQ(refused.error().message, "Nellymoser sound is not supported");
    EXPECT_TRUE(StreamTrack::create(pcm_head(1), 0).is_error());

    auto track = StreamTrack::create(pcm_head(1), fps).release_value();
    // After a block at frame 3, a repeat of 3 or an earlier frame is refused, so frames must
    // strictly increase.
    EXPECT_FALSE(track->add_block(3, {}).is_error());
    EXPECT_TRUE(track->add_block(3, {}).is_error());
    EXPECT_TRUE(track->add_block(2, {}).is_error());
    swf::SoundStreamBlock huge;
    huge.data.resize(2 * 1024 * 1024);
    // An oversized block is refused as a Limit and is not recorded, as has_block(4) confirms.
    EXPECT_EQ(track->add_block(4, huge).error().kind, ErrorKind::Limit);
    EXPECT_TRUE(track->has_block(3));
    EXPECT_FALSE(track->has_block(4));

    auto mp3_head = pcm_head(2);
    mp3_head.stream.format = swf::SoundFormat::Mp3;
    auto mp3 = StreamTrack::create(mp3_head, fps).release_value();
    swf::SoundStreamBlock short_block;
    short_block.data = { 1, 2 };
    // A two-byte MP3 block is refused.
    EXPECT_TRUE(mp3->add_block(0, short_block).is_error());
}

TEST(StreamTrack, StopsGrowingAtTheBlockLimit)
{
    auto track = StreamTrack::create(pcm_head(1), fps).release_value();
    Result<void> added;
    int frame = 0;
    // Adds empty blocks at consecutive frames until one is refused; 16000 are accepted and the
    // next reports Limit.
    while (!(added = track->add_block(frame, {})).is_error())
        ++frame;
    EXPECT_EQ(added.error().kind, ErrorKind::Limit);
    EXPECT_EQ(frame, 16000);
}

TEST(Stream, PlaysItsBlocksBackToBackWhileTheClockCountsFrames)
{
    Mixer mixer;
    auto id = mixer.start_stream(step_track(range(0, 6)), 0, { 0, 1 }).release_value();
    EXPECT_EQ(mixer.stream_clock(id).frame, 0);
    for (int frame = 0; frame < 6; ++frame) {
        auto out = pull(mixer, frame_frames);
        // The first and last left samples of each pulled frame hold that block's value, so blocks
        // play back to back with no offset.
        EXPECT_EQ(out.front(), 100 * (frame + 1));
        EXPECT_EQ(out[out.size() - 2], 100 * (frame + 1));
        auto clock = mixer.stream_clock(id);
        EXPECT_EQ(clock.frame, frame + 1);
        // With the timeline at frame and the clock at frame+1, the stream is one frame ahead.
        EXPECT_EQ(clock.frames_behind(frame), 1);
    }
    auto tail = pull(mixer, 10);
    // Once six blocks are played, the output is silent and the stream no longer plays.
    EXPECT_EQ(tail.front(), 0);
    EXPECT_FALSE(mixer.stream_clock(id).playing);
    // Streams end without an onSoundComplete.
    EXPECT_TRUE(mixer.take_completions().empty());
}

TEST(Stream, StartsAtTheBlockOfTheFrameItIsStartedOn)
{
    Mixer mixer;
    pull(mixer, 1000);
    // The mixer is at position 1000, so the sound should begin 123 frames into the next pull, at
    // position 1123, with the block of frame 5 (value 600).
    auto id = mixer.start_stream(step_track(range(0, 10)), 5, { 1000 + 123, 0 }).release_value();
    auto out = pull(mixer, 2 * frame_frames);
    EXPECT_EQ(out[2 * 122], 0);
    EXPECT_EQ(out[2 * 123], 600);
    EXPECT_EQ(out[2 * (123 + frame_frames)], 700);
    EXPECT_EQ(mixer.stream_clock(id).frame, 6);
    // A track with blocks 0 to 2 cannot start at frame 7.
    EXPECT_TRUE(mixer.start_stream(step_track(range(0, 3)), 7, {}).is_error());
}

TEST(Stream, ARunOfFramesWithoutBlocksIsAPause)
{
    Mixer mixer;
    // Blocks at 0–2 and 6–7 leave frames 3–5 without sound.
    auto frames = range(0, 3);
    for (int f : range(6, 8))
        frames.push_back(f);
    mixer.start_stream(step_track(frames), 0, {}).release_value();
    auto out = pull(mixer, 9 * frame_frames);
    // Silence must fill exactly frames 3–5, with block 6 resuming on frame 6's first output frame.
    EXPECT_EQ(out[2 * (3 * frame_frames - 1)], 300);
    EXPECT_EQ(out[2 * (3 * frame_frames)], 0);
    EXPECT_EQ(out[2 * (6 * frame_frames - 1)], 0);
    EXPECT_EQ(out[2 * (6 * frame_frames)], 700);
    EXPECT_EQ(out[2 * (8 * frame_frames - 1)], 800);
    EXPECT_EQ(out[2 * (8 * frame_frames)], 0);
}

TEST(Stream, ASlowTimelineFallsBehindAndCatchesUpBySkippingFrames)
{
    Mixer mixer;
    auto id = mixer.start_stream(step_track(range(0, 30)), 0, {}).release_value();
    int timeline = 0;
    int rendered = 0;
    int ticks = 0;
    // Each tick takes three frames' time to render; the sound keeps its pace meanwhile.
    while (mixer.stream_clock(id).playing && ticks < 100) {
        pull(mixer, 3 * frame_frames);
        auto clock = mixer.stream_clock(id);
        if (!clock.playing)
            break;
        // Each three-frame pull puts the clock three frames ahead of the timeline, which then
        // jumps by that lag.
        auto behind = clock.frames_behind(timeline);
        EXPECT_EQ(behind, 3);
        timeline += behind;
        ++rendered;
        ++ticks;
    }
    // Thirty frames of sound: the timeline reaches the frame after the last block when the sound
    // ends, having rendered one frame in three.
    EXPECT_EQ(timeline, 30);
    EXPECT_EQ(rendered, 10);
}

TEST(Stream, TheClockLeavesOutWhatTheOutputStillHolds)
{
    Mixer mixer;
    auto id = mixer.start_stream(step_track(range(0, 10)), 2, {}).release_value();
    // With 4420 frames held in the output, the first 4410 are all unheard, so the clock stays at
    // frame 2. After 8820, 4400 heard frames are still under one block, so it stays at 2. After
    // 8840, 4420 are heard and it reaches 3.
    mixer.set_output_latency(frame_frames + 10);
    pull(mixer, frame_frames);
    EXPECT_EQ(mixer.stream_clock(id).frame, 2);
    pull(mixer, frame_frames);
    EXPECT_EQ(mixer.stream_clock(id).frame, 2);
    pull(mixer, 20);
    EXPECT_EQ(mixer.stream_clock(id).frame, 3);
}

TEST(Stream, SeveralStreamsPlayTogetherWithTheirOwnClocks)
{
    Mixer mixer;
    auto root = mixer.start_stream(step_track(range(0, 10)), 0, { 0, 1 }).release_value();
    // The sprite starts at its track's frame 4 after one frame of output, so both streams sound
    // together in the second frame.
    auto sprite = mixer.start_stream(step_track(range(0, 10)), 4, { frame_frames, 2 }).release_value();
    auto out = pull(mixer, 2 * frame_frames);
    EXPECT_EQ(out[2 * (frame_frames - 1)], 100);
    // Mixing sums the streams: root block 1 (200) plus sprite block 4 (500).
    EXPECT_EQ(out[2 * frame_frames], 200 + 500);
    EXPECT_EQ(mixer.stream_clock(root).frame, 2);
    EXPECT_EQ(mixer.stream_clock(sprite).frame, 5);
    mixer.stop(root);
    out = pull(mixer, frame_frames);
    // With root stopped, only the sprite's block 5 (600) remains.
    EXPECT_EQ(out.front(), 600);
    EXPECT_FALSE(mixer.stream_clock(root).playing);
    EXPECT_TRUE(mixer.stream_clock(sprite).playing);
}

TEST(Stream, AdpcmBlocksDecodeEachOnItsOwn)
{
    // Rate code 2, which the comment below says is upsampled by two to 44.1 kHz.
    auto head = pcm_head(2);
    head.stream.format = swf::SoundFormat::Adpcm;
    auto track = StreamTrack::create(head, fps).release_value();
    std::vector<int> expected;
    for (int frame = 0; frame < 4; ++frame) {
        std::vector<std::vector<int>> samples(1);
        for (int i = 0; i < head.samples_per_block; ++i)
            samples[0].push_back(static_cast<int>(9000 * std::sin((frame * head.samples_per_block + i) * 0.07)));
        auto encoded = testing::reference_encode(samples, 4);
        // The expected values are the encoder's reconstruction of each block.
        expected.insert(expected.end(), encoded.reconstruction[0].begin(), encoded.reconstruction[0].end());
        swf::SoundStreamBlock block;
        block.data = encoded.data;
        ASSERT_FALSE(track->add_block(frame, block).is_error());
    }
    Mixer mixer;
    mixer.start_stream(std::move(track), 0, {}).release_value();
    auto out = pull(mixer, 4 * frame_frames + 100);
    // Upsampling by two keeps every input frame on the even output frames.
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(out[4 * i], expected[i]) << "input frame " << i;
}

class Mp3Stream : public ::testing::Test {
protected:
    // At 12 fps, 22050/12 = 1837.5, truncated to 1837 samples per block.
    static constexpr int rate = 22050;
    static constexpr double frame_rate = 12;

    void SetUp() override
    {
        m_original = testing::sweep_then_tone(rate, 1.0, 700, 0.5);
        m_mp3 = testing::encode_mp3(m_original, rate, 48);
        ASSERT_FALSE(m_mp3.empty()) << "lame did not encode";
        auto head = pcm_head(2);
        head.stream.format = swf::SoundFormat::Mp3;
        head.samples_per_block = static_cast<std::uint16_t>(rate / frame_rate);
        // The same latency_seek goes into the head and into stream_blocks, so block boundaries and
        // the skipped delay agree.
        head.latency_seek = testing::lame_encoder_delay + testing::decoder_delay;
        auto track = StreamTrack::create(head, frame_rate).release_value();
        auto blocks = testing::stream_blocks(testing::split_mp3_frames(m_mp3), frame_rate, head.latency_seek);
        for (std::size_t k = 0; k < blocks.size(); ++k)
            ASSERT_FALSE(track->add_block(static_cast<int>(k), blocks[k]).is_error());
        m_track = std::move(track);
    }

    // The stream's sound at the MP3's rate: the even frames of the 44.1 kHz output.
    std::vector<float> play_from(int frame, std::size_t output_frames)
    {
        Mixer mixer;
        mixer.start_stream(m_track, frame, {}).release_value();
        // Every fourth int16 is the left sample of an even output frame, giving one value per
        // 22050 Hz input sample.
        auto out = pull(mixer, output_frames);
        std::vector<float> at_rate;
        for (std::size_t i = 0; i < out.size(); i += 4)
            at_rate.push_back(out[i] / 32768.0f);
        return at_rate;
    }

    // Where `played` best matches the original, relative to `expected_start`.
    int offset_from(std::span<float const> played, std::size_t expected_start)
    {
        int best = 0;
        double best_score = -1e300;
        // Cross-correlates played samples 300–4999 with the original at expected_start + i + lag
        // over ±800 lags, returning the best lag; 0 means aligned.
        for (int lag = -800; lag <= 800; ++lag) {
            double score = 0;
            for (std::size_t i = 300; i < 5000; ++i) {
                auto j = static_cast<std::ptrdiff_t>(expected_start + i) + lag;
                // Lags that reach outside the original contribute nothing.
                if (j >= 0 && static_cast<std::size_t>(j) < m_original.size())
                    score += played[i] * m_original[static_cast<std::size_t>(j)];
            }
            if (score > best_score) {
                best_score = score;
                best = lag;
            }
        }
        return best;
    }

    std::vector<float> m_original;
    std::vector<std::uint8_t> m_mp3;
    std::shared_ptr<StreamTrack const> m_track;
};

TEST_F(Mp3Stream, FromTheFirstFrameStartsWithTheSound)
{
    auto played = play_from(0, 20000);
    // The start must line up with the original to within one sample.
    EXPECT_NEAR(offset_from(played, 0), 0, 1);
}

TEST_F(Mp3Stream, FromALaterFrameStartsWithThatFramesSound)
{
    auto played = play_from(6, 20000);
    // Frame 6 at 12 fps begins 6·22050/12 = 11025 samples into the original.
    EXPECT_NEAR(offset_from(played, static_cast<std::size_t>(6 * rate / frame_rate)), 0, 1);
}

TEST_F(Mp3Stream, PlaysContinuouslyAcrossBlocksUntilTheEnd)
{
    Mixer mixer;
    auto id = mixer.start_stream(m_track, 0, {}).release_value();
    // Twice the original's length in frames covers its whole duration at 44.1 kHz.
    auto out = pull(mixer, 2 * m_original.size());
    auto left = testing::left_channel(out);
    // The steady tone of the second half, at the output rate, without gaps between blocks.
    auto tone = std::span(left).subspan(2 * 22050 + 2000, 2 * 11025 - 4000);
    EXPECT_NEAR(testing::zero_crossing_frequency(tone, 44100), 700, 1);
    EXPECT_NEAR(testing::tone_amplitude(tone, 44100, 700), 0.4, 0.04);
    float quietest = 1;
    // At 44.1 kHz a 700 Hz period is 63 frames, so each 64-frame window holds a peak, and a gap
    // between blocks would drop that window's maximum below 0.3.
    for (std::size_t i = 0; i + 64 < tone.size(); i += 64)
        quietest = std::min(quietest, *std::max_element(tone.begin() + static_cast<std::ptrdiff_t>(i),
                                                        tone.begin() + static_cast<std::ptrdiff_t>(i + 64)));
    EXPECT_GT(quietest, 0.3f);
    // The clock counts output frames times 12/44100 timeline frames.
    EXPECT_EQ(mixer.stream_clock(id).frame, static_cast<int>(2 * m_original.size() * frame_rate / 44100));
    // One more second of output lets the stream reach its end.
    pull(mixer, 44100);
    EXPECT_FALSE(mixer.stream_clock(id).playing);
}

}
}
