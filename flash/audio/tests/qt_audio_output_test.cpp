// The Qt Multimedia output against real PulseAudio daemons: a tone reaches the null sink's
// monitor (the server of scripts/with-desktop.sh), a suspended sink (on a server of the test's
// own) and a dead server leave a silent output whose clock still runs. Each case runs in a child
// process, since Qt binds to one sound server per process.

#include "flash/audio/qt_audio_output.h"

#include "flash/audio/mixer.h"

#include "signal_analysis.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace flash::audio {
namespace {

using namespace std::chrono_literals;

// One channel of 16-bit samples at 44.1 kHz, amplitude 16000, about half of full scale, stored as
// little-endian bytes.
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

// Polls every 10 ms until the output leaves Starting or the limit passes, and returns whether it
// left Starting.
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
    // parec writes raw interleaved s16le stereo; fread waits until a second's worth arrives or the
    // stream ends, and a short read shrinks the result.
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
    // If the child hangs, SIGALRM ends it after 30 seconds, so the parent sees a signal rather
    // than exit code 0.
    alarm(30);
    int argc = 1;
    char name[] = "qt_audio_output_test";
    char* argv[] = { name, nullptr };
    QCoreApplication application(argc, argv);
    Mixer mixer;
    swf::SoundInfo info;
    // Four loops of the one-second tone keep it playing while the output starts and the recording
    // runs.
    info.loop_count = 4;
    if (mixer.start_sound(tone(440, 1.0), info, {}).is_error())
        return 1;
    QtAudioOutput output(mixer);
    output.start();
    if (!wait_for_start(output, 10s) || output.state() != QtAudioOutput::State::Playing) {
        std::fprintf(stderr, "output not playing: %s\n", output.silence_reason().c_str());
        return 2;
    }
    // An open sink may take a moment before sound flows; record once it has pulled a while.
    auto until = std::chrono::steady_clock::now() + 10s;
    // Waits until the output has pulled a third of a second, or 10 seconds pass, before recording.
    while (mixer.position() < 44100 / 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    auto left = testing::left_channel(record_monitor());
    auto level = testing::tone_amplitude(left, 44100, 440);
    std::fprintf(stderr, "recorded %zu frames, 440 Hz at %.3f, mixer at %llu\n", left.size(), level,
                 static_cast<unsigned long long>(mixer.position()));
    // Exit code 1 means the start was refused, 2 that the output was not playing, 3 that the
    // recording was too short or too quiet: it needs more than half a second and a 440 Hz level
    // above 0.3.
    return left.size() > 22050 && level > 0.3 ? 0 : 3;
}

int stay_on_time_without_server()
{
    alarm(30);
    // Points the PulseAudio client at a socket that does not exist; this must happen before
    // QCoreApplication is built so Qt sees it.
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
    // A silent output must still move the mixer at the wall clock's pace: the frames gained must
    // lie within 0.15 * 44100 = 6615 of waited * 44100, about 22050 for half a second.
    return std::abs(advanced - waited * 44100) < 0.15 * 44100 ? 0 : 3;
}

// A sound server of the test's own, so that suspending its sink cannot disturb other tests
// that share the desktop's server.
class PrivateSoundServer {
public:
    // If mkdtemp fails, m_pid stays -1 and ready() is false. The child sets the runtime and state
    // paths inside the folder, silences its output and runs pulseaudio with a native unix socket
    // and a null sink named stall_sink; if exec fails, _exit(127) ends the forked copy without
    // running its destructors. The parent then polls for up to 50 * 100 ms = 5 s.
    PrivateSoundServer()
    {
        char folder[] = "/tmp/yinbiao-sound-server.XXXXXX";
        if (!mkdtemp(folder))
            return;
        m_folder = folder;
        m_address = "unix:" + m_folder + "/native";
        auto socket_module = "module-native-protocol-unix socket=" + m_folder + "/native auth-anonymous=1";
        m_pid = fork();
        if (m_pid == 0) {
            setenv("PULSE_RUNTIME_PATH", m_folder.c_str(), 1);
            setenv("PULSE_STATE_PATH", m_folder.c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-L",
                   socket_module.c_str(), "-L", "module-null-sink sink_name=stall_sink", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int attempt = 0; attempt < 50 && !ready(); ++attempt)
            std::this_thread::sleep_for(100ms);
    }

    // Ends and reaps the daemon, then removes its folder, only for the parts the constructor got
    // as far as creating.
    ~PrivateSoundServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

    // The server counts as ready once `pactl info` against its socket succeeds.
    bool ready() const { return m_pid > 0 && control("info") == 0; }
    int control(std::string const& command) const
    {
        // Returns the status from std::system, 0 when pactl succeeds; its output is thrown away.
        return std::system(("pactl -s " + m_address + " " + command + " >/dev/null 2>&1").c_str());
    }
    std::string const& address() const { return m_address; }

private:
    std::string m_folder;
    std::string m_address;
    pid_t m_pid { -1 };
};

int fall_back_when_the_sink_is_suspended()
{
    alarm(30);
    PrivateSoundServer server;
    // Exit code 4 means the private server could not be set up, 2 that the output did not start
    // playing, 3 that it never fell silent after the suspend, 5 that the mixer's clock stalled.
    if (!server.ready())
        return 4;
    // Set before QCoreApplication, so Qt connects to the private server.
    setenv("PULSE_SERVER", server.address().c_str(), 1);
    int argc = 1;
    char name[] = "qt_audio_output_test";
    char* argv[] = { name, nullptr };
    QCoreApplication application(argc, argv);
    Mixer mixer;
    QtAudioOutput output(mixer);
    output.start();
    if (!wait_for_start(output, 10s) || output.state() != QtAudioOutput::State::Playing)
        return 2;
    if (server.control("suspend-sink stall_sink 1") != 0)
        return 4;
    auto until = std::chrono::steady_clock::now() + 10s;
    while (output.state() != QtAudioOutput::State::Silent && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(20ms);
    if (output.state() != QtAudioOutput::State::Silent)
        return 3;
    auto position = mixer.position();
    std::this_thread::sleep_for(300ms);
    std::fprintf(stderr, "%s; 300 ms later the mixer moved %llu frames\n", output.silence_reason().c_str(),
                 static_cast<unsigned long long>(mixer.position() - position));
    // 300 ms should give about 13230 frames; more than 4410 shows the clock is running on its own.
    return mixer.position() - position > 44100 / 10 ? 0 : 5;
}

class QtAudioOutputTest : public ::testing::Test {
protected:
    // With the threadsafe style each death test runs in a freshly started copy of the test binary
    // rather than a fork of this process.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(QtAudioOutputTest, AToneReachesTheSinksMonitor)
{
    // This case needs a server that already has the yinbiao_sink null sink; without PULSE_SERVER
    // it is skipped.
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the private sound server of scripts/with-desktop.sh";
    EXPECT_EXIT(std::exit(play_tone_to_monitor()), ::testing::ExitedWithCode(0), "");
}

TEST_F(QtAudioOutputTest, ASuspendedSinkGivesWayToTheWallClock)
{
    EXPECT_EXIT(std::exit(fall_back_when_the_sink_is_suspended()), ::testing::ExitedWithCode(0), "");
}

TEST_F(QtAudioOutputTest, WithoutASoundServerPlaysSilenceOnTime)
{
    EXPECT_EXIT(std::exit(stay_on_time_without_server()), ::testing::ExitedWithCode(0), "");
}

}
}
