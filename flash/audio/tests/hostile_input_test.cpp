// Random and cut data through every decoder and the stream path: nothing may crash, read out
// of bounds or produce more than the data can hold.

#include "flash/audio/mixer.h"

#include "mp3_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace flash::audio {
namespace {

swf::Bytes random_bytes(std::mt19937& random, std::size_t size)
{
    swf::Bytes bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// Mixes until the mixer is silent or a cap is reached; returns the frames mixed.
std::uint64_t mix_until_quiet(Mixer& mixer, std::uint64_t cap)
{
    std::vector<std::int16_t> out(2048 * 2);
    while (mixer.channel_count() > 0 && mixer.position() < cap)
        mixer.mix(out);
    return mixer.position();
}

TEST(HostileInput, RandomSoundDataPlaysOutWithinItsBounds)
{
    std::mt19937 random(1234);
    int played = 0;
    for (int round = 0; round < 200; ++round) {
        swf::DefineSound tag;
        tag.spec.format = std::array { swf::SoundFormat::UncompressedNativeEndian, swf::SoundFormat::Adpcm,
                                       swf::SoundFormat::Mp3, swf::SoundFormat::UncompressedLittleEndian }[round % 4];
        tag.spec.rate_code = static_cast<std::uint8_t>(random() % 4);
        tag.spec.is_16bit = random() % 2;
        tag.spec.stereo = random() % 2;
        tag.sample_count = static_cast<std::uint32_t>(random() % 100000);
        tag.data = random_bytes(random, random() % 5000);
        if (tag.spec.format == swf::SoundFormat::Mp3 && tag.data.size() > 8) {
            // A plausible first frame header, so that the decoder gets past its sync search.
            tag.data[2] = 0xff;
            tag.data[3] = 0xfb;
            tag.data[4] = 0x90;
        }
        auto sound = Sound::create(tag);
        ASSERT_FALSE(sound.is_error());
        Mixer mixer;
        swf::SoundInfo info;
        info.loop_count = static_cast<std::uint16_t>(random() % 4);
        auto started = mixer.start_sound(sound.value(), info, {});
        if (started.is_error())
            continue;
        // The longest any of these can play: every loop of the most samples the data can hold
        // at the lowest rate, plus the resampler's flush.
        std::uint64_t bound = 4 * (5000 * 8 * 8 + 64) + 2048;
        EXPECT_LT(mix_until_quiet(mixer, 10 * bound), bound) << "round " << round;
        ++played;
    }
    // Only MP3 data may be refused (no frame found); everything else plays.
    EXPECT_GE(played, 150);
}

TEST(HostileInput, RandomStreamBlocksPlayOut)
{
    std::mt19937 random(99);
    int played = 0;
    for (int round = 0; round < 60; ++round) {
        swf::SoundStreamHead head;
        head.stream.format = std::array { swf::SoundFormat::Adpcm, swf::SoundFormat::Mp3,
                                          swf::SoundFormat::UncompressedLittleEndian }[round % 3];
        head.stream.rate_code = static_cast<std::uint8_t>(random() % 4);
        head.stream.stereo = random() % 2;
        head.samples_per_block = static_cast<std::uint16_t>(random());
        head.latency_seek = static_cast<std::int16_t>(random());
        auto track = StreamTrack::create(head, 1 + random() % 60).release_value();
        int frame = 0;
        for (int k = 0; k < 20; ++k) {
            frame += 1 + static_cast<int>(random() % 3);
            swf::SoundStreamBlock block;
            block.data = random_bytes(random, 4 + random() % 800);
            ASSERT_FALSE(track->add_block(frame, block).is_error());
        }
        std::shared_ptr<StreamTrack const> shared = std::move(track);
        Mixer mixer;
        auto started = mixer.start_stream(shared, shared->blocks()[random() % 20].frame, {});
        if (started.is_error())
            continue;
        // Sixty frames at one frame per second is the longest pause-filled track here.
        EXPECT_LT(mix_until_quiet(mixer, 200u * 44100), 200u * 44100) << "round " << round;
        ++played;
    }
    EXPECT_GE(played, 40);
}

TEST(HostileInput, CutMp3StreamBlocksStopCleanly)
{
    auto samples = testing::sweep_then_tone(22050, 0.5, 500, 0.5);
    auto mp3 = testing::encode_mp3(samples, 22050, 48);
    ASSERT_FALSE(mp3.empty());
    auto blocks = testing::stream_blocks(testing::split_mp3_frames(mp3), 12, 1105);
    swf::SoundStreamHead head;
    head.stream = { swf::SoundFormat::Mp3, 2, true, false };
    auto track = StreamTrack::create(head, 12).release_value();
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        auto data = blocks[k].data;
        data.resize(std::max<std::size_t>(4, data.size() * (k % 3 + 1) / 3));
        ASSERT_FALSE(track->add_block(static_cast<int>(k), { data }).is_error());
    }
    Mixer mixer;
    ASSERT_FALSE(mixer.start_stream(std::move(track), 0, {}).is_error());
    EXPECT_LT(mix_until_quiet(mixer, 10 * 44100), 10u * 44100);
}

}
}
