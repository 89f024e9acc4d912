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

struct Wav {
    int channels { 0 };
    int rate { 0 };
    std::vector<float> left;
    std::vector<float> right;
};

Wav read_wav(std::filesystem::path const& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<std::int16_t> interleaved(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_short(file, interleaved.data(), info.frames);
    sf_close(file);
    return { info.channels, info.samplerate, audio::testing::left_channel(interleaved), audio::testing::right_channel(interleaved) };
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
    auto const read = read_wav(wav);
    EXPECT_EQ(read.channels, 2);
    EXPECT_EQ(read.rate, 44100);
    auto const& left = read.left;
    ASSERT_EQ(left.size(), 3u * 4410);
    auto part = [&](int frame) { return std::span<float const>(left).subspan(static_cast<std::size_t>(frame) * 4410, 4410); };
    EXPECT_LT(audio::testing::rms(part(0)), 1e-4);
    EXPECT_GT(audio::testing::tone_amplitude(part(1), 44100, 441), 0.45);
    EXPECT_LT(audio::testing::rms(part(2)), 1e-4);
}

// Event sounds with their start options, each in a 10 fps movie whose ticks are 4410 samples
// of the WAV: which ticks sound in each channel ('#': RMS above 0.1, '.': below 1e-4).
struct EventSoundCase {
    char const* name;
    std::uint32_t samples;                                 // the length of the 441 Hz tone
    std::vector<std::pair<int, swf::SoundInfo>> starts;    // the frame (from 0) of each start
    std::string left;                                      // one character a tick
    std::string right;
};

void PrintTo(EventSoundCase const& c, std::ostream* out) { *out << c.name; }

std::string sounding_ticks(std::vector<float> const& channel)
{
    std::string ticks;
    for (std::size_t start = 0; start + 4410 <= channel.size(); start += 4410) {
        double const level = audio::testing::rms(std::span<float const>(channel).subspan(start, 4410));
        ticks += level > 0.1 ? '#' : level < 1e-4 ? '.' : '?';
    }
    return ticks;
}

class ToolEventSound : public Tool, public testing::WithParamInterface<EventSoundCase> {};

TEST_P(ToolEventSound, TheWavSoundsInTheExpectedTicks)
{
    EventSoundCase const& c = GetParam();
    swf::MovieBuilder builder({ .width = 50, .height = 50, .frame_rate = 10 });
    auto sound = builder.define(tone(441, c.samples));
    for (int frame = 0; frame < int(c.left.size()); ++frame) {
        for (auto const& [at, info] : c.starts)
            if (at == frame)
                builder.add(start_sound(sound, info));
        builder.show_frame();
    }
    auto movie = folder.write("sound.swf", builder.write());
    auto wav = folder.path() / "sound.wav";
    ASSERT_EQ(run_tool({ "--ticks", QString::number(c.left.size()), "--wav", q(wav), q(movie) }).exit_code, 0);
    auto const read = read_wav(wav);
    ASSERT_EQ(read.left.size(), c.left.size() * 4410);
    EXPECT_EQ(sounding_ticks(read.left), c.left);
    EXPECT_EQ(sounding_ticks(read.right), c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ToolEventSound,
    testing::Values(
        // Three ticks long, stopped on the second frame.
        EventSoundCase { "sync_stop_silences_it", 3 * 4410, { { 0, {} }, { 1, { .sync_stop = true } } }, "#..", "#.." },
        // Two ticks long, started again on the second frame: a restart or a second copy would sound in the third.
        EventSoundCase { "no_multiple_leaves_it_playing", 2 * 4410,
                         { { 0, { .sync_no_multiple = true } }, { 1, { .sync_no_multiple = true } } }, "##.", "##." },
        // One tick long, played three times.
        EventSoundCase { "three_loops_last_three_times_as_long", 4410, { { 0, { .loop_count = 3 } } }, "###.", "###." },
        // Three ticks long; the left falls to nothing over the first while the right stays whole.
        EventSoundCase { "envelope_fades_the_left_out", 3 * 4410,
                         { { 0, { .envelope = std::vector<swf::SoundEnvelopePoint> { { 0, 32768, 32768 }, { 4410, 0, 32768 } } } } },
                         "#..", "###" }),
    [](auto const& info) { return std::string(info.param.name); });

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
    auto const left = read_wav(wav).left;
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
