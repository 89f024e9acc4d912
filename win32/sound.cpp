#include "win32/win32.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>
#include <sndfile.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Limits on what a sound file may ask for before anything is allocated.
constexpr double longest_sound_seconds = 60.0;
constexpr int most_channels = 8;
constexpr int lowest_sample_rate = 1000;
constexpr int highest_sample_rate = 192000;
// However the audio output behaves, a call never blocks longer than the sound plus this.
constexpr auto output_grace = 2000ms;
constexpr auto output_buffer = 100ms;

struct Pcm {
    int sample_rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;   // interleaved

    std::chrono::milliseconds duration() const
    {
        double const frames = double(samples.size()) / channels;
        return std::chrono::milliseconds(std::llround(1000.0 * frames / sample_rate));
    }
};

std::optional<Pcm> decode_wav(std::filesystem::path const& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return std::nullopt;
    int const type = info.format & SF_FORMAT_TYPEMASK;
    bool const sane = (type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX) && info.channels >= 1
                      && info.channels <= most_channels && info.samplerate >= lowest_sample_rate
                      && info.samplerate <= highest_sample_rate && info.frames > 0
                      && double(info.frames) <= longest_sound_seconds * info.samplerate;
    if (!sane) {
        sf_close(file);
        return std::nullopt;
    }
    Pcm pcm { info.samplerate, info.channels, {} };
    pcm.samples.resize(std::size_t(info.frames) * std::size_t(info.channels));
    sf_count_t const frames = sf_readf_short(file, pcm.samples.data(), info.frames);
    sf_close(file);
    if (frames <= 0)
        return std::nullopt;
    pcm.samples.resize(std::size_t(frames) * std::size_t(info.channels));
    return pcm;
}

// The default sound: a short, soft two-tone chime, made here so that it exists everywhere.
Pcm const& default_sound()
{
    static Pcm const sound = [] {
        constexpr int rate = 44100;
        constexpr double seconds = 0.25;
        Pcm pcm { rate, 1, std::vector<std::int16_t>(std::size_t(rate * seconds)) };
        for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
            double const t = double(i) / rate;
            double const tone = t < 0.08 ? 880.0 : 660.0;
            double const fade_in = std::min(1.0, t / 0.004);
            double const fade_out = std::min(1.0, (seconds - t) / 0.02);
            double const envelope = fade_in * fade_out * std::exp(-6.0 * t);
            pcm.samples[i] = std::int16_t(12000.0 * envelope * std::sin(2.0 * std::numbers::pi * tone * t));
        }
        return pcm;
    }();
    return sound;
}

// Plays on a worker thread with its own event loop, which the audio output needs, while the
// calling thread waits: the caller handles no events until the sound has ended.
//
// The output starts playing only once its buffer is full and drops what it still holds when
// it is stopped, so the sound is followed by silence: two buffers' worth, which fills the
// buffer for even the shortest sound and is all that is left in it when the sound has gone
// out.
void play_to_end(Pcm const& pcm)
{
    QElapsedTimer clock;
    clock.start();
    auto const duration = pcm.duration();

    QAudioDevice const device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(pcm.sample_rate);
    format.setChannelCount(pcm.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isNull() && device.isFormatSupported(format)) {
        qsizetype const buffer_bytes = format.bytesForDuration(std::chrono::microseconds(output_buffer).count());
        QByteArray bytes(reinterpret_cast<char const*>(pcm.samples.data()),
                         qsizetype(pcm.samples.size() * sizeof(std::int16_t)));
        bytes.append(QByteArray(2 * buffer_bytes, '\0'));
        QThread* worker = QThread::create([&] {
            QAudioSink sink(device, format);
            sink.setBufferSize(buffer_bytes);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QEventLoop loop;
            QObject::connect(&sink, &QAudioSink::stateChanged, &loop, [&](QAudio::State state) {
                if (state == QAudio::IdleState || state == QAudio::StoppedState)
                    loop.quit();
            });
            sink.start(&buffer);
            if (sink.error() != QAudio::NoError)
                return;
            QTimer::singleShot(duration + 2 * output_buffer + output_grace, &loop, &QEventLoop::quit);
            loop.exec();
            sink.stop();
        });
        worker->start();
        worker->wait();
        delete worker;
    }
    // Without an output the call still lasts as long as the sound.
    auto const left = duration - std::chrono::milliseconds(clock.elapsed());
    if (left > 0ms)
        std::this_thread::sleep_for(left);
}

}

BOOL sndPlaySoundA(LPCSTR sound, UINT flags)
{
    if (sound == nullptr)
        return TRUE;   // nothing plays in the background, so there is nothing to stop
    if ((flags & ~(SND_FILENAME | SND_NODEFAULT)) != 0)
        return FALSE;
    auto const path = HostPath(AnsiToWide(sound));
    std::optional<Pcm> pcm = path ? decode_wav(*path) : std::nullopt;
    Trace("sound", AnsiToWide(sound) + (pcm ? QStringLiteral(": plays") : QStringLiteral(": cannot be played")));
    if (!pcm) {
        if (flags & SND_NODEFAULT)
            return FALSE;
        play_to_end(default_sound());
        return TRUE;
    }
    play_to_end(*pcm);
    return TRUE;
}
