#include "mp3_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace flash::audio::testing {

std::vector<float> sweep_then_tone(int rate, double sweep_seconds, double tone_hz, double tone_seconds)
{
    std::vector<float> samples;
    auto sweep_frames = static_cast<std::size_t>(rate * sweep_seconds);
    double const low = 200;
    double const high = rate / 5.0;
    double phase = 0;
    for (std::size_t i = 0; i < sweep_frames; ++i) {
        double frequency = low + (high - low) * static_cast<double>(i) / static_cast<double>(sweep_frames);
        phase += 2 * M_PI * frequency / rate;
        samples.push_back(static_cast<float>(0.4 * std::sin(phase)));
    }
    auto tone_frames = static_cast<std::size_t>(rate * tone_seconds);
    for (std::size_t i = 0; i < tone_frames; ++i)
        samples.push_back(static_cast<float>(0.4 * std::sin(2 * M_PI * tone_hz * static_cast<double>(i) / rate)));
    return samples;
}

namespace {

void put_le(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

void write_wav(std::filesystem::path const& path, std::span<float const> samples, int rate)
{
    std::ofstream out(path, std::ios::binary);
    auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put_le(out, 36 + data_bytes, 4);
    out.write("WAVEfmt ", 8);
    put_le(out, 16, 4);
    put_le(out, 1, 2);                                   // PCM
    put_le(out, 1, 2);                                   // mono
    put_le(out, static_cast<std::uint32_t>(rate), 4);
    put_le(out, static_cast<std::uint32_t>(rate * 2), 4);
    put_le(out, 2, 2);
    put_le(out, 16, 2);
    out.write("data", 4);
    put_le(out, data_bytes, 4);
    for (float s : samples)
        put_le(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767))), 2);
}

}

std::vector<std::uint8_t> encode_mp3(std::span<float const> samples, int rate, int kbps)
{
    auto folder = std::filesystem::temp_directory_path() / ("yinbiao-mp3-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto wav = folder / "in.wav";
    auto mp3 = folder / "out.mp3";
    write_wav(wav, samples, rate);
    // -t: no tag frame in front, as SWF data never has one; constant bit rate, no resampling.
    auto command = "lame --quiet -t -m m --cbr -b " + std::to_string(kbps) + " " + wav.string() + " " + mp3.string();
    std::vector<std::uint8_t> bytes;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(mp3, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(folder);
    return bytes;
}

std::vector<Mp3Frame> split_mp3_frames(std::span<std::uint8_t const> data)
{
    static constexpr int mpeg1_kbps[] { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
    static constexpr int mpeg2_kbps[] { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };
    static constexpr int rates[3][3] { { 11025, 12000, 8000 }, { 22050, 24000, 16000 }, { 44100, 48000, 32000 } };
    std::vector<Mp3Frame> frames;
    std::size_t at = 0;
    while (at + 4 <= data.size()) {
        if (data[at] != 0xff || (data[at + 1] & 0xe0) != 0xe0)
            break;
        int version = (data[at + 1] >> 3) & 3;   // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
        int bitrate_index = data[at + 2] >> 4;
        int rate_index = (data[at + 2] >> 2) & 3;
        int padding = (data[at + 2] >> 1) & 1;
        if (version == 1 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3)
            break;
        bool mpeg1 = version == 3;
        int kbps = mpeg1 ? mpeg1_kbps[bitrate_index] : mpeg2_kbps[bitrate_index];
        int rate = rates[mpeg1 ? 2 : version == 2 ? 1 : 0][rate_index];
        auto length = static_cast<std::size_t>((mpeg1 ? 144 : 72) * kbps * 1000 / rate + padding);
        if (at + length > data.size())
            break;
        frames.push_back({ data.subspan(at, length), mpeg1 ? 1152 : 576, rate });
        at += length;
    }
    return frames;
}

std::vector<std::uint8_t> define_sound_data(std::span<std::uint8_t const> mp3, std::int16_t seek_samples)
{
    auto seek = static_cast<std::uint16_t>(seek_samples);
    std::vector<std::uint8_t> data(mp3.size() + 2);
    data[0] = static_cast<std::uint8_t>(seek & 0xff);
    data[1] = static_cast<std::uint8_t>(seek >> 8);
    std::copy(mp3.begin(), mp3.end(), data.begin() + 2);
    return data;
}

}

namespace flash::audio::testing {

std::vector<swf::SoundStreamBlock> stream_blocks(std::vector<Mp3Frame> const& frames, double frame_rate, int delay)
{
    std::vector<swf::SoundStreamBlock> blocks;
    if (frames.empty())
        return blocks;
    double const per_frame = frames.front().rate / frame_rate;
    std::size_t next = 0;
    long decoded = 0;   // samples of the frames put in blocks so far
    for (int k = 0; next < frames.size(); ++k) {
        auto frame_start = static_cast<long>(delay + k * per_frame);
        auto frame_end = static_cast<long>(delay + (k + 1) * per_frame);
        long block_start = decoded;
        swf::Bytes payload;
        int samples = 0;
        while (next < frames.size() && decoded + frames[next].samples <= frame_end) {
            payload.insert(payload.end(), frames[next].bytes.begin(), frames[next].bytes.end());
            decoded += frames[next].samples;
            samples += frames[next].samples;
            ++next;
        }
        auto seek = static_cast<std::int16_t>(frame_start - block_start);
        swf::SoundStreamBlock block;
        block.data = { static_cast<std::uint8_t>(samples & 0xff), static_cast<std::uint8_t>(samples >> 8),
                       static_cast<std::uint8_t>(static_cast<std::uint16_t>(seek) & 0xff),
                       static_cast<std::uint8_t>(static_cast<std::uint16_t>(seek) >> 8) };
        block.data.insert(block.data.end(), payload.begin(), payload.end());
        blocks.push_back(std::move(block));
    }
    return blocks;
}

}
