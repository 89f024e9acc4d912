#include "flash/audio/qt_audio_output.h"

#include "flash/audio/limits.h"
#include "flash/audio/mixer.h"
#include "flash/audio/wall_clock_pump.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace flash::audio {

namespace {

// About 90 ms: short enough for a button's sound to follow the click, long enough to ride out
// a busy moment of the machine.
constexpr int buffer_frames = 4096;
constexpr int bytes_per_frame = 4;
// A sink that has taken nothing for this long (a suspended or wedged device) is given up for
// the wall clock, so that streams keep driving their timelines. A new sink is given longer: Qt's
// PulseAudio sink reads its first buffer at once, then may take nothing more for well over a
// second before it settles.
constexpr int stall_check_ms = 250;
constexpr int stall_limit_ms = 1500;
constexpr int start_limit_ms = 5000;

// The sink's pull source: every read is mixed on the spot, so it never runs dry.
class MixerSource final : public QIODevice {
public:
    explicit MixerSource(Mixer& mixer) : m_mixer(mixer) { }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return buffer_frames * bytes_per_frame + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        auto frames = static_cast<std::size_t>(size / bytes_per_frame);
        m_samples.resize(frames * 2);
        m_mixer.mix(m_samples);
        std::memcpy(data, m_samples.data(), frames * bytes_per_frame);
        return static_cast<qint64>(frames * bytes_per_frame);
    }
    qint64 writeData(char const*, qint64) override { return -1; }

private:
    Mixer& m_mixer;
    std::vector<std::int16_t> m_samples;
};

}

// Everything here but the constructor, the destructor and `reason` runs on `thread`.
struct QtAudioOutput::Worker {
    Worker(Mixer& mixer, std::atomic<State>& state) : mixer(mixer), state(state) { }

    void open();
    void go_silent(std::string why);
    void close();

    Mixer& mixer;
    std::atomic<State>& state;
    QThread thread;
    std::unique_ptr<QObject> context;   // lives on `thread`; parent of the sink and source
    QAudioSink* sink { nullptr };
    MixerSource* source { nullptr };
    QTimer* stall_check { nullptr };
    std::uint64_t last_position { 0 };
    int open_ms { 0 };
    int stalled_ms { 0 };
    std::unique_ptr<WallClockPump> pump;
    mutable std::mutex reason_mutex;
    std::string reason;
};

void QtAudioOutput::Worker::open()
{
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return go_silent("no audio output device");
    QAudioFormat format;
    format.setSampleRate(limits::output_rate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return go_silent("the audio device does not take 44.1 kHz 16-bit stereo");

    sink = new QAudioSink(device, format, context.get());
    sink->setBufferSize(buffer_frames * bytes_per_frame);
    source = new MixerSource(mixer);
    source->setParent(context.get());
    source->open(QIODevice::ReadOnly);
    QObject::connect(sink, &QAudioSink::stateChanged, context.get(), [this](QAudio::State now) {
        if (sink && now == QAudio::StoppedState && sink->error() != QAudio::NoError)
            go_silent("the audio device stopped");
    });
    sink->start(source);
    if (sink->error() != QAudio::NoError)
        return go_silent("the audio device could not be opened");
    mixer.set_output_latency(static_cast<std::uint64_t>(sink->bufferSize() / bytes_per_frame));
    state = State::Playing;

    last_position = mixer.position();
    stall_check = new QTimer(context.get());
    QObject::connect(stall_check, &QTimer::timeout, context.get(), [this] {
        auto position = mixer.position();
        stalled_ms = position == last_position ? stalled_ms + stall_check_ms : 0;
        last_position = position;
        open_ms = std::min(open_ms + stall_check_ms, start_limit_ms);
        if (stalled_ms >= stall_limit_ms && open_ms >= start_limit_ms)
            go_silent("the audio device stopped taking sound");
    });
    stall_check->start(stall_check_ms);
}

void QtAudioOutput::Worker::go_silent(std::string why)
{
    if (stall_check)
        stall_check->stop();
    if (sink) {
        sink->disconnect();
        sink->stop();
        // This may run inside the sink's own signal.
        sink->deleteLater();
        sink = nullptr;
    }
    mixer.set_output_latency(0);
    {
        std::lock_guard lock(reason_mutex);
        reason = std::move(why);
    }
    if (!pump)
        pump = std::make_unique<WallClockPump>(mixer);
    state = State::Silent;
}

void QtAudioOutput::Worker::close()
{
    if (stall_check)
        stall_check->stop();
    if (sink) {
        sink->disconnect();
        sink->stop();
        delete sink;
        sink = nullptr;
    }
    pump.reset();
}

QtAudioOutput::QtAudioOutput(Mixer& mixer)
    : m_worker(std::make_unique<Worker>(mixer, m_state))
{
}

QtAudioOutput::~QtAudioOutput()
{
    if (!m_worker->thread.isRunning())
        return;
    auto* worker = m_worker.get();
    QMetaObject::invokeMethod(worker->context.get(), [worker] { worker->close(); }, Qt::BlockingQueuedConnection);
    worker->thread.quit();
    worker->thread.wait();
}

void QtAudioOutput::start()
{
    auto* worker = m_worker.get();
    if (worker->thread.isRunning())
        return;
    worker->context = std::make_unique<QObject>();
    worker->thread.setObjectName("yinbiao audio");
    worker->context->moveToThread(&worker->thread);
    worker->thread.start();
    QMetaObject::invokeMethod(worker->context.get(), [worker] { worker->open(); }, Qt::QueuedConnection);
}

std::string QtAudioOutput::silence_reason() const
{
    std::lock_guard lock(m_worker->reason_mutex);
    return m_worker->reason;
}

}
