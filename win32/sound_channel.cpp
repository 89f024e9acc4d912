#include "win32/sound_channel.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QThread>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace win32 {

using namespace std::chrono_literals;

namespace {

constexpr int channel_rate = 44100;
constexpr int channel_count = 2;
constexpr auto output_buffer = 100ms;
// However the output behaves, a sound never blocks longer than its length plus this.
constexpr auto output_grace = 2000ms;
constexpr auto device_report_wait = 500ms;

// What the output pulls: the queued sounds, then silence, without end. It counts every byte it
// hands out, so that a caller can tell when its sound has passed through.
class Feed : public QIODevice {
public:
    Feed() { open(QIODevice::ReadOnly); }

    std::uint64_t queue(std::vector<std::int16_t> const& samples)
    {
        std::lock_guard guard(m_lock);
        auto const* bytes = reinterpret_cast<char const*>(samples.data());
        m_pending.insert(m_pending.end(), bytes, bytes + samples.size() * sizeof(std::int16_t));
        return m_handed_out + m_pending.size();
    }
    std::uint64_t handed_out() const
    {
        std::lock_guard guard(m_lock);
        return m_handed_out;
    }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        std::lock_guard guard(m_lock);
        auto const from_queue = std::min<std::size_t>(std::size_t(size), m_pending.size());
        std::copy_n(m_pending.begin(), from_queue, data);
        m_pending.erase(m_pending.begin(), m_pending.begin() + qsizetype(from_queue));
        std::memset(data + from_queue, 0, std::size_t(size) - from_queue);
        m_handed_out += std::uint64_t(size);
        return size;
    }
    qint64 writeData(char const*, qint64) override { return -1; }
    qint64 bytesAvailable() const override { return (1 << 20) + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

private:
    mutable std::mutex m_lock;
    std::deque<char> m_pending;
    std::uint64_t m_handed_out = 0;
};

class Channel {
public:
    static Channel& instance()
    {
        static Channel channel;
        return channel;
    }

    // Opens the output when it is not open; false when there is none to open.
    bool ensure_open()
    {
        if (m_open)
            return true;
        QAudioDevice const device = default_output();
        if (device.isNull() || !device.isFormatSupported(format()))
            return false;
        if (!m_thread.isRunning())
            m_thread.start();
        bool opened = false;
        run_in_thread([&] {
            m_feed = std::make_unique<Feed>();
            m_sink = std::make_unique<QAudioSink>(device, format());
            m_sink->setBufferSize(format().bytesForDuration(std::chrono::microseconds(output_buffer).count()));
            m_sink->start(m_feed.get());
            opened = m_sink->error() == QAudio::NoError;
        });
        m_open = opened;
        if (!opened) {
            close();
            return false;
        }
        // The output takes its first buffer at once, but plays only once the sound server has
        // started the stream, which it shows by pulling again.
        QElapsedTimer clock;
        clock.start();
        auto const pulls_beyond = [&](std::uint64_t bytes) {
            while (m_feed->handed_out() <= bytes) {
                if (std::chrono::milliseconds(clock.elapsed()) > output_grace)
                    return false;
                std::this_thread::sleep_for(2ms);
            }
            return true;
        };
        if (!pulls_beyond(0) || !pulls_beyond(m_feed->handed_out())) {
            close();
            return false;
        }
        return true;
    }

    bool play(std::vector<std::int16_t> const& samples, std::chrono::milliseconds duration)
    {
        if (!ensure_open())
            return false;
        // The sound has gone out once the output has pulled the sound and then enough silence
        // to have pushed it through its buffers.
        std::uint64_t const silence_after = std::uint64_t(2 * m_sink->bufferSize());
        std::uint64_t const target = m_feed->queue(samples) + silence_after;
        QElapsedTimer clock;
        clock.start();
        auto const deadline = duration + 2 * output_buffer + output_grace;
        while (m_feed->handed_out() < target) {
            if (std::chrono::milliseconds(clock.elapsed()) > deadline) {
                // The output stopped pulling: it is closed and opened afresh for the next sound.
                close();
                return true;
            }
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    void close()
    {
        if (m_thread.isRunning())
            run_in_thread([this] {
                if (m_sink)
                    m_sink->stop();
                m_sink.reset();
                m_feed.reset();
            });
        m_open = false;
    }

    void shut_down()
    {
        close();
        m_thread.quit();
        m_thread.wait();
    }

private:
    Channel()
    {
        m_context.moveToThread(&m_thread);
        // Before the application object goes, the output and its thread go.
        qAddPostRoutine([] { Channel::instance().shut_down(); });
    }

    // The sound server reports its devices a moment after the first question about them.
    static QAudioDevice default_output()
    {
        QElapsedTimer clock;
        clock.start();
        QAudioDevice device = QMediaDevices::defaultAudioOutput();
        while (device.isNull() && std::chrono::milliseconds(clock.elapsed()) < device_report_wait) {
            std::this_thread::sleep_for(10ms);
            device = QMediaDevices::defaultAudioOutput();
        }
        return device;
    }

    static QAudioFormat format()
    {
        QAudioFormat format;
        format.setSampleRate(channel_rate);
        format.setChannelCount(channel_count);
        format.setSampleFormat(QAudioFormat::Int16);
        return format;
    }

    // Runs a step on the channel's thread and waits for it; the output lives there.
    template<typename F>
    void run_in_thread(F const& step)
    {
        QMetaObject::invokeMethod(&m_context, step, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_context;
    std::unique_ptr<Feed> m_feed;
    std::unique_ptr<QAudioSink> m_sink;
    bool m_open = false;
};

}

std::chrono::milliseconds Pcm::duration() const
{
    if (sample_rate <= 0 || channels <= 0)
        return 0ms;
    double const frames = double(samples.size()) / channels;
    return std::chrono::milliseconds(std::llround(1000.0 * frames / sample_rate));
}

std::vector<std::int16_t> ToChannelFormat(Pcm const& pcm)
{
    std::size_t const frames = pcm.channels > 0 ? pcm.samples.size() / std::size_t(pcm.channels) : 0;
    auto frame_value = [&](std::size_t frame, int side) -> double {
        std::int16_t const* at = pcm.samples.data() + frame * std::size_t(pcm.channels);
        if (pcm.channels == 1)
            return at[0];
        if (pcm.channels == 2)
            return at[side];
        double sum = 0;
        for (int c = 0; c < pcm.channels; ++c)
            sum += at[c];
        return sum / pcm.channels;
    };
    std::size_t const out_frames = frames == 0 ? 0 : std::size_t(std::llround(double(frames) * channel_rate / pcm.sample_rate));
    std::vector<std::int16_t> out(out_frames * channel_count);
    for (std::size_t i = 0; i < out_frames; ++i) {
        double const source = double(i) * pcm.sample_rate / channel_rate;
        auto const before = std::min(std::size_t(source), frames - 1);
        auto const after = std::min(before + 1, frames - 1);
        double const weight = source - double(before);
        for (int side = 0; side < channel_count; ++side) {
            double const value = frame_value(before, side) * (1 - weight) + frame_value(after, side) * weight;
            out[i * channel_count + std::size_t(side)] = std::int16_t(std::clamp(std::lround(value), -32768L, 32767L));
        }
    }
    return out;
}

bool PlayOnChannel(Pcm const& pcm)
{
    return Channel::instance().play(ToChannelFormat(pcm), pcm.duration());
}

}
