// The headless tool as a test harness runs it: a process with arguments, an exit code, one line
// on stderr when it fails, and the files it writes.

#include "flash/avm1/assembler.h"
#include "signal_analysis.h"
#include "test_movies.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>
#include <sndfile.h>

namespace flash::player::test {
namespace {

struct Run {
    int exit_code { -1 };
    std::string out;
    std::string err;
};

Run run_tool(QStringList arguments)
{
    QProcess process;
    process.start(QString::fromUtf8(YINBIAO_BINARY_DIR "/tools/yinbiao-swf"), arguments);
    process.waitForFinished(60'000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput().toStdString(),
             process.readAllStandardError().toStdString() };
}

QString q(std::filesystem::path const& path)
{
    return QString::fromStdString(path.string());
}

std::vector<float> read_wav_left(std::filesystem::path const& path, int& channels, int& rate)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    channels = info.channels;
    rate = info.samplerate;
    std::vector<std::int16_t> interleaved(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_short(file, interleaved.data(), info.frames);
    sf_close(file);
    return audio::testing::left_channel(interleaved);
}

class Tool : public testing::Test {
protected:
    static void SetUpTestSuite() { ensure_gui_app(); }
    TemporaryFolder folder;
};

TEST_F(Tool, AnUnreadableMovieFailsWithOneLine)
{
    for (auto const& file : { folder.path() / "absent.swf", folder.write("garbage.swf", { 'n', 'o', 'p', 'e' }) }) {
        auto run = run_tool({ q(file) });
        EXPECT_NE(run.exit_code, 0);
        EXPECT_TRUE(run.err.starts_with("yinbiao-swf: ")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(Tool, ABadCommandLineShowsTheUsage)
{
    auto run = run_tool({ "--ticks" });
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.err.find("usage: yinbiao-swf"), std::string::npos) << run.err;
}

TEST_F(Tool, WritesTheFrameAfterTheTicksAtTheGivenSize)
{
    auto movie = folder.write("counting.swf", counting_movie(6));
    auto png = folder.path() / "frame.png";
    auto run = run_tool({ "--ticks", "3", "--png", q(png), "--size", "400x80", q(movie) });
    ASSERT_EQ(run.exit_code, 0) << run.err;
    QImage image(q(png));
    ASSERT_EQ(image.size(), QSize(400, 80));
    // Three squares at twice the stage's size: the third spans x 70..90, the fourth is absent.
    EXPECT_EQ(pixel(image, 80, 40), yellow);
    EXPECT_EQ(pixel(image, 110, 40), grey);
}

TEST_F(Tool, WithoutASizeThePngHasTheStagesSize)
{
    auto movie = folder.write("still.swf", still_movie());
    auto png = folder.path() / "frame.png";
    ASSERT_EQ(run_tool({ "--png", q(png), q(movie) }).exit_code, 0);
    QImage image(q(png));
    EXPECT_EQ(image.size(), QSize(100, 80));
    EXPECT_EQ(pixel(image, 20, 20), red);
}

TEST_F(Tool, DumpListsTheTags)
{
    auto movie = folder.write("still.swf", still_movie());
    auto run = run_tool({ "--dump", q(movie) });
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("SetBackgroundColor"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("PlaceObject"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ShowFrame"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("End"), std::string::npos) << run.out;
}

// A sound on frame 2 of a 10 fps movie; the WAV holds the frames played, the sound in the second.
TEST_F(Tool, TheWavHoldsWhatTheMixerProducedOverTheTicks)
{
    swf::MovieBuilder builder({ .width = 50, .height = 50, .frame_rate = 10 });
    auto sound = builder.define(tone(441, 4410));
    builder.show_frame();
    builder.add(start_sound(sound));
    builder.show_frame();
    builder.show_frame();
    auto movie = folder.write("sound.swf", builder.write());
    auto wav = folder.path() / "sound.wav";
    ASSERT_EQ(run_tool({ "--ticks", "3", "--wav", q(wav), q(movie) }).exit_code, 0);
    int channels = 0;
    int rate = 0;
    auto left = read_wav_left(wav, channels, rate);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);
    ASSERT_EQ(left.size(), 3u * 4410);
    auto part = [&](int frame) { return std::span<float const>(left).subspan(static_cast<std::size_t>(frame) * 4410, 4410); };
    EXPECT_LT(audio::testing::rms(part(0)), 1e-4);
    EXPECT_GT(audio::testing::tone_amplitude(part(1), 44100, 441), 0.45);
    EXPECT_LT(audio::testing::rms(part(2)), 1e-4);
}

// A button whose press sounds; the click on frame 2 presses it and leaves it under the pointer.
TEST_F(Tool, AClickPressesAButton)
{
    swf::MovieBuilder builder({ .width = 100, .height = 100, .frame_rate = 10, .background = grey });
    auto parts = define_button_parts(builder);
    auto button = builder.define(three_state_button(parts.up, parts.over, parts.down, parts.hit));
    swf::DefineButtonSound sounds;
    sounds.button_id = button;
    sounds.sounds[2].sound_id = builder.define(tone(441, 4410));
    builder.add(sounds);
    builder.place(1, button, { .matrix = swf::translate_px(20, 20) });
    builder.show_frame();
    builder.show_frame();
    builder.show_frame();
    auto movie = folder.write("button.swf", builder.write());
    auto wav = folder.path() / "click.wav";
    auto png = folder.path() / "click.png";
    // At twice the size, the hit circle's centre (50, 50) is at (100, 100).
    auto run = run_tool({ "--ticks", "3", "--click", "100,100@2", "--wav", q(wav), "--png", q(png), "--size", "200x200", q(movie) });
    ASSERT_EQ(run.exit_code, 0) << run.err;
    int channels = 0;
    int rate = 0;
    auto left = read_wav_left(wav, channels, rate);
    ASSERT_EQ(left.size(), 3u * 4410);
    EXPECT_LT(audio::testing::rms(std::span<float const>(left).subspan(0, 4410)), 1e-4);
    EXPECT_GT(audio::testing::tone_amplitude(std::span<float const>(left).subspan(4410, 4410), 44100, 441), 0.45);
    EXPECT_EQ(pixel(QImage(q(png)), 45, 45), green);
}

// Frame scripts that trace their frame; the third frame stops the movie.
TEST_F(Tool, TracePrintsTheMoviesLinesAsTheyCome)
{
    swf::MovieBuilder builder({ .width = 50, .height = 50, .frame_rate = 10 });
    for (std::string const line : { "one", "two", "three" }) {
        auto script = avm1::assemble("push \"" + line + "\"; trace" + (line == "three" ? "; stop" : ""), 6);
        ASSERT_FALSE(script.is_error());
        builder.do_action(script.release_value());
        builder.show_frame();
    }
    auto movie = folder.write("trace.swf", builder.write());
    auto run = run_tool({ "--trace", "--ticks", "5", q(movie) });
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "one\ntwo\nthree\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run_tool({ "--ticks", "5", q(movie) }).out, "");
}

}
}
