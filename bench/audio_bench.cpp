// Sound at lesson scale: MP3 decoding and mixing of eight channels at once, timed against
// the length of the sound (real-time factor), and the cost of starting a sound.

#include "flash/audio/audio.h"

#include "mp3_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>

namespace {

using namespace flash::audio;

constexpr double sound_seconds = 10;
constexpr int channels = 8;

std::uint8_t rate_code(int rate)
{
    return rate == 44100 ? 3 : rate == 22050 ? 2 : rate == 11025 ? 1 : 0;
}

// A sweep and a tone, encoded by lame once per rate and bit rate.
std::shared_ptr<Sound const> mp3_sound(int rate, int kbps)
{
    static std::map<std::pair<int, int>, std::shared_ptr<Sound const>> sounds;
    auto& sound = sounds[{ rate, kbps }];
    if (!sound) {
        auto samples = testing::sweep_then_tone(rate, sound_seconds / 2, 440, sound_seconds / 2);
        auto mp3 = testing::encode_mp3(samples, rate, kbps);
        if (mp3.empty())
            std::abort();
        flash::swf::DefineSound tag;
        tag.spec = { flash::swf::SoundFormat::Mp3, rate_code(rate), true, false };
        tag.sample_count = static_cast<std::uint32_t>(samples.size());
        tag.data = testing::define_sound_data(mp3, testing::lame_encoder_delay + testing::decoder_delay);
        sound = Sound::create(std::move(tag)).release_value();
    }
    return sound;
}

// Eight channels of the same sound, started 10 ms apart, mixed to their end in device-sized pulls.
void Mp3DecodeAndMixEightChannels(benchmark::State& state)
{
    auto sound = mp3_sound(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<std::int16_t> out(1024 * 2);
    for (auto _ : state) {
        Mixer mixer;
        for (int c = 0; c < channels; ++c) {
            if (mixer.start_sound(sound, {}, { static_cast<std::uint64_t>(c) * 441, 0 }).is_error())
                std::abort();
        }
        while (mixer.channel_count() > 0) {
            mixer.mix(out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["real_time_factor"] =
        benchmark::Counter(sound_seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Mp3DecodeAndMixEightChannels)
    ->ArgNames({ "rate", "kbps" })
    ->Args({ 22050, 48 })
    ->Args({ 44100, 128 })
    ->Unit(benchmark::kMillisecond);

// A frame starts a sound 100 frames into the next block: the time from start_sound() to the
// block that carries the first sample, and where in it that sample lands.
void StartToFirstSample(benchmark::State& state)
{
    auto sound = mp3_sound(22050, 48);
    Mixer mixer;
    std::vector<std::int16_t> out(Mixer::block_frames * 2);
    std::int64_t offset = -1;
    for (auto _ : state) {
        auto at = mixer.position() + 100;
        auto id = mixer.start_sound(sound, {}, { at, 0 }).release_value();
        mixer.mix(out);
        state.PauseTiming();
        offset = -1;
        for (std::size_t i = 0; i < out.size() / 2 && offset < 0; ++i) {
            if (out[i * 2] != 0)
                offset = static_cast<std::int64_t>(i) - 100;
        }
        mixer.stop(id);
        state.ResumeTiming();
    }
    state.counters["first_sample_offset_frames"] = static_cast<double>(offset);
}
BENCHMARK(StartToFirstSample)->Unit(benchmark::kMicrosecond);

}
