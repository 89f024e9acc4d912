// Stream sound. Input: the index of the block to start at (a byte, modulo the block count), a
// byte whose low bit picks SoundStreamHead (0) or SoundStreamHead2 (1), the head's body, the
// movie's frame rate (8.8 fixed), then blocks: frames since the last block (a byte), the block's
// length (16-bit), its data. The track plays through a mixer from that block for at most a few
// seconds of output; its clock must never go back.

#include "fuzz/finding.h"

#include "flash/audio/audio.h"
#include "flash/swf/tag_io.h"

#include <vector>

using namespace flash;

namespace {

std::shared_ptr<audio::StreamTrack const> read_track(swf::ByteReader& reader)
{
    swf::ReadContext context;
    auto version = reader.read_u8();
    if (version.is_error())
        return nullptr;
    auto head = swf::read_sound_stream_head(reader, 1 + (version.value() & 1), context);
    auto frame_rate = reader.read_u16();
    if (head.is_error() || frame_rate.is_error())
        return nullptr;
    auto track = audio::StreamTrack::create(head.value(), frame_rate.value() / 256.0);
    if (track.is_error())
        return nullptr;
    int frame = -1;
    while (!reader.at_end()) {
        auto step = reader.read_u8();
        auto length = reader.read_u16();
        if (step.is_error() || length.is_error())
            break;
        auto bytes = reader.read_bytes(std::min<std::size_t>(length.value(), reader.remaining()));
        frame += step.value();
        (void)track.value()->add_block(frame, { swf::Bytes(bytes.value().begin(), bytes.value().end()) });
    }
    return std::move(track.value());
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    swf::ByteReader reader({ data + 1, size - 1 });
    auto track = read_track(reader);
    if (!track || track->blocks().empty())
        return 0;
    int const start_frame = track->blocks()[data[0] % track->blocks().size()].frame;

    constexpr std::uint64_t max_output_frames = 1u << 17;
    audio::Mixer mixer;
    auto started = mixer.start_stream(track, start_frame, {});
    if (started.is_error())
        return 0;
    std::vector<std::int16_t> out(2 * 1500);
    int last_frame = start_frame;
    while (mixer.channel_count() > 0 && mixer.position() < max_output_frames) {
        mixer.mix(out);
        auto const clock = mixer.stream_clock(started.value());
        if (!clock.playing)
            continue;
        FUZZ_CHECK(clock.frame >= last_frame, "a stream's clock goes back");
        last_frame = clock.frame;
    }
    return 0;
}
