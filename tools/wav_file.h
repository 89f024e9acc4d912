#pragma once
// Writes the mixed sound of a headless run as a 16-bit stereo WAV file.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace yinbiao {

// Returns an empty text on success, otherwise a one-line reason.
std::string write_wav(std::filesystem::path const&, std::span<std::int16_t const> interleaved_stereo,
                      int samples_per_second);

}
