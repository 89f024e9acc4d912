// yinbiao-swf: plays a movie without a window, for tests, conformance runs and benchmarks.
//   yinbiao-swf [--ticks N] [--png OUT.png --size WxH] [--trace] [--dump] [--wav OUT.wav] FILE.swf

#include "flash/player/player.h"
#include "tools/cli_options.h"
#include "tools/wav_file.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

constexpr int samples_per_second = 44100;

int fail(std::string const& message)
{
    std::cerr << "yinbiao-swf: " << message << '\n';
    return 1;
}

}

int main(int argc, char** argv)
{
    auto parsed = yinbiao::parse_cli_options(argc, argv);
    if (!parsed.error.empty())
        return fail(parsed.error + "\nusage: " + yinbiao::cli_usage);
    auto const& options = parsed.options;

    // Text layout needs a GUI application object; without a display the offscreen platform serves.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QGuiApplication application(qt_argc, argv);

    if (options.dump) {
        auto dumped = yinbiao::dump_movie_file(options.movie);
        if (!dumped.empty())
            return fail(dumped);
    }

    flash::Player player;
    if (options.trace) {
        flash::PlayerCallbacks callbacks;
        callbacks.trace = [](std::string const& line) { std::cout << line << '\n' << std::flush; };
        player.set_callbacks(std::move(callbacks));
    }
    player.load_file(options.movie);
    if (player.state() == flash::PlayerState::Failed)
        return fail(options.movie.string() + ": " + player.failure_reason());
    player.play();

    std::vector<std::int16_t> audio;
    double const rate = player.frame_rate() > 0 ? player.frame_rate() : 12.0;
    double owed_samples = 0;
    for (int tick = 0; tick < options.ticks; ++tick) {
        player.tick();
        if (options.wav.empty())
            continue;
        owed_samples += samples_per_second / rate;
        auto const frames = static_cast<std::size_t>(owed_samples);
        owed_samples -= static_cast<double>(frames);
        std::size_t const start = audio.size();
        audio.resize(start + frames * 2);
        player.mix_audio(std::span(audio).subspan(start));
    }

    if (!options.png.empty()) {
        QImage image(options.width, options.height, QImage::Format_ARGB32_Premultiplied);
        player.render(image);
        if (!image.save(QString::fromStdString(options.png.string()), "PNG"))
            return fail("cannot write " + options.png.string());
    }
    if (!options.wav.empty()) {
        auto written = yinbiao::write_wav(options.wav, audio, samples_per_second);
        if (!written.empty())
            return fail(written);
    }
    return 0;
}
