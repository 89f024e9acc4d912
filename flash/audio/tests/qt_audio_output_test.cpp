// The Qt Multimedia output against the private PulseAudio daemon of scripts/with-desktop.sh:
// a tone reaches the null sink's monitor, and a dead server leaves a silent output whose clock
// still runs. Each case runs in a child process, since Qt binds to one sound server per process.

#include "flash/audio/qt_audio_output.h"

#include "flash/audio/mixer.h"

#include "signal_analysis.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace flash::audio {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<Sound const> tone(double frequency, double seconds)
{
    swf::DefineSound tag;
    tag.spec = { swf::SoundFormat::UncompressedLittleEndian, 3, true, false };
    auto frames = static_cast<std::size_t>(44100 * seconds);
    tag.sample_count = static_cast<std::uint32_t>(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        auto value = static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * frequency * static_cast<double>(i) / 44100));
        tag.data.push_back(static_cast<std::uint8_t>(value & 0xff));
        tag.data.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(value) >> 8) & 0xff));
    }
    return Sound::create(std::move(tag)).release_value();
}

bool wait_for_start(QtAudioOutput const& output, std::chrono::milliseconds limit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    while (output.state() == QtAudioOutput::State::Starting && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    return output.state() != QtAudioOutput::State::Starting;
}

// Records one second of the null sink's monitor as 44.1 kHz stereo.
std::vector<std::int16_t> record_monitor()
{
    std::vector<std::int16_t> samples(44100 * 2);
    FILE* recorder = popen("parec -d yinbiao_sink.monitor --raw --format=s16le --rate=44100 --channels=2", "r");
    if (!recorder)
        return {};
    auto got = std::fread(samples.data(), sizeof(std::int16_t), samples.size(), recorder);
    pclose(recorder);
    samples.resize(got);
    return samples;
}

// The child's side of each case; the exit code says what went wrong.
int play_tone_to_monitor()
{
    alarm(30);
    int argc = 1;
    char name[] = "qt_audio_output_test";
    char* argv[] = { name, nullptr };
    QCoreApplication application(argc, argv);
    Mixer mixer;
    swf::SoundInfo info;
    info.loop_count = 4;
    if (mixer.start_sound(tone(440, 1.0), info, {}).is_error())
        return 1;
    QtAudioOutput output(mixer);
    output.start();
    if (!wait_for_start(output, 10s) || output.state() != QtAudioOutput::State::Playing) {
        std::fprintf(stderr, "output not playing: %s\n", output.silence_reason().c_str());
        return 2;
    }
    auto left = testing::left_channel(record_monitor());
    auto level = testing::tone_amplitude(left, 44100, 440);
    std::fprintf(stderr, "recorded %zu frames, 440 Hz at %.3f, mixer at %llu\n", left.size(), level,
                 static_cast<unsigned long long>(mixer.position()));
    return left.size() > 22050 && level > 0.3 ? 0 : 3;
}

int stay_on_time_without_server()
{
    alarm(30);
    setenv("PULSE_SERVER", "unix:/nonexistent/yinbiao-no-sound-server", 1);
    int argc = 1;
    char name[] = "qt_audio_output_test";
    char* argv[] = { name, nullptr };
    QCoreApplication application(argc, argv);
    Mixer mixer;
    QtAudioOutput output(mixer);
    auto begin = std::chrono::steady_clock::now();
    output.start();
    if (!wait_for_start(output, 10s) || output.state() != QtAudioOutput::State::Silent)
        return 2;
    auto silent_at = std::chrono::steady_clock::now();
    auto position = mixer.position();
    std::this_thread::sleep_for(500ms);
    auto advanced = static_cast<double>(mixer.position() - position);
    auto waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - silent_at).count();
    std::fprintf(stderr, "silent after %.0f ms (%s); %.0f ms moved the mixer %.0f frames\n",
                 std::chrono::duration<double, std::milli>(silent_at - begin).count(), output.silence_reason().c_str(),
                 waited * 1000, advanced);
    return std::abs(advanced - waited * 44100) < 0.15 * 44100 ? 0 : 3;
}

int fall_back_when_the_sink_is_suspended()
{
    alarm(30);
    int argc = 1;
    char name[] = "qt_audio_output_test";
    char* argv[] = { name, nullptr };
    QCoreApplication application(argc, argv);
    Mixer mixer;
    QtAudioOutput output(mixer);
    output.start();
    if (!wait_for_start(output, 10s) || output.state() != QtAudioOutput::State::Playing)
        return 2;
    if (std::system("pactl suspend-sink yinbiao_sink 1") != 0)
        return 4;
    auto until = std::chrono::steady_clock::now() + 10s;
    while (output.state() != QtAudioOutput::State::Silent && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(20ms);
    auto silent = output.state() == QtAudioOutput::State::Silent;
    std::system("pactl suspend-sink yinbiao_sink 0");
    if (!silent)
        return 3;
    auto position = mixer.position();
    std::this_thread::sleep_for(300ms);
    std::fprintf(stderr, "%s; 300 ms later the mixer moved %llu frames\n", output.silence_reason().c_str(),
                 static_cast<unsigned long long>(mixer.position() - position));
    return mixer.position() - position > 44100 / 10 ? 0 : 5;
}

class QtAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(QtAudioOutputTest, AToneReachesTheSinksMonitor)
{
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the private sound server of scripts/with-desktop.sh";
    EXPECT_EXIT(std::exit(play_tone_to_monitor()), ::testing::ExitedWithCode(0), "");
}

TEST_F(QtAudioOutputTest, ASuspendedSinkGivesWayToTheWallClock)
{
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the private sound server of scripts/with-desktop.sh";
    EXPECT_EXIT(std::exit(fall_back_when_the_sink_is_suspended()), ::testing::ExitedWithCode(0), "");
}

TEST_F(QtAudioOutputTest, WithoutASoundServerPlaysSilenceOnTime)
{
    EXPECT_EXIT(std::exit(stay_on_time_without_server()), ::testing::ExitedWithCode(0), "");
}

}
}
