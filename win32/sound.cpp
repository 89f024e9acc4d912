#include "win32/sound_channel.h"
#include "win32/win32.h"

#include <QElapsedTimer>
#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>
#include <sndfile.h>
#include <thread>
#include <vector>

using win32::Pcm;

namespace {

using namespace std::chrono_literals;

// Limits on what a sound file may ask for before anything is allocated.
constexpr double longest_sound_seconds = 60.0;
constexpr int most_channels = 8;
constexpr int lowest_sample_rate = 1000;
constexpr int highest_sample_rate = 192000;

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

// Plays the sound on the channel; the caller handles no events until it has ended. Without
// a usable output the call still lasts as long as the sound.
void play_to_end(Pcm const& pcm)
{
    QElapsedTimer clock;
    clock.start();
    win32::PlayOnChannel(pcm);
    auto const left = pcm.duration() - std::chrono::milliseconds(clock.elapsed());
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
