// Event sounds. Input: a SOUNDINFO record (as StartSound holds it), then a DefineSound body.
// The sound's decoder (PCM, ADPCM or MP3) is read to its end in pieces of changing size and must
// keep its promises; then the sound plays through a mixer with the sound info's in and out
// points, loops and envelope, for at most a few seconds of output.

#include "fuzz/finding.h"

#include "flash/audio/audio.h"
#include "flash/audio/decoder.h"
#include "flash/swf/tag_io.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using namespace flash;

namespace {

// The most frames `bytes` of data can decode to: PCM by its frame size, ADPCM at two bits a
// code, MP3 at a full frame of 1152 samples for every four-byte header.
std::uint64_t frame_bound(swf::SoundSpec spec, std::size_t bytes)
{
    std::uint64_t const channels = spec.stereo ? 2 : 1;
    switch (spec.format) {
    case swf::SoundFormat::Adpcm:
        return bytes * 4 / channels + 1;
    case swf::SoundFormat::Mp3:
        return (bytes / 4 + 1) * 1152;
    default:
        return bytes / (channels * (spec.is_16bit ? 2 : 1));
    }
}

bool finite(audio::StereoFrame frame) { return std::isfinite(frame.left) && std::isfinite(frame.right); }

bool same(audio::StereoFrame a, audio::StereoFrame b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void check_decoder(audio::Sound const& sound, swf::DefineSound const& tag)
{
    auto made = sound.make_decoder();
    if (made.is_error())
        return;
    auto& decoder = *made.value();
    FUZZ_CHECK(decoder.rate() > 0 && decoder.rate() <= 48000, "a decoder gives a rate outside what SWF sound has");
    std::uint64_t bound = frame_bound(tag.spec, tag.data.size());
    if (tag.sample_count > 0)
        bound = std::min<std::uint64_t>(bound, tag.sample_count);

    constexpr std::array<std::size_t, 5> pieces { 1, 700, 64, 4096, 3 };
    constexpr std::size_t compared = 4096;
    std::vector<audio::StereoFrame> buffer(4096);
    std::vector<audio::StereoFrame> first;
    std::uint64_t total = 0;
    for (std::size_t piece = 0;; ++piece) {
        auto const want = pieces[piece % pieces.size()];
        auto const got = decoder.read(std::span(buffer).first(want));
        FUZZ_CHECK(got <= want, "a decoder writes more frames than asked");
        for (std::size_t i = 0; i < got; ++i) {
            FUZZ_CHECK(finite(buffer[i]), "a decoder gives a sample that is not a finite number");
            if (first.size() < compared)
                first.push_back(buffer[i]);
        }
        total += got;
        FUZZ_CHECK(total <= bound, "a decoder gives more frames than its data or sample count holds");
        if (got < want)
            break;
    }
    FUZZ_CHECK(decoder.read(std::span(buffer).first(16)) == 0, "a decoder that came to its end gives more frames");

    decoder.restart();
    auto const again = decoder.read(std::span(buffer).first(first.size()));
    FUZZ_CHECK(again == first.size(), "a restarted decoder gives fewer frames than the first time");
    // libmpg123 (1.31) reads an uninitialised stack value in some damaged layer III frames, so
    // the same broken MP3 data may decode to slightly other samples each time; only the count
    // of frames is the same.
    if (tag.spec.format == swf::SoundFormat::Mp3)
        return;
    for (std::size_t i = 0; i < again; ++i)
        FUZZ_CHECK(same(buffer[i], first[i]), "a restarted decoder gives other frames than the first time");
}

void play(std::shared_ptr<audio::Sound const> const& sound, swf::SoundInfo const& info)
{
    constexpr std::uint64_t max_output_frames = 1u << 17;
    audio::Mixer mixer;
    auto started = mixer.start_sound(sound, info, {});
    if (started.is_error())
        return;
    std::vector<std::int16_t> out(2 * 2048 + 1);
    while (mixer.channel_count() > 0 && mixer.position() < max_output_frames) {
        mixer.mix(out);
        (void)mixer.sound_position(started.value());
    }
    (void)mixer.take_completions();
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    swf::ByteReader reader({ data, size });
    swf::ReadContext context;
    auto info = swf::read_sound_info(reader, context);
    if (info.is_error())
        return 0;
    auto tag = swf::read_define_sound(reader, 0, context);
    if (tag.is_error())
        return 0;
    auto sound = audio::Sound::create(tag.value());
    if (sound.is_error())
        return 0;
    check_decoder(*sound.value(), tag.value());
    play(sound.value(), info.value());
    return 0;
}
