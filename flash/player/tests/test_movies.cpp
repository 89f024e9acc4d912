/*
 * Fixtures shared by the player tests. They start an offscreen Qt application once, build shapes,
 * a still movie, a counting movie and a three-look button. They also make 16-bit PCM tones and
 * sound-stream blocks at 44100 Hz, sized to one tick's worth of samples. Helpers render the player
 * into a Qt image, read pixels and pull mixed left-channel audio. A temporary folder writes files
 * and removes itself when destroyed.
 */
#include "test_movies.h"

#include <QGuiApplication>

#include <cmath>
#include <numbers>
#include <random>

namespace flash::player::test {

void ensure_gui_app()
{
    // argc and argv are static because QGuiApplication keeps references to them for its whole
    // life.
    static int argc = 1;
    static char name[] = "flash_player_tests";
    static char* argv[] = { name, nullptr };
    if (!QGuiApplication::instance()) {
        // The offscreen platform is set only when no application exists yet, so an app created
        // elsewhere first is left as it is.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

swf::ShapeBuilder rectangle(double x, double y, double width, double height, Rgba color)
{
    swf::ShapeBuilder shape;
    shape.fill(swf::solid_fill(color)).rectangle(x, y, width, height);
    return shape;
}

swf::Bytes still_movie(swf::Compression compression)
{
    swf::MovieBuilder movie({ .width = 100, .height = 80, .frame_rate = 12, .background = grey });
    auto square = movie.define_shape(rectangle(0, 0, 30, 30, red));
    auto bar = movie.define_shape(rectangle(0, 0, 80, 10, blue));
    movie.place(1, square, { .matrix = swf::translate_px(10, 10) });
    movie.place(2, bar, { .matrix = swf::translate_px(10, 60) });
    movie.show_frame();
    return movie.write(compression);
}

swf::Bytes counting_movie(int frames, double frame_rate)
{
    swf::MovieBuilder movie({ .width = 200, .height = 40, .frame_rate = frame_rate, .background = grey });
    auto square = movie.define_shape(rectangle(0, 0, 10, 10, yellow));
    for (int frame = 1; frame <= frames; ++frame) {
        // Frame N places its own copy at depth N and x = 5 + (N − 1) × 15, so frame 3 puts one at
        // depth 3, x 35. Earlier copies stay, so frame N shows N squares.
        movie.place(static_cast<std::uint16_t>(frame), square, { .matrix = swf::translate_px(5 + (frame - 1) * 15, 15) });
        movie.show_frame();
    }
    return movie.write();
}

ButtonParts define_button_parts(swf::MovieBuilder& movie)
{
    ButtonParts parts;
    parts.up = movie.define_shape(rectangle(0, 0, 60, 60, red));
    parts.over = movie.define_shape(rectangle(0, 0, 60, 60, green));
    parts.down = movie.define_shape(rectangle(0, 0, 60, 60, blue));
    swf::ShapeBuilder circle;
    // The hit shape is a circle of radius 20 centred in the 60 × 60 looks.
    circle.fill(swf::solid_fill(yellow)).circle(30, 30, 20);
    parts.hit = movie.define_shape(circle);
    return parts;
}

swf::DefineButton three_state_button(std::uint16_t up, std::uint16_t over, std::uint16_t down, std::uint16_t hit)
{
    swf::DefineButton button;
    button.version = 2;
    auto record = [](std::uint16_t character, std::uint16_t depth, bool in_up, bool in_over, bool in_down, bool in_hit) {
        swf::ButtonRecord r;
        r.character_id = character;
        r.depth = depth;
        r.state_up = in_up;
        r.state_over = in_over;
        r.state_down = in_down;
        r.state_hit_test = in_hit;
        return r;
    };
    // Each record takes part in exactly one state, and the depths 1–4 keep the records apart.
    button.records.push_back(record(up, 1, true, false, false, false));
    button.records.push_back(record(over, 2, false, true, false, false));
    button.records.push_back(record(down, 3, false, false, true, false));
    button.records.push_back(record(hit, 4, false, false, false, true));
    return button;
}

namespace {

void append_sample(swf::Bytes& data, double value)
{
    // The value is clamped to ±1 and scaled, so 0.5 gives lround(16383.5) = 16384. The two bytes
    // are then written low byte first, as the little-endian format needs.
    auto sample = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767));
    auto bits = static_cast<std::uint16_t>(sample);
    data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    data.push_back(static_cast<std::uint8_t>(bits >> 8));
}

swf::SoundSpec pcm_spec()
{
    return { swf::SoundFormat::UncompressedLittleEndian, 3, true, false };
}

}

swf::DefineSound tone(double frequency, std::uint32_t samples, double amplitude)
{
    swf::DefineSound sound;
    sound.spec = pcm_spec();
    sound.sample_count = samples;
    for (std::uint32_t i = 0; i < samples; ++i)
        append_sample(sound.data, amplitude * std::sin(2 * std::numbers::pi * frequency * i / 44100));
    return sound;
}

swf::StartSound start_sound(std::uint16_t sound_id, swf::SoundInfo info)
{
    swf::StartSound start;
    start.sound_id = sound_id;
    start.info = std::move(info);
    return start;
}

swf::SoundStreamHead stream_head(double frame_rate)
{
    swf::SoundStreamHead head;
    head.playback = pcm_spec();
    head.stream = pcm_spec();
    // A block holds one tick's worth of samples: at 12 frames a second that is lround(3675) =
    // 3675.
    head.samples_per_block = static_cast<std::uint16_t>(frames_per_tick(frame_rate));
    return head;
}

swf::SoundStreamBlock stream_block(double frequency, int frame, double frame_rate, double amplitude)
{
    auto const count = frames_per_tick(frame_rate);
    swf::SoundStreamBlock block;
    for (std::size_t i = 0; i < count; ++i) {
        // Time continues from frame × count, so successive frames' blocks join into one unbroken
        // wave.
        double const t = static_cast<double>(static_cast<std::size_t>(frame) * count + i) / 44100;
        append_sample(block.data, amplitude * std::sin(2 * std::numbers::pi * frequency * t));
    }
    return block;
}

QImage render(Player& player, int width, int height, ScaleMode mode)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // The image is filled with black first, so pixels the player leaves untouched read black
    // rather than the movie's grey.
    image.fill(Qt::black);
    player.set_scale_mode(mode);
    player.render(image);
    return image;
}

