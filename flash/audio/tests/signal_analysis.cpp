/*
 * Measurement helpers the audio tests apply to output. They extract a channel from frames or from
 * interleaved 16-bit samples, measure a tone's level by correlating with a sine, compute RMS, and
 * estimate frequency from interpolated rising zero crossings. spectrum applies a Blackman–Harris
 * window and a radix-2 FFT, and its Spectrum result answers peak and spur queries. SineDecoder is
 * the matching test source, computing each frame from its absolute index.
 */
#include "signal_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace flash::audio::testing {

std::vector<float> left_channel(std::span<StereoFrame const> frames)
{
    std::vector<float> out;
    out.reserve(frames.size());
    for (auto frame : frames)
        out.push_back(frame.left);
    return out;
}

std::vector<float> left_channel(std::span<std::int16_t const> interleaved)
{
    std::vector<float> out;
    // Samples alternate left then right; a trailing unpaired sample is dropped.
    for (std::size_t i = 0; i + 1 < interleaved.size(); i += 2)
        out.push_back(interleaved[i] / 32768.0f);
    return out;
}

std::vector<float> right_channel(std::span<std::int16_t const> interleaved)
{
    std::vector<float> out;
    for (std::size_t i = 0; i + 1 < interleaved.size(); i += 2)
        out.push_back(interleaved[i + 1] / 32768.0f);
    return out;
}

double tone_amplitude(std::span<float const> samples, double rate, double frequency)
{
    if (samples.empty())
        return 0;
    // Whole periods only, so that the correlation of a pure tone is exact.
    auto period = rate / frequency;
    // For example, at 44100 Hz and 700 Hz the period is 63 samples, so 1000 samples give 15
    // periods and count becomes 945.
    auto count = static_cast<std::size_t>(std::floor(samples.size() / period) * period);
    // Fewer samples than one period would floor to zero, and count must stay nonzero for the
    // division below.
    count = std::max<std::size_t>(count, 1);
    double re = 0;
    double im = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double phase = 2 * M_PI * frequency * static_cast<double>(i) / rate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    // Over whole periods the correlation of A·sin with the unit sine sums to A·count/2, so
    // doubling and dividing by count returns A; a 0.5 tone reads 0.5.
    return 2 * std::hypot(re, im) / static_cast<double>(count);
}

double rms(std::span<float const> samples)
{
    if (samples.empty())
        return 0;
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double zero_crossing_frequency(std::span<float const> samples, double rate)
{
    // -1 marks "no crossing yet", since interpolated positions are never negative.
    double first = -1;
    double last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            // Linear interpolation between the two samples: -0.2 followed by 0.6 places the
            // crossing a quarter of the way past i-1.
            double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    // At least two crossings are needed to span one period; otherwise 0 is reported.
    if (crossings < 2)
        return 0;
    // crossings-1 whole periods lie between the first and last crossing. For example, 11 crossings
    // 100 samples apart at 44100 Hz give 10·44100/100 = 4410 Hz.
    return (crossings - 1) * rate / (last - first);
}

namespace {

// In-place iterative radix-2 transform, so the size must be a power of two. The first loop applies
// the bit-reversal permutation, and j is advanced as a bit-reversed counter from the top bit down.
void fft(std::vector<std::complex<double>>& data)
{
    auto n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        auto bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        // The negative exponent makes this the forward transform; w steps through the twiddle
        // factors of each stage.
        auto step = std::polar(1.0, -2 * M_PI / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < length / 2; ++k, w *= step) {
                auto even = data[start + k];
                // Butterfly: the sum goes to the lower half and the difference to the upper half
                // of each block.
                auto odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
            }
        }
    }
}

}

Spectrum spectrum(std::span<float const> samples, double rate)
{
    // Uses the largest power of two not above the sample count; the remaining samples are ignored.
    std::size_t n = 1;
    while (n * 2 <= samples.size())
        n *= 2;
    std::vector<std::complex<double>> data(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Dividing by n-1 makes the four-term window symmetric across the block.
        double x = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n - 1);
        double window = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        data[i] = samples[i] * window;
    }
    fft(data);
    Spectrum result;
    // Bin spacing; for example, 44100/32768 ≈ 1.35 Hz.
    result.bin_hz = rate / static_cast<double>(n);
    // For real input the upper half mirrors the lower, so only the lower half is kept.
    result.magnitude.resize(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i)
        result.magnitude[i] = std::abs(data[i]);
    return result;
}

double Spectrum::peak_hz() const
{
    // Takes the first maximal bin, so the result is only as precise as one bin.
    auto peak = std::max_element(magnitude.begin(), magnitude.end()) - magnitude.begin();
    return static_cast<double>(peak) * bin_hz;
}

double Spectrum::worst_spur_db(double frequency, double guard_hz) const
{
    // These floors keep the ratio and the log finite when one side has no bins or only zero
    // magnitudes.
    double inside = 1e-30;
    double outside = 1e-30;
    for (std::size_t i = 0; i < magnitude.size(); ++i) {
        double hz = static_cast<double>(i) * bin_hz;
        if (std::abs(hz - frequency) <= guard_hz)
            inside = std::max(inside, magnitude[i]);
        else
            outside = std::max(outside, magnitude[i]);
    }
    // For example, outside 0.001 and inside 10 give -80 dB.
    return 20 * std::log10(outside / inside);
}

SineDecoder::SineDecoder(double rate, double frequency, std::uint64_t frames, float amplitude)
    : m_rate(rate)
    , m_frequency(frequency)
    , m_frames(frames)
    , m_amplitude(amplitude)
{
}

std::size_t SineDecoder::read(std::span<StereoFrame> out)
{
    // Returns the frames left before m_frames, up to the buffer size, and 0 once exhausted.
    auto count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), m_frames - m_next));
    for (std::size_t i = 0; i < count; ++i, ++m_next) {
        // The phase comes from the absolute frame index, so any block size gives the same samples
        // and restart repeats them exactly.
        auto value = static_cast<float>(m_amplitude * std::sin(2 * M_PI * m_frequency * static_cast<double>(m_next) / m_rate));
        out[i] = { value, value };
    }
    return count;
}

}
