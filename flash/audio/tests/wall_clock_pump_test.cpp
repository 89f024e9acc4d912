/*
 * Checks that WallClockPump advances the mixer at about 44100 frames per second of wall time while
 * it exists, and that the position stops moving once it is destroyed.
 */
#include "flash/audio/wall_clock_pump.h"

#include "flash/audio/mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace flash::audio {
namespace {

TEST(WallClockPump, MovesTheMixerAtTheWallClocksPace)
{
    Mixer mixer;
    auto begin = std::chrono::steady_clock::now();
    std::uint64_t position = 0;
    std::chrono::duration<double> elapsed {};
    {
        // The pump's scope bounds its run; leaving the block destroys it.
        WallClockPump pump(mixer);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        position = mixer.position();
        elapsed = std::chrono::steady_clock::now() - begin;
    }
    auto after_stop = mixer.position();
    auto expected = elapsed.count() * 44100;
    // The pump wakes every 10 ms; a busy machine may keep it waiting longer.
    EXPECT_GT(static_cast<double>(position), expected - 0.15 * 44100);
    // The position cannot exceed the elapsed time measured after it was read.
    EXPECT_LE(static_cast<double>(position), expected);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // No frames may be mixed after the pump is destroyed.
    EXPECT_EQ(mixer.position(), after_stop);
}

}
}
