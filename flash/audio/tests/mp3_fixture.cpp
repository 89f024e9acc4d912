/*
 * Builds mono test signals and turns them into MP3 by writing them as a 16-bit mono WAV file into
 * a temporary folder, running the lame command on it and reading back its output. The folder is
 * removed on every path, and a failed encode returns no bytes.
 */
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
    // The frequency rises linearly from 200 Hz to a fifth of the rate, 4410 Hz at 22050; the phase
    // is accumulated, so the changing frequency makes no jumps in the wave.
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

// Writes the low `bytes` bytes of value, least significant first, as WAV requires.
void put_le(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 44-byte header: the RIFF size is 36 plus the data size, the byte rate is rate * 2 and the
// block size 2, for 16-bit mono. Each sample is scaled by 32767 and rounded.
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
    // The process id in the folder name keeps test processes running at the same time from sharing
    // files.
    auto folder = std::filesystem::temp_directory_path() / ("yinbiao-mp3-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto wav = folder / "in.wav";
    auto mp3 = folder / "out.mp3";
    write_wav(wav, samples, rate);
    // -t: no tag frame in front, as SWF data never has one; constant bit rate, no resampling.
    auto command = "lame --quiet -t -m m --cbr -b " + std::to_string(kbps) + " " + wav.string() + " " + mp3.string();
    std::vector<std::uint8_t> bytes;
    // A nonzero exit status from the command leaves bytes empty.
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(mp3, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(folder);
    return bytes;
}

}
