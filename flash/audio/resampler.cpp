/*
 * Converts sample rates by rational polyphase filtering. create() reduces both rates, in
 * half-hertz, to a ratio L/M and fetches a FilterBank for it; process() makes each output by
 * weighting a window of input history with one phase row, then advances the phase by M, moving the
 * window one input frame each time the phase passes L. Banks are cached process-wide behind a
 * mutex and shared between resamplers. Equal rates get no bank and process() just forwards reads.
 * ensure_input() pads with zeros past the source's end so the last outputs still see a full
 * window.
 */
#include "flash/audio/resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numeric>

namespace flash::audio {

// The coefficients of one rate ratio: `phases` rows of `taps` each, shared by every channel
// that converts at that ratio.
struct FilterBank {
    int up { 1 };      // L: output frames per `down` input frames
    int down { 1 };    // M
    int taps { 0 };
    std::vector<float> coefficients;
    std::vector<char> identity;   // per phase: the row only copies the centre tap
};

namespace {

constexpr int half_taps_upsampling = 16;
constexpr double kaiser_beta = 8.0;   // about 80 dB stop-band attenuation
constexpr std::size_t history_compaction = 4096;
constexpr std::size_t read_chunk = 256;

// Sums the power series of I0, each term being the previous one times (x/2k)²; it stops once a
// term falls below 1e-12 of the sum, or after 49 terms.
double bessel_i0(double x)
{
    double sum = 1;
    double term = 1;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-12)
            break;
    }
    return sum;
}

std::shared_ptr<FilterBank const> build_bank(int up, int down)
{
    auto bank = std::make_shared<FilterBank>();
    bank->up = up;
    bank->down = down;
    // Cut off at the lower of the two Nyquist frequencies; downsampling widens the kernel.
    double const cutoff = std::min(1.0, static_cast<double>(up) / down);
    // Upsampling 22050 to 44100 keeps cutoff 1 and 32 taps; downsampling 44100 to 22050 halves the
    // cutoff and doubles the taps to 64.
    int const half = static_cast<int>(std::ceil(half_taps_upsampling / cutoff));
    bank->taps = 2 * half;
    bank->coefficients.resize(static_cast<std::size_t>(up) * bank->taps);
    bank->identity.resize(static_cast<std::size_t>(up));
    double const window_norm = bessel_i0(kaiser_beta);
    for (int phase = 0; phase < up; ++phase) {
        double const offset = static_cast<double>(phase) / up;
        float* row = &bank->coefficients[static_cast<std::size_t>(phase) * bank->taps];
        double sum = 0;
        for (int tap = 0; tap < bank->taps; ++tap) {
            // x is the tap's distance in input frames from the output's position; with half 16 at
            // phase 0, tap 15 gives x = 0, the centre tap that process() uses.
            double x = tap - half + 1 - offset;
            double ratio = x / half;
            double window = ratio * ratio < 1 ? bessel_i0(kaiser_beta * std::sqrt(1 - ratio * ratio)) / window_norm : 0;
            double arg = M_PI * cutoff * x;
            double sinc = x == 0 ? 1 : std::sin(arg) / arg;
            row[tap] = static_cast<float>(cutoff * sinc * window);
            sum += row[tap];
        }
        // Scaling each row to sum 1 gives every phase the same unity gain for a constant signal.
        for (int tap = 0; tap < bank->taps; ++tap)
            row[tap] = static_cast<float>(row[tap] / sum);
        // At phase 0 with cutoff 1 every x is an integer, where the sinc vanishes except at the
        // centre, so process() copies that sample instead of filtering.
        bank->identity[static_cast<std::size_t>(phase)] = cutoff == 1.0 && phase == 0;
    }
    return bank;
}

std::shared_ptr<FilterBank const> shared_bank(int up, int down)
{
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::shared_ptr<FilterBank const>> banks;
    std::lock_guard lock(mutex);
    // The first lookup inserts an empty entry that is filled just below; banks are never evicted.
    auto& bank = banks[{ up, down }];
    if (!bank)
        bank = build_bank(up, down);
    return bank;
}

}

