#pragma once
// QtAudioOutput: plays a mixer through Qt Multimedia (QAudioSink, 44.1 kHz 16-bit stereo).
// A worker thread opens the device and the sink pulls from the mixer there, so the GUI thread
// never waits for the device. With no device, or a sink that fails or stops taking sound (now or
// later), the output falls back to a WallClockPump: silence, with the mixer's clock still
// running in real time.

#include <atomic>
#include <memory>
#include <string>

namespace flash::audio {

class Mixer;

class QtAudioOutput {
public:
    enum class State { Starting, Playing, Silent };

    // A QCoreApplication must exist. The mixer must outlive the output.
    explicit QtAudioOutput(Mixer&);
    ~QtAudioOutput();   // stops the sink and the worker
    QtAudioOutput(QtAudioOutput const&) = delete;
    QtAudioOutput& operator=(QtAudioOutput const&) = delete;

    // Returns at once; the worker opens the default output device.
    void start();

    State state() const { return m_state.load(); }
    // Why the output is silent (empty while it is not).
    std::string silence_reason() const;

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
    std::atomic<State> m_state { State::Starting };
};

}