Rgba pixel(QImage const& image, int x, int y)
{
    QRgb value = image.pixel(x, y);
    return { static_cast<std::uint8_t>(qRed(value)), static_cast<std::uint8_t>(qGreen(value)), static_cast<std::uint8_t>(qBlue(value)),
             static_cast<std::uint8_t>(qAlpha(value)) };
}

std::vector<float> pull_left(Player& player, std::size_t frames)
{
    // The buffer holds two interleaved channels, and left samples sit at the even indices.
    // Dividing by 32768 maps them into [−1, 1).
    std::vector<std::int16_t> interleaved(frames * 2);
    player.mix_audio(interleaved);
    std::vector<float> left(frames);
    for (std::size_t i = 0; i < frames; ++i)
        left[i] = interleaved[2 * i] / 32768.0f;
    return left;
}

std::size_t frames_per_tick(double frame_rate)
{
    // 44100 / 10 gives 4410, and 44100 / 12 gives 3675. Rates that don't divide evenly are rounded
    // to the nearest sample.
    return static_cast<std::size_t>(std::lround(44100 / frame_rate));
}

TemporaryFolder::TemporaryFolder()
{
    std::random_device random;
    // Two random numbers are joined to name the folder under the system temporary directory.
    m_path = std::filesystem::temp_directory_path() / ("yinbiao-player-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(m_path);
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TemporaryFolder::write(std::string const& name, swf::Bytes const& bytes) const
{
    auto path = m_path / name;
    std::filesystem::create_directories(path.parent_path());
    // If the file cannot be opened, nothing is written and the path is still returned.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

}
