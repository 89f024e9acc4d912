#pragma once
// Turns wall-clock time into timeline steps at the movie's frame rate. A host that stalls
// (a modal dialog, a blocking sound cue) does not make the movie race: catch-up is capped.

#include <chrono>

namespace flash::player {

class FrameClock {
public:
    static constexpr int max_catch_up_frames = 4;

    void set_frame_rate(double frames_per_second);
    void reset() { m_pending = {}; }

    // Adds elapsed time and returns how many frames are due now (at most max_catch_up_frames).
    int advance(std::chrono::nanoseconds elapsed);

private:
    std::chrono::nanoseconds m_frame_duration { std::chrono::nanoseconds(1'000'000'000 / 12) };
    std::chrono::nanoseconds m_pending {};
};

}
