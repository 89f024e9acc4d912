#pragma once
// Resampler: turns a decoder's frames into frames at the output rate with a polyphase
// windowed-sinc filter (Kaiser window, 32 taps per phase when upsampling). SWF rates are
// 44.1 kHz divided by 1, 2, 4 or 8, so most sounds need a handful of phases; MP3 rates such
// as 48 or 8 kHz get their exact ratio too (at most max_phases phases).

#include "flash/audio/decoder.h"

#include <memory>
#include <vector>

namespace flash::audio {

struct FilterBank;

class Resampler {
public:
    static constexpr int max_phases = 441;

    // Fails when the rate is not a multiple of 0.5 Hz between 1 kHz and 192 kHz or
    // its ratio to the output rate needs more than max_phases phases.
    static Result<std::unique_ptr<Resampler>> create(double input_rate, double output_rate);
    ~Resampler();

    // Pulls from `source` as needed and writes up to out.size() frames at the output rate;
    // fewer only when the source has ended and its last frames have been flushed.
    std::size_t process(Decoder& source, std::span<StereoFrame> out);

    // Forgets the filter's history (the source was restarted).
    void reset();

    bool passthrough() const { return !m_bank; }

private:
    explicit Resampler(std::shared_ptr<FilterBank const>);
    void ensure_input(Decoder&, std::size_t needed_end);

    std::shared_ptr<FilterBank const> m_bank;   // null: the rates are equal
    // Input history, one array per channel so that the filter loops vectorise.
    std::vector<float> m_left;
    std::vector<float> m_right;
    std::size_t m_start { 0 };          // index in the history of the current output's first tap
    int m_phase { 0 };                  // the current output's offset from m_position, in 1/L frames
    std::uint64_t m_position { 0 };     // the input frame at or before the current output
    std::uint64_t m_input_frames { 0 }; // frames the source has given
    bool m_source_ended { false };
};

}
