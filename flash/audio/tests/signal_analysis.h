#pragma once
// Measurements on test output: tone levels, spectra and frequency estimates.

#include "flash/audio/decoder.h"

#include <cstdint>
#include <span>
#include <vector>

namespace flash::audio::testing {

std::vector<float> left_channel(std::span<StereoFrame const>);
std::vector<float> left_channel(std::span<std::int16_t const> interleaved);
std::vector<float> right_channel(std::span<std::int16_t const> interleaved);

// Amplitude of the sinusoid at `frequency` (1.0 for a full-scale sine), by correlation.
double tone_amplitude(std::span<float const>, double rate, double frequency);

// Root mean square.
double rms(std::span<float const>);

// The frequency of a clean tone, from its rising zero crossings.
double zero_crossing_frequency(std::span<float const>, double rate);

struct Spectrum {
    double bin_hz { 0 };
    std::vector<double> magnitude;   // Blackman–Harris windowed, first half of the bins
    double peak_hz() const;
    // The highest level outside ±guard_hz of `frequency`, in dB relative to the highest level inside.
    double worst_spur_db(double frequency, double guard_hz) const;
};
Spectrum spectrum(std::span<float const>, double rate);

// A decoder that plays a sine for a fixed number of frames.
class SineDecoder final : public Decoder {
public:
    SineDecoder(double rate, double frequency, std::uint64_t frames, float amplitude = 0.5f);
    double rate() const override { return m_rate; }
    std::size_t read(std::span<StereoFrame> out) override;
    void restart() override { m_next = 0; }

private:
    double m_rate;
    double m_frequency;
    std::uint64_t m_frames;
    float m_amplitude;
    std::uint64_t m_next { 0 };
};

}
