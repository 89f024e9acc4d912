// yinbiao-swf: plays a movie without a window, for tests, conformance runs and benchmarks.
//   yinbiao-swf [--ticks N] [--png OUT.png [--size WxH]] [--trace] [--dump] [--wav OUT.wav] [--click X,Y@T ...] FILE.swf

#include "flash/audio/audio.h"
#include "flash/player/movie_loader.h"
#include "flash/player/player.h"
#include "flash/swf/swf.h"
#include "tools/cli_options.h"

#include <QGuiApplication>
#include <QImage>

#include <iostream>

namespace {

// Paces the sound capture when the movie's own frame rate is not positive.
constexpr double fallback_frame_rate = 12;

// Prints one prefixed line to stderr and returns 1, so `return fail(...)` in main gives a nonzero
// exit code.
int fail(std::string const& message)
{
    std::cerr << "yinbiao-swf: " << message << '\n';
    return 1;
}

// Parses the file without a player and prints its tags, then any parse warnings, to stdout;
// returns the reason on failure and an empty text otherwise.
std::string dump(std::filesystem::path const& path)
{
    auto bytes = flash::player::read_file(path);
    if (bytes.is_error())
        return bytes.error().to_string();
    auto parsed = flash::swf::read_movie(bytes.value());
    if (parsed.is_error())
        return parsed.error().to_string();
    std::cout << flash::swf::dump_movie(parsed.value().movie);
    for (auto const& warning : parsed.value().warnings)
        std::cout << "warning: " << warning.to_string() << '\n';
    return {};
}

// Drops every message below critical.
void quiet_qt_messages(QtMsgType type, QMessageLogContext const&, QString const& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "yinbiao-swf: " << message.toStdString() << '\n';
}

// Pulls one frame's worth of sound after each frame, so that every sound starts on the sample
// of the frame that started it.
class SoundCapture {
public:
    SoundCapture(flash::Player& player, std::unique_ptr<flash::audio::WavWriter> writer)
        : m_player(player)
        , m_writer(std::move(writer))
    {
    }

    // m_owed carries the fraction of a sample frame left over between calls, which keeps the
    // running total exact: at an output rate of 44100 and 24 fps, the calls yield 1837 and 1838
    // frames in turn. The buffer holds two values per frame for the interleaved stereo mix.
    std::string frame_played(double frame_rate)
    {
        if (!m_writer)
            return {};
        m_owed += flash::audio::limits::output_rate / frame_rate;
        auto const frames = static_cast<std::size_t>(m_owed);
        m_owed -= static_cast<double>(frames);
        m_buffer.resize(frames * 2);
        m_player.mix_audio(m_buffer);
        auto written = m_writer->write(m_buffer);
        return written.is_error() ? written.error().to_string() : std::string {};
    }

    // Closes the writer; without --wav, this method and frame_played do nothing.
    std::string finish()
    {
        if (!m_writer)
            return {};
        auto closed = m_writer->close();
        return closed.is_error() ? closed.error().to_string() : std::string {};
    }

private:
    flash::Player& m_player;
    std::unique_ptr<flash::audio::WavWriter> m_writer;
    std::vector<std::int16_t> m_buffer;
    double m_owed { 0 };
};

}

int main(int argc, char** argv)
{
    auto parsed = yinbiao::parse_cli_options(argc, argv);
    if (!parsed.error.empty())
        return fail(parsed.error + "\nusage: " + yinbiao::cli_usage);
    auto const& options = parsed.options;

    if (options.dump) {
        if (auto problem = dump(options.movie); !problem.empty())
            return fail(options.movie.string() + ": " + problem);
        // --dump alone ends the run here; with --png, --wav or --trace, the movie is played as
        // well.
        if (options.png.empty() && options.wav.empty() && !options.trace)
            return 0;
    }

    // Text layout needs a GUI application object; without a display the offscreen platform serves.
    // Qt's notes about the platform would spoil the one line a failure prints.
    qInstallMessageHandler(quiet_qt_messages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, so it does not read the tool's own options; qt_argc stays
    // alive to the end of main, as QGuiApplication requires.
    int qt_argc = 1;
    QGuiApplication application(qt_argc, argv);

    flash::Player player;
    if (options.trace) {
        flash::PlayerCallbacks callbacks;
        // Each line is flushed at once, so trace output appears as the movie produces it.
        callbacks.trace = [](std::string const& line) { std::cout << line << '\n' << std::flush; };
        player.set_callbacks(std::move(callbacks));
    }
    player.load_file(options.movie);
    // load_file reports failure through the player's state, not through a return value.
    if (player.state() == flash::PlayerState::Failed)
        return fail(options.movie.string() + ": " + player.failure_reason());

    std::unique_ptr<flash::audio::WavWriter> writer;
    if (!options.wav.empty()) {
        auto created = flash::audio::WavWriter::create(options.wav);
        if (created.is_error())
            return fail(created.error().to_string());
        writer = created.release_value();
    }
    SoundCapture sound(player, std::move(writer));

    // Without --size the image takes the stage size, raised to at least 1 so the image is never
    // empty.
    int const width = options.width.value_or(std::max(player.stage_width(), 1));
    int const height = options.height.value_or(std::max(player.stage_height(), 1));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Clicks land in the same viewport the image shows.
    player.render(image);

    double const rate = player.frame_rate() > 0 ? player.frame_rate() : fallback_frame_rate;
    // Clicks run after the frame's tick, in command-line order; each one is a move, a press and a
    // release at the same point.
    for (int frame = 1; frame <= options.ticks; ++frame) {
        // Loading showed the first frame.
        if (frame > 1)
            player.tick();
        for (auto const& click : options.clicks) {
            if (click.frame != frame)
                continue;
            player.mouse_move(click.x, click.y);
            player.mouse_down(click.x, click.y, flash::MouseButton::Left);
            player.mouse_up(click.x, click.y, flash::MouseButton::Left);
        }
        // Sound is pulled after the clicks, so a sound they start begins within this frame's
        // samples.
        if (auto problem = sound.frame_played(rate); !problem.empty())
            return fail(problem);
    }
    // The WAV is closed before the PNG is written, so a failure to close ends the run with exit
    // code 1.
    if (auto problem = sound.finish(); !problem.empty())
        return fail(problem);

    if (!options.png.empty()) {
        // Renders again to capture the state after the last tick.
        player.render(image);
        if (!image.save(QString::fromStdString(options.png.string()), "PNG"))
            return fail("cannot write " + options.png.string());
    }
    return 0;
}
