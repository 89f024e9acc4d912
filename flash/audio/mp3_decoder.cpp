/*
 * Drives libmpg123 in feed mode. Mp3Decoder pushes raw bytes into the library's queue, decodes one
 * MP3 frame at a time into m_frame as stereo floats, and read() drains that buffer, decoding the
 * next frame whenever it is used up. Mp3SoundDecoder owns one Mp3Decoder and a view of DefineSound
 * data; fill() feeds it 4096-byte pieces only while no decoded output is waiting. restart() resets
 * both, skips the leading samples and decodes one frame ahead, which is why create() can check the
 * rate straight after restart(). A decode error latches m_failed until reset().
 */
#include "flash/audio/mp3_decoder.h"

#include "flash/audio/limits.h"

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace flash::audio {

namespace {

// Pieces fed to libmpg123 at a time: a few frames, so a long sound is never copied whole.
constexpr std::size_t feed_piece_bytes = 4096;

// mpg123_init runs once per process even when several threads call this first; a failed init is
// remembered, so every later create() fails without retrying.
bool library_ready()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
    return ready;
}

}

Result<std::unique_ptr<Mp3Decoder>> Mp3Decoder::create()
{
    if (!library_ready())
        return make_error(ErrorKind::Unsupported, "the MP3 decoder could not start");
    int status = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &status);
    if (!handle)
        return make_error(ErrorKind::Unsupported, "the MP3 decoder could not start");
    // From here the decoder owns the handle, so the error return below still frees it through
    // ~Mp3Decoder.
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(handle));
    // Our own resampler does the rate conversion; libmpg123 should deliver every rate as is.
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS | MPG123_AUTO_RESAMPLE, 0);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears every accepted output format, then the loop accepts each library rate, mono or
    // stereo, in 32-bit float only, which is what lets decode_next_frame reinterpret the bytes as
    // floats.
    mpg123_format_none(handle);
    long const* rates = nullptr;
    std::size_t rate_count = 0;
    mpg123_rates(&rates, &rate_count);
    for (std::size_t i = 0; i < rate_count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(handle) != MPG123_OK)
        return make_error(ErrorKind::Unsupported, "the MP3 decoder could not start");
    return decoder;
}

Mp3Decoder::Mp3Decoder(mpg123_handle* handle)
    : m_handle(handle)
{
}

Mp3Decoder::~Mp3Decoder()
{
    mpg123_delete(m_handle);
}

void Mp3Decoder::feed(std::span<std::uint8_t const> bytes)
{
    // Empty spans are skipped, and once decoding has failed further input is dropped rather than
    // queued.
    if (!bytes.empty() && !m_failed && mpg123_feed(m_handle, bytes.data(), bytes.size()) != MPG123_OK)
        m_failed = true;
}

void Mp3Decoder::reset()
{
    // Reopening the feed discards queued input and decoder state; m_rate and m_channels are kept
    // until the next format is seen.
    mpg123_open_feed(m_handle);
    m_frame.clear();
    m_frame_read = 0;
    m_failed = false;
}

bool Mp3Decoder::decode_next_frame()
{
    while (!m_failed) {
        off_t frame_number = 0;
        unsigned char* audio = nullptr;
        std::size_t bytes = 0;
        int status = mpg123_decode_frame(m_handle, &frame_number, &audio, &bytes);
        // A format change carries no audio: record it and ask for the next frame.
        if (status == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(m_handle, &rate, &channels, &encoding);
            m_rate = static_cast<double>(rate);
            m_channels = channels;
            continue;
        }
        // NEED_MORE is not a failure: feeding more bytes lets decoding resume.
        if (status == MPG123_NEED_MORE || status == MPG123_DONE)
            return false;
        if (status != MPG123_OK) {
            m_failed = true;
            return false;
        }
        // Frames with no audio or an unexpected channel count are dropped rather than read with a
        // wrong stride.
        if (bytes == 0 || m_channels < 1 || m_channels > 2)
            continue;
        auto const* samples = reinterpret_cast<float const*>(audio);
        // A stereo frame of 1152 samples arrives as 9216 bytes: 9216 / (4 · 2) = 1152 frames. Mono
        // samples are copied to both sides below.
        std::size_t frames = bytes / (sizeof(float) * static_cast<std::size_t>(m_channels));
        m_frame.resize(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            float left = samples[i * m_channels];
            m_frame[i] = { left, m_channels == 2 ? samples[i * 2 + 1] : left };
        }
        m_frame_read = 0;
        return true;
    }
    return false;
}

