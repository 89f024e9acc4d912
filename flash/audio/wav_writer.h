#pragma once
// WavWriter: the mixer's output as a 44.1 kHz 16-bit stereo WAV file, written piece by piece
// (the headless tool's --wav), through libsndfile.

#include "flash/swf/result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

struct sf_private_tag;

namespace flash::audio {

class WavWriter {
public:
    static Result<std::unique_ptr<WavWriter>> create(std::filesystem::path const&);
    ~WavWriter();   // closes the file if close() was not called

    // Appends interleaved stereo frames (an odd last sample is ignored).
    Result<void> write(std::span<std::int16_t const> interleaved_stereo);
    // Finishes the header and closes the file; later writes fail.
    Result<void> close();

    std::uint64_t frames_written() const { return m_frames; }

private:
    explicit WavWriter(sf_private_tag* file) : m_file(file) { }

    sf_private_tag* m_file;
    std::uint64_t m_frames { 0 };
};

}
