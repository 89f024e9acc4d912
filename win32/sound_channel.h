#pragma once
// One audio output stream that stays open for the program's life and plays silence between
// sounds (internal to win32/). Opening a stream takes the sound server a while before it
// plays; a stream kept open plays each new sound at once.

#include <chrono>
#include <cstdint>
#include <vector>

namespace win32 {

struct Pcm {
    int sample_rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;   // interleaved

    std::chrono::milliseconds duration() const;
};

// The channel's own format: 44.1 kHz stereo; any other PCM is converted to it.
std::vector<std::int16_t> ToChannelFormat(Pcm const&);

// Plays the sound and returns once it has gone out of the output, or false when there is no
// usable output (then nothing has played). Never blocks much longer than the sound itself.
bool PlayOnChannel(Pcm const&);

}
