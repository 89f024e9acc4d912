#pragma once
// WallClockPump: pulls from a mixer at the pace of the wall clock on a thread of its own and
// throws the frames away. With no sound device, this keeps the mixer's position — and so every
// stream clock and sound completion — moving in real time, and the movie keeps its timing.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace flash::audio {

class Mixer;

class WallClockPump {
public:
    // Catch-up after a stall (a suspended process) is capped at this much time.
    static constexpr std::chrono::milliseconds max_catch_up { 1000 };

    explicit WallClockPump(Mixer&);
    ~WallClockPump();   // stops and joins the thread
    WallClockPump(WallClockPump const&) = delete;
    WallClockPump& operator=(WallClockPump const&) = delete;

private:
    void run();

    Mixer& m_mixer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping { false };
    std::thread m_thread;
};

}
