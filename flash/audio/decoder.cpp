/*
 * Holds what every decoder shares. skip() is built on read(), rate_from_code() maps the SWF rate
 * code, and check_supported() screens formats. make_decoder() applies the size limits and then
 * picks the ADPCM, MP3 or PCM decoder.
 */
#include "flash/audio/decoder.h"

#include "flash/audio/adpcm_decoder.h"
#include "flash/audio/limits.h"
#include "flash/audio/mp3_decoder.h"
#include "flash/audio/pcm_decoder.h"

#include <algorithm>
#include <array>

namespace flash::audio {

std::size_t Decoder::skip(std::uint64_t frames)
{
    // Frames are read and thrown away in chunks of at most 512, so any skip needs only this fixed
    // buffer.
    std::array<StereoFrame, 512> scratch;
    std::uint64_t dropped = 0;
    while (dropped < frames) {
        auto want = static_cast<std::size_t>(std::min<std::uint64_t>(scratch.size(), frames - dropped));
        auto got = read(std::span(scratch).first(want));
        dropped += got;
        // A short read means the decoder has ended, so no further reads are tried.
        if (got < want)
            break;
    }
    return static_cast<std::size_t>(dropped);
}

double rate_from_code(std::uint8_t rate_code)
{
    static constexpr std::array<double, 4> rates { 5512.5, 11025, 22050, 44100 };
    // Masking with 3 keeps the index inside the table; check_supported() rejects codes above 3 on
    // its own.
    return rates[rate_code & 3u];
}

Result<void> check_supported(swf::SoundSpec encoding)
{
    switch (encoding.format) {
    case swf::SoundFormat::UncompressedNativeEndian:
    case swf::SoundFormat::UncompressedLittleEndian:
    case swf::SoundFormat::Adpcm:
    case swf::SoundFormat::Mp3:
        break;
    case swf::SoundFormat::Nellymoser16k:
    case swf::SoundFormat::Nellymoser8k:
    case swf::SoundFormat::Nellymoser:
        return make_error(ErrorKind::Unsupported, "Nellymoser sound is not supported");
    case swf::SoundFormat::Speex:
        return make_error(ErrorKind::Unsupported, "Speex sound is not supported");
    default:
        return make_error(ErrorKind::Unsupported,
                          "sound format " + std::to_string(static_cast<int>(encoding.format)) + " is not supported");
    }
    // Only known formats reach this point, and then the rate code is checked.
    if (encoding.rate_code > 3)
        return make_error(ErrorKind::Invalid, "sound rate code out of range");
    return {};
}

Result<std::unique_ptr<Decoder>> make_decoder(swf::SoundSpec encoding, std::span<std::uint8_t const> data,
                                              std::uint64_t sample_count)
{
    // An unsupported format or a bad rate returns its error here, before the limits are checked.
    TRY(check_supported(encoding));
    if (data.size() > limits::max_sound_data_bytes)
        return make_error(ErrorKind::Limit, "sound data too large");
    if (sample_count > limits::max_sound_samples)
        return make_error(ErrorKind::Limit, "sound too long");
    switch (encoding.format) {
    case swf::SoundFormat::Adpcm:
        return std::unique_ptr<Decoder>(std::make_unique<AdpcmDecoder>(encoding, data, sample_count));
    case swf::SoundFormat::Mp3: {
        // A failure in Mp3SoundDecoder::create returns its error at once through TRY.
        auto decoder = TRY(Mp3SoundDecoder::create(data, sample_count));
        return std::unique_ptr<Decoder>(std::move(decoder));
    }
    default:
        // Only the two uncompressed formats reach the default after check_supported().
        return std::unique_ptr<Decoder>(std::make_unique<PcmDecoder>(encoding, data, sample_count));
    }
}

}
