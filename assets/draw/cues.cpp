/*
 * Synthesises short sound cues as sums of exponentially decaying sine partials and packs them as
 * 16-bit mono PCM WAV bytes at 44100 Hz. render mixes every note's partials into one buffer. wav
 * then clamps and quantises that buffer under a RIFF header. The two public functions only choose
 * the notes and the length.
 */
#include "assets/draw/cues.h"

#include <QtEndian>
#include <cmath>
#include <numbers>
#include <vector>

namespace assets_draw {

namespace {

constexpr int sample_rate = 44100;

struct Partial {
    double frequency;
    double amplitude;
    double decay_per_second;
};

struct Note {
    double start_seconds;
    std::vector<Partial> partials;
};

// A short attack avoids a hard edge at each note's start.
double attack(double t)
{
    constexpr double attack_seconds = 0.002;
    return t < attack_seconds ? t / attack_seconds : 1.0;
}

std::vector<double> render(std::vector<Note> const& notes, double length_seconds)
{
    std::vector<double> samples(std::size_t(length_seconds * sample_rate));
    for (auto const& note : notes) {
        // A note sounds from its start to the end of the buffer, and samples from overlapping
        // notes simply add, with no normalisation.
        for (std::size_t i = std::size_t(note.start_seconds * sample_rate); i < samples.size(); ++i) {
            double const t = double(i) / sample_rate - note.start_seconds;
            for (auto const& p : note.partials)
                samples[i] += p.amplitude * attack(t) * std::exp(-p.decay_per_second * t)
                              * std::sin(2.0 * std::numbers::pi * p.frequency * t);
        }
    }
    // The last 20 ms fade to silence so the cue ends without a click of its own.
    std::size_t const fade = sample_rate / 50;
    for (std::size_t i = 0; i < fade && i < samples.size(); ++i)
        samples[samples.size() - 1 - i] *= double(i) / fade;
    return samples;
}

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// 16-bit mono PCM.
QByteArray wav(std::vector<double> const& samples)
{
    quint32 const data_bytes = quint32(samples.size() * 2);
    QByteArray out;
    out.append("RIFF");
    // The RIFF size leaves out the first eight bytes and counts the 36 further header bytes plus
    // the data. A 0.06 s cue has 2646 samples, which is 5292 data bytes.
    put32(out, 36 + data_bytes);
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, sample_rate);
    // These are the byte rate and block align for one 16-bit channel: 88200 bytes per second and
    // two bytes per frame.
    put32(out, sample_rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.append("data");
    put32(out, data_bytes);
    for (double s : samples)
        put16(out, quint16(qint16(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0))));
    return out;
}

}

QByteArray click_cue_wav()
{
    return wav(render({ { 0.0, { { 1800.0, 0.45, 90.0 }, { 3100.0, 0.2, 140.0 }, { 900.0, 0.15, 70.0 } } } },
                      0.06));
}

QByteArray exit_cue_wav()
{
    auto bell = [](double start, double f) {
        return Note { start, { { f, 0.22, 6.0 }, { 2.0 * f, 0.08, 9.0 }, { 3.01 * f, 0.03, 14.0 } } };
    };
    return wav(render({ bell(0.0, 783.99), bell(0.12, 659.26), bell(0.24, 523.25) }, 0.6));
}

}
