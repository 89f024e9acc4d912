// Sound through the door, checked on the mixed output: event sounds start on the sample of
// their frame, stop and rewind silence them, and a stream sets the movie's pace.

#include "signal_analysis.h"
#include "test_movies.h"

#include <gtest/gtest.h>

#include <cmath>

namespace flash::player::test {
namespace {

constexpr double frame_rate = 10;
constexpr std::size_t tick_frames = 4410;

class PlayerAudio : public testing::Test {
protected:
    static void SetUpTestSuite() { ensure_gui_app(); }

    // Plays `frames` frames the way the headless tool does: each frame, then its sound.
    std::vector<float> play_frames(int frames)
    {
        std::vector<float> sound;
        for (int i = 0; i < frames; ++i) {
            if (i > 0 || played_first)
                player.tick();
            played_first = true;
            auto part = pull_left(player, tick_frames);
            sound.insert(sound.end(), part.begin(), part.end());
        }
        return sound;
    }

    Player player;
    bool played_first { false };
};

std::size_t first_sound(std::vector<float> const& sound)
{
    for (std::size_t i = 0; i < sound.size(); ++i) {
        if (std::abs(sound[i]) > 1e-3f)
            return i;
    }
    return sound.size();
}

double level(std::span<float const> sound)
{
    return audio::testing::tone_amplitude(sound, 44100, 441);
}

// A silent movie of `frames` frames whose sound tags sit on the frames `sounds` gives.
swf::Bytes sound_movie(int frames, std::vector<std::pair<int, swf::SoundInfo>> sounds, std::uint32_t length = 44100)
{
    swf::MovieBuilder movie({ .width = 100, .height = 100, .frame_rate = frame_rate });
    auto sound = movie.define(tone(441, length));
    for (int frame = 1; frame <= frames; ++frame) {
        for (auto const& [on, info] : sounds) {
            if (on == frame)
                movie.add(start_sound(sound, info));
        }
        movie.show_frame();
    }
    return movie.write();
}

TEST_F(PlayerAudio, AnEventSoundStartsOnTheFirstSampleOfItsFrame)
{
    player.load_bytes(sound_movie(6, { { 3, {} } }));
    auto sound = play_frames(6);
    EXPECT_EQ(first_sound(sound), 2 * tick_frames + 1);   // the sine's first sample is 0
    EXPECT_GT(level(std::span(sound).subspan(2 * tick_frames, tick_frames)), 0.45);
}

TEST_F(PlayerAudio, SyncStopSilencesTheSoundAtItsFrame)
{
    swf::SoundInfo stop;
    stop.sync_stop = true;
    player.load_bytes(sound_movie(6, { { 1, {} }, { 3, stop } }));
    auto sound = play_frames(6);
    EXPECT_GT(level(std::span(sound).subspan(tick_frames, tick_frames)), 0.45);
    EXPECT_LT(level(std::span(sound).subspan(2 * tick_frames, tick_frames)), 0.01);
}

TEST_F(PlayerAudio, NoMultipleLeavesAPlayingSoundAlone)
{
    swf::SoundInfo single;
    single.sync_no_multiple = true;
    player.load_bytes(sound_movie(4, { { 1, single }, { 2, single } }));
    auto sound = play_frames(4);
    // Two copies in phase would double the level.
    EXPECT_NEAR(level(std::span(sound).subspan(tick_frames, tick_frames)), 0.5, 0.02);
}

TEST_F(PlayerAudio, RewindSilencesEverySoundAtOnce)
{
    player.load_bytes(sound_movie(4, { { 1, {} }, { 2, {} } }));
    play_frames(2);
    player.rewind();
    EXPECT_EQ(first_sound(pull_left(player, tick_frames)), tick_frames);
}

TEST_F(PlayerAudio, AnotherMovieSilencesTheFirst)
{
    player.load_bytes(sound_movie(4, { { 1, {} } }));
    play_frames(1);
    player.load_bytes(still_movie());
    EXPECT_EQ(first_sound(pull_left(player, tick_frames)), tick_frames);
}

TEST_F(PlayerAudio, DisabledAudioMixesSilenceAndTheMovieGoesOn)
{
    player.set_audio_enabled(false);
    player.load_bytes(sound_movie(4, { { 1, {} }, { 2, {} } }));
    EXPECT_EQ(first_sound(play_frames(3)), 3 * tick_frames);
    EXPECT_EQ(player.current_frame(), 2);
    player.set_audio_enabled(true);
    player.rewind();
    player.play();
    EXPECT_GT(level(play_frames(1)), 0.45);
}

// A movie with a stream of a 441 Hz sine, one block per frame, `frames` frames long.
swf::Bytes stream_movie(int frames)
{
    swf::MovieBuilder movie({ .width = 100, .height = 100, .frame_rate = frame_rate });
    movie.add(stream_head(frame_rate));
    for (int frame = 0; frame < frames; ++frame) {
        movie.add(stream_block(441, frame, frame_rate));
        movie.show_frame();
    }
    return movie.write();
}

TEST_F(PlayerAudio, AStreamPlaysWithItsFrames)
{
    player.load_bytes(stream_movie(8));
    auto sound = play_frames(8);
    EXPECT_EQ(first_sound(sound), 1u);
    EXPECT_GT(level(std::span(sound).subspan(0, 8 * tick_frames)), 0.45);
}

TEST_F(PlayerAudio, StopSilencesTheStream)
{
    player.load_bytes(stream_movie(8));
    play_frames(2);
    player.stop();
    EXPECT_EQ(first_sound(play_frames(2)), 2 * tick_frames);
}

TEST_F(PlayerAudio, GotoRestartsTheStreamAtItsNewFrame)
{
    player.load_bytes(stream_movie(20));
    play_frames(2);
    player.goto_frame(10);
    // The block of frame 11 starts at once, its phase that of its own time in the track.
    auto sound = pull_left(player, tick_frames);
    double const phase_shift = 2 * std::numbers::pi * 441 * (10.0 * tick_frames) / 44100;
    EXPECT_NEAR(sound[100], 0.5 * std::sin(2 * std::numbers::pi * 441 * 100 / 44100 + phase_shift), 0.02);
}

// A host whose frames take `stall` frame durations to render: each round it hands the player
// that much sound and time. The frame clock alone would catch up only a few frames at a time;
// the stream makes the movie skip frames instead, so it ends when its sound ends.
TEST_F(PlayerAudio, ASlowHostSkipsFramesAndEndsWithTheSound)
{
    constexpr int frames = 40;
    constexpr int stall = 8;
    player.load_bytes(stream_movie(frames));
    int rounds = 0;
    while (player.current_frame() < frames - 1 && rounds < 100) {
        pull_left(player, stall * tick_frames);
        player.advance(std::chrono::milliseconds(stall * 100));
        ++rounds;
    }
    EXPECT_EQ(player.current_frame(), frames - 1);
    EXPECT_EQ(rounds, frames / stall);
}

TEST_F(PlayerAudio, TheMovieWaitsForItsStream)
{
    player.load_bytes(stream_movie(10));
    // Time passes but no sound is played: the frame holds.
    EXPECT_EQ(player.advance(std::chrono::seconds(1)), 0);
    pull_left(player, tick_frames);
    EXPECT_EQ(player.advance(std::chrono::milliseconds(100)), 1);
    EXPECT_EQ(player.current_frame(), 1);
}

TEST_F(PlayerAudio, TheStreamClockAllowsForTheOutputsLatency)
{
    player.set_audio_latency(std::chrono::milliseconds(100));
    player.load_bytes(stream_movie(10));
    pull_left(player, tick_frames);
    // One frame's sound has left the mixer but still sits in the output's buffer.
    EXPECT_EQ(player.advance(std::chrono::milliseconds(100)), 0);
    pull_left(player, tick_frames);
    EXPECT_EQ(player.advance(std::chrono::milliseconds(100)), 1);
}

TEST_F(PlayerAudio, WithoutAStreamTheFrameClockCatchesUpOnlyAFewFrames)
{
    player.load_bytes(counting_movie(20, frame_rate));
    EXPECT_EQ(player.advance(std::chrono::milliseconds(250)), 2);
    EXPECT_EQ(player.advance(std::chrono::milliseconds(50)), 1);
    EXPECT_EQ(player.advance(std::chrono::seconds(5)), 4);
}

}
}
