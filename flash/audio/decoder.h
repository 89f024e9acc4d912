#pragma once
// Decoder: one sound's samples as stereo frames at the sound's own rate. Every codec sits
// behind this interface so that channels, loops and the resampler need not know the format.

#include "flash/swf/result.h"
#include "flash/swf/tags.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace flash::audio {

// One sample pair, nominally in [-1, 1].
struct StereoFrame {
    float left { 0 };
    float right { 0 };
    friend bool operator==(StereoFrame, StereoFrame) = default;
};

class Decoder {
public:
    virtual ~Decoder() = default;

    // Frames per second of what read() delivers (5512.5 for the lowest SWF rate).
    virtual double rate() const = 0;

    // Writes up to out.size() frames and returns how many; fewer than asked only at the end.
    virtual std::size_t read(std::span<StereoFrame> out) = 0;

    // Back to the first frame, for loops.
    virtual void restart() = 0;

    // Drops up to `frames` frames (in-points, seek samples); returns how many were dropped.
    std::size_t skip(std::uint64_t frames);
};

// The SWF rate code as frames per second.
double rate_from_code(std::uint8_t rate_code);

// Checks that the format is one this module plays: Nellymoser and Speex come back as
// Unsupported errors that say so, rather than as noise.
Result<void> check_supported(swf::SoundSpec);

// A decoder for a DefineSound's data. `sample_count` (per channel, at the sound's rate) caps
// the output; 0 plays whatever the data holds. The data must outlive the decoder.
Result<std::unique_ptr<Decoder>> make_decoder(swf::SoundSpec, std::span<std::uint8_t const> data,
                                              std::uint64_t sample_count);

}
