/*
 * Runs espeak-ng as a child process that writes a WAV into a temporary folder, reads the WAV back
 * with libsndfile, trims the quiet ends, brings the peak to one level, and rejects clips whose
 * length cannot be speech. Every failure is thrown as a VoiceError that carries the phonemes or
 * the tool's own message. The temporary folder is removed when speak returns.
 */
#include "content/builder/voice.h"

#include <QProcess>
#include <QTemporaryDir>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace content {

namespace {

Clip read_wav(std::string const& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw VoiceError("espeak-ng wrote no readable sound: " + std::string(sf_strerror(nullptr)));
    // The buffer is sized from the header's frame count, one short per frame for mono. The file is
    // closed before the format check, so that throw leaves nothing open, and the clip is then cut
    // to the count sf_read_short really returned.
    Clip samples(static_cast<std::size_t>(info.frames));
    auto const read = sf_read_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    if (info.channels != 1 || info.samplerate != voice_rate)
        throw VoiceError("espeak-ng spoke at " + std::to_string(info.samplerate) + " Hz with "
                         + std::to_string(info.channels) + " channels, not mono at " + std::to_string(voice_rate) + " Hz");
    samples.resize(static_cast<std::size_t>(read));
    return samples;
}

// Cuts what lies below a fortieth of the peak (-32 dB) at either end, keeping 20 ms around the
// sound, then scales the peak to 90 % of full scale.
Clip trimmed_and_levelled(Clip samples, std::string const& phonemes)
{
    int peak = 0;
    for (auto s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    if (peak == 0)
        throw VoiceError("espeak-ng spoke only silence for [[" + phonemes + "]]");
    // With a peak of 20000 the threshold is 500. The max with 1 keeps a tiny peak, say 30, from
    // giving a threshold of 0 that every sample would pass.
    int const threshold = std::max(1, peak / 40);
    auto const loud = [threshold](std::int16_t s) { return std::abs(static_cast<int>(s)) >= threshold; };
    // 22050 / 50 = 441 samples, which is the 20 ms margin.
    auto const margin = static_cast<std::ptrdiff_t>(voice_rate / 50);
    auto first = std::find_if(samples.begin(), samples.end(), loud) - samples.begin();
    // last is one past the last loud sample. Because the peak is above zero, at least one sample
    // is loud, so first is always before last.
    auto last = samples.rend() - std::find_if(samples.rbegin(), samples.rend(), loud);
    first = std::max<std::ptrdiff_t>(0, first - margin);
    last = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(samples.size()), last + margin);
    Clip result(samples.begin() + first, samples.begin() + last);
    // For a peak of 16384 the gain is about 1.8, and the peak sample becomes lround(29490.3) =
    // 29490. The clamp keeps rounded values inside the int16 range.
    double const gain = 0.9 * 32767 / peak;
    for (auto& s : result)
        s = static_cast<std::int16_t>(std::lround(std::clamp(s * gain, -32768.0, 32767.0)));
    return result;
}

}

Clip speak(std::string const& phonemes, int words_per_minute)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw VoiceError("no scratch folder for speech: " + scratch.errorString().toStdString());
    QString const wav = scratch.filePath(QStringLiteral("clip.wav"));
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"),
                 { QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"), QString::number(words_per_minute),
                   QStringLiteral("-w"), wav, QString::fromStdString("[[" + phonemes + "]]") });
    // The wait is at most 60 s. A timeout, a crash or a non-zero exit code all throw, with the
    // tool's stderr attached.
    if (!espeak.waitForFinished(60000) || espeak.exitStatus() != QProcess::NormalExit || espeak.exitCode() != 0)
        throw VoiceError("espeak-ng failed on [[" + phonemes + "]]: " + espeak.errorString().toStdString() + " "
                         + espeak.readAllStandardError().toStdString());
    Clip clip = trimmed_and_levelled(read_wav(wav.toStdString()), phonemes);
    // A clip outside these lengths is a wrong input rather than speech.
    double const seconds = static_cast<double>(clip.size()) / voice_rate;
    // At 22050 Hz these bounds are about 1103 and 88200 samples.
    if (seconds < 0.05 || seconds > 4)
        throw VoiceError("espeak-ng spoke [[" + phonemes + "]] for " + std::to_string(seconds) + " s");
    return clip;
}

Clip silence(double seconds)
{
    // 0.4 s gives lround(8820.0) = 8820 zero samples.
    return Clip(static_cast<std::size_t>(std::lround(seconds * voice_rate)), 0);
}

}
