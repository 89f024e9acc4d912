#include "flash/player/frame_clock.h"

namespace flash::player {

void FrameClock::set_frame_rate(double frames_per_second)
{
    // A rate of 0 (allowed by the format) plays as fast as the historic player's slowest tick.
    constexpr double slowest = 1.0;
    constexpr double fastest = 120.0;
    double const rate = frames_per_second < slowest ? slowest : (frames_per_second > fastest ? fastest : frames_per_second);
    m_frame_duration = std::chrono::nanoseconds(static_cast<long long>(1e9 / rate));
    m_pending = {};
}

int FrameClock::advance(std::chrono::nanoseconds elapsed)
{
    if (elapsed.count() > 0)
        m_pending += elapsed;
    int frames = static_cast<int>(m_pending / m_frame_duration);
    if (frames > max_catch_up_frames) {
        m_pending = {};
        return max_catch_up_frames;
    }
    m_pending -= frames * m_frame_duration;
    return frames;
}

}
