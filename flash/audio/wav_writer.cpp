/*
 * Wraps a libsndfile handle opened for 16-bit PCM stereo WAV at the output rate. write appends
 * interleaved frames and counts them. The handle is closed once, either by close(), which reports
 * a failed close, or by the destructor. close() nulls the handle, so later writes and a second
 * close return errors and the destructor does nothing.
 */
#include "flash/audio/wav_writer.h"

#include "flash/audio/limits.h"

#include <sndfile.h>

namespace flash::audio {

Result<std::unique_ptr<WavWriter>> WavWriter::create(std::filesystem::path const& path)
{
    SF_INFO info {};
    info.samplerate = limits::output_rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return make_error(ErrorKind::Io, "cannot write " + path.string() + ": " + sf_strerror(nullptr));
    return std::unique_ptr<WavWriter>(new WavWriter(file));
}

WavWriter::~WavWriter()
{
    if (m_file)
        sf_close(m_file);
}

Result<void> WavWriter::write(std::span<std::int16_t const> interleaved_stereo)
{
    if (!m_file)
        return make_error(ErrorKind::Io, "the WAV file is closed");
    // Frames are half the sample count, so 7 samples write 3 frames and drop the last one.
    auto frames = static_cast<sf_count_t>(interleaved_stereo.size() / 2);
    // A short write is an error, and m_frames then keeps its old count.
    if (sf_writef_short(m_file, interleaved_stereo.data(), frames) != frames)
        return make_error(ErrorKind::Io, std::string("cannot write the WAV file: ") + sf_strerror(m_file));
    m_frames += static_cast<std::uint64_t>(frames);
    return {};
}

Result<void> WavWriter::close()
{
    if (!m_file)
        return make_error(ErrorKind::Io, "the WAV file is closed");
    int status = sf_close(m_file);
    m_file = nullptr;
    if (status != 0)
        return make_error(ErrorKind::Io, "cannot finish the WAV file");
    return {};
}

}
