#pragma once
// Speech for the lessons: espeak-ng speaks phoneme input, and the result is trimmed of its
// leading and trailing silence and brought to one loudness, so that quiet consonants are heard.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace content {

inline constexpr int voice_rate = 22050;   // espeak-ng's own rate, one of the rates SWF sound has

struct VoiceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Mono 16-bit samples at voice_rate.
using Clip = std::vector<std::int16_t>;

// `phonemes` in espeak-ng's mnemonics ("S'i:p"); `words_per_minute` sets the pace.
Clip speak(std::string const& phonemes, int words_per_minute);

// Silence of the given length, to space clips in a narration.
Clip silence(double seconds);

}