Result<std::unique_ptr<Resampler>> Resampler::create(double input_rate, double output_rate)
{
    // Doubling keeps rates such as 5512.5 Hz exact integers: 11025 against 88200 for 44.1 kHz,
    // giving L = 8, M = 1. The range 2000 to 384000 half-hertz is 1 kHz to 192 kHz.
    auto in_half_hz = std::llround(input_rate * 2);
    auto out_half_hz = std::llround(output_rate * 2);
    if (std::abs(input_rate * 2 - static_cast<double>(in_half_hz)) > 1e-6 || in_half_hz < 2000
        || in_half_hz > 384000 || out_half_hz < 2000 || out_half_hz > 384000)
        return make_error(ErrorKind::Unsupported, "sound rate " + std::to_string(input_rate) + " Hz is not supported");
    if (in_half_hz == out_half_hz)
        return std::unique_ptr<Resampler>(new Resampler(nullptr));
    auto common = std::gcd(in_half_hz, out_half_hz);
    auto up = static_cast<int>(out_half_hz / common);
    auto down = static_cast<int>(in_half_hz / common);
    // 48 kHz to 44.1 kHz gives L = 49, M = 53; 8 kHz to 44.1 kHz gives gcd(16000, 88200) = 200, so
    // L = 441 and M = 80, exactly max_phases.
    if (up > max_phases)
        return make_error(ErrorKind::Unsupported, "sound rate " + std::to_string(input_rate) + " Hz is not supported");
    return std::unique_ptr<Resampler>(new Resampler(shared_bank(up, down)));
}

Resampler::Resampler(std::shared_ptr<FilterBank const> bank)
    : m_bank(std::move(bank))
{
    reset();
}

Resampler::~Resampler() = default;

void Resampler::reset()
{
    m_left.clear();
    m_right.clear();
    if (m_bank) {
        // The taps left of the first input frame see silence.
        m_left.assign(static_cast<std::size_t>(m_bank->taps / 2 - 1), 0.0f);
        m_right.assign(m_left.size(), 0.0f);
    }
    m_start = 0;
    m_phase = 0;
    m_position = 0;
    m_input_frames = 0;
    m_source_ended = false;
}

void Resampler::ensure_input(Decoder& source, std::size_t needed_end)
{
    if (m_left.size() >= needed_end)
        return;
    std::array<StereoFrame, read_chunk> chunk;
    while (m_left.size() < needed_end) {
        std::size_t got = 0;
        if (!m_source_ended) {
            got = source.read(chunk);
            // A short read is taken as the end of the source; read() is not called again until
            // reset().
            m_source_ended = got < chunk.size();
            m_input_frames += got;
        }
        if (got == 0) {
            // The source has ended: the remaining taps see silence.
            m_left.resize(needed_end, 0.0f);
            m_right.resize(needed_end, 0.0f);
            break;
        }
        for (std::size_t i = 0; i < got; ++i) {
            m_left.push_back(chunk[i].left);
            m_right.push_back(chunk[i].right);
        }
    }
}

std::size_t Resampler::process(Decoder& source, std::span<StereoFrame> out)
{
    if (!m_bank)
        return source.read(out);

    auto const taps = static_cast<std::size_t>(m_bank->taps);
    auto const centre = taps / 2 - 1;
    std::size_t written = 0;
    while (written < out.size()) {
        // The row reads `taps` history entries from m_start, so all of them must exist.
        ensure_input(source, m_start + taps);
        // Output n exists while its position n·M/L lies before the end of the input.
        if (m_source_ended && m_position >= m_input_frames)
            break;

        StereoFrame frame;
        if (m_bank->identity[static_cast<std::size_t>(m_phase)]) {
            frame = { m_left[m_start + centre], m_right[m_start + centre] };
        } else {
            float const* row = &m_bank->coefficients[static_cast<std::size_t>(m_phase) * taps];
            float const* left = &m_left[m_start];
            float const* right = &m_right[m_start];
            float sum_left = 0;
            float sum_right = 0;
#pragma omp simd reduction(+ : sum_left, sum_right)
            for (std::size_t tap = 0; tap < taps; ++tap) {
                sum_left += row[tap] * left[tap];
                sum_right += row[tap] * right[tap];
            }
            frame = { sum_left, sum_right };
        }
        out[written++] = frame;

        // With L = 2 and M = 1 the phase runs 0, 1, 0, 1 and the window moves every second output:
        // two outputs per input frame.
        m_phase += m_bank->down;
        while (m_phase >= m_bank->up) {
            m_phase -= m_bank->up;
            ++m_start;
            ++m_position;
        }
        // Once 4096 consumed frames lie before the window they are dropped, keeping the history
        // bounded; m_start is reset because it indexes into the history.
        if (m_start >= history_compaction) {
            m_left.erase(m_left.begin(), m_left.begin() + static_cast<std::ptrdiff_t>(m_start));
            m_right.erase(m_right.begin(), m_right.begin() + static_cast<std::ptrdiff_t>(m_start));
            m_start = 0;
        }
    }
    return written;
}

}
