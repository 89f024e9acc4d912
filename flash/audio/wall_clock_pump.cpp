/*
 * Runs its own thread that, on each wake-up, works out from the steady clock how many output
 * frames are due since the thread started and has the mixer fill a scratch buffer with them in
 * chunks, which is then dropped. The mixer is driven only from that thread. The destructor sets
 * the stop flag under the mutex and then notifies, so the predicated wait cannot miss it before
 * join.
 */
#include "flash/audio/wall_clock_pump.h"

#include "flash/audio/limits.h"
#include "flash/audio/mixer.h"

#include <algorithm>
#include <vector>

namespace flash::audio {

namespace {

constexpr std::chrono::milliseconds period { 10 };
constexpr std::size_t chunk_frames = 1024;

}

WallClockPump::WallClockPump(Mixer& mixer)
    : m_mixer(mixer)
{
    m_thread = std::thread([this] { run(); });
}

WallClockPump::~WallClockPump()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void WallClockPump::run()
{
    using Clock = std::chrono::steady_clock;
    auto const start = Clock::now();
    std::uint64_t pulled = 0;
    // At a rate of 44100 frames a second, the one-second cap gives 44100 frames of allowed
    // backlog.
    std::uint64_t const max_behind = static_cast<std::uint64_t>(limits::output_rate) * max_catch_up.count() / 1000;
    std::vector<std::int16_t> discard(chunk_frames * 2);
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, period, [this] { return m_stopping; })) {
        lock.unlock();
        auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        auto due = static_cast<std::uint64_t>(elapsed) * limits::output_rate / 1'000'000;
        // After a stall that leaves due 5 s ahead, pulled jumps forward so that only max_behind
        // frames are mixed, not five seconds' worth.
        if (due > pulled + max_behind)
            pulled = due - max_behind;
        while (pulled < due) {
            auto frames = std::min<std::uint64_t>(chunk_frames, due - pulled);
            // Each frame is two samples, so a chunk of 1024 frames fills all 2048 samples of the
            // buffer.
            m_mixer.mix(std::span(discard).first(static_cast<std::size_t>(frames) * 2));
            pulled += frames;
        }
        lock.lock();
    }
}

}
