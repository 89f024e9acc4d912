/*
 * Checks that WavWriter joins the interleaved 16-bit samples from successive writes into a 44.1
 * kHz stereo 16-bit PCM WAV, read back with libsndfile. It also checks that a write after close
 * fails and that an unwritable path gives an Io error.
 */
#include "flash/audio/wav_writer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <unistd.h>

namespace flash::audio {
namespace {

std::filesystem::path temp_path(char const* name)
{
    // The process id keeps concurrent runs from sharing a file.
    return std::filesystem::temp_directory_path() / (std::string("yinbiao-") + std::to_string(getpid()) + "-" + name);
}

TEST(WavWriter, WritesWhatItIsGivenAsA44kStereoFile)
{
    auto path = temp_path("out.wav");
    std::vector<std::int16_t> first { 1, -1, 2, -2, 3, -3 };
    std::vector<std::int16_t> second { 32767, -32768 };
    {
        auto writer = WavWriter::create(path).release_value();
        ASSERT_FALSE(writer->write(first).is_error());
        ASSERT_FALSE(writer->write(second).is_error());
        // Eight samples, two per frame, make 4 stereo frames.
        EXPECT_EQ(writer->frames_written(), 4u);
        ASSERT_FALSE(writer->close().is_error());
        // Once closed, the writer refuses further writes.
        EXPECT_TRUE(writer->write(first).is_error());
    }
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, 4);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<std::int16_t> read(8);
    EXPECT_EQ(sf_readf_short(file, read.data(), 4), 4);
    sf_close(file);
    std::vector<std::int16_t> expected { 1, -1, 2, -2, 3, -3, 32767, -32768 };
    EXPECT_EQ(read, expected);
    std::filesystem::remove(path);
}

TEST(WavWriter, ReportsAPathItCannotWrite)
{
    // The parent folder does not exist, so the file cannot be created.
    auto writer = WavWriter::create("/nonexistent-folder/out.wav");
    ASSERT_TRUE(writer.is_error());
    EXPECT_EQ(writer.error().kind, ErrorKind::Io);
}

}
}
