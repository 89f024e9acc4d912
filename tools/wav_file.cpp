/*
 * Writes interleaved 16-bit stereo samples to a PCM WAV file through libsndfile, returning an
 * empty string on success or a one-line reason.
 */
#include "tools/wav_file.h"

#include <sndfile.h>

namespace yinbiao {

std::string write_wav(std::filesystem::path const& path, std::span<std::int16_t const> interleaved_stereo,
                      int samples_per_second)
{
    SF_INFO info {};
    info.samplerate = samples_per_second;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return "cannot write " + path.string() + ": " + sf_strerror(nullptr);
    // Two values make one frame, so 8820 values write 4410 frames.
    auto const frames = static_cast<sf_count_t>(interleaved_stereo.size() / 2);
    sf_count_t const written = sf_writef_short(file, interleaved_stereo.data(), frames);
    sf_close(file);
    if (written != frames)
        return "cannot write " + path.string();
    return {};
}

}