bool Mp3Decoder::has_output()
{
    return m_frame_read < m_frame.size() || decode_next_frame();
}

std::size_t Mp3Decoder::read(std::span<StereoFrame> out)
{
    std::size_t written = 0;
    while (written < out.size() && has_output()) {
        // Bounded both by the space left in `out` and by what remains of the current MP3 frame.
        auto count = std::min(out.size() - written, m_frame.size() - m_frame_read);
        std::copy_n(m_frame.begin() + static_cast<std::ptrdiff_t>(m_frame_read), count, out.begin() + written);
        m_frame_read += count;
        written += count;
    }
    return written;
}

Result<std::unique_ptr<Mp3SoundDecoder>> Mp3SoundDecoder::create(std::span<std::uint8_t const> data,
                                                                 std::uint64_t max_frames)
{
    if (data.size() < 2)
        return make_error(ErrorKind::Truncated, "MP3 sound data is empty");
    // The first two bytes are a little-endian signed skip count; a negative count becomes 0, and
    // large ones are clamped to limits::max_seek_samples by the constructor.
    auto seek = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[0] | (data[1] << 8)));
    auto decoder = TRY(Mp3Decoder::create());
    std::unique_ptr<Mp3SoundDecoder> sound(
        new Mp3SoundDecoder(std::move(decoder), data.subspan(2), std::max<int>(seek, 0), max_frames));
    sound->restart();
    // The rate is still 0 when restart() saw no frame's format, as with empty or broken MP3 data.
    if (sound->m_decoder->rate() == 0)
        return make_error(ErrorKind::Invalid, "MP3 sound data holds no frame");
    return sound;
}

Mp3SoundDecoder::Mp3SoundDecoder(std::unique_ptr<Mp3Decoder> decoder, std::span<std::uint8_t const> frames,
                                 int seek_samples, std::uint64_t max_frames)
    : m_decoder(std::move(decoder))
    , m_frames(frames)
    , m_seek_samples(std::min(seek_samples, limits::max_seek_samples))
    , m_max_frames(max_frames)
{
}

// Feeds pieces until decoded output waits; false once all data is fed with nothing left to decode,
// or the decoder has failed.
bool Mp3SoundDecoder::fill()
{
    while (!m_decoder->has_output()) {
        if (m_fed == m_frames.size() || m_decoder->failed())
            return false;
        auto piece = m_frames.subspan(m_fed, std::min(feed_piece_bytes, m_frames.size() - m_fed));
        m_decoder->feed(piece);
        m_fed += piece.size();
    }
    return true;
}

std::size_t Mp3SoundDecoder::read_fed(std::span<StereoFrame> out)
{
    std::size_t written = 0;
    // Loops because one decoder read stops at the end of the current MP3 frame.
    while (written < out.size() && fill())
        written += m_decoder->read(out.subspan(written));
    return written;
}

// The skip happens here rather than on the first read, and one frame is decoded ahead, so
// that the rate is known as soon as the decoder exists.
void Mp3SoundDecoder::restart()
{
    m_decoder->reset();
    m_fed = 0;
    m_frames_done = 0;
    std::array<StereoFrame, 512> scratch;
    // Skipping reads into scratch in chunks of up to 512: a skip of 1105 takes 512, 512, then 81.
    // Running out of data ends the skip early.
    auto to_skip = static_cast<std::size_t>(m_seek_samples);
    while (to_skip > 0) {
        auto want = std::min(scratch.size(), to_skip);
        auto got = read_fed(std::span(scratch).first(want));
        to_skip -= got;
        if (got < want)
            break;
    }
    // Decodes the first frame after the skip, so the rate is known before any read().
    fill();
}

std::size_t Mp3SoundDecoder::read(std::span<StereoFrame> out)
{
    // The cap counts only frames after the skip, since restart() zeroes m_frames_done: cap 1000,
    // 900 done, 256 asked gives 100, then 0 ever after.
    if (m_max_frames != 0)
        out = out.first(static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), m_max_frames - m_frames_done)));
    auto got = read_fed(out);
    m_frames_done += got;
    return got;
}

}
