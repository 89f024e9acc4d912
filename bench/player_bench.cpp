// The whole player on a lesson-like movie: one frame stepped and drawn through the door at the
// lesson player's size (535 × 443), and the drawing alone.

#include "flash/avm1/assembler.h"
#include "flash/player/player.h"
#include "flash/swf/swf.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cmath>

namespace {

using namespace flash;

// A gradient backdrop, a checkered bitmap, a row of symbol discs with outlines, a text field,
// a button, and a sprite that walks across the stage with a script counting its frames.
swf::Bytes lesson_movie()
{
    // The stage matches the lesson player's 535 × 443 at 24 frames a second.
    swf::MovieBuilder movie({ .width = 535, .height = 443, .frame_rate = 24, .background = { 255, 255, 240, 255 } });
    swf::ShapeBuilder backdrop;
    backdrop.fill(swf::linear_gradient({ { 0, { 180, 210, 255, 255 } }, { 255, { 255, 255, 255, 255 } } }, 0, 0, 535, 443, 90))
        .rectangle(0, 0, 535, 443);
    auto backdrop_id = movie.define_shape(backdrop);

    std::vector<Rgba> pixels;
    // A checkerboard of 8-pixel squares: (x/8 + y/8) odd gives blue, so (8, 0) is blue and (0, 0)
    // is pale.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
            pixels.push_back(((x / 8) + (y / 8)) % 2 ? Rgba { 40, 90, 160, 255 } : Rgba { 240, 240, 250, 255 });
    }
    auto bitmap = movie.define(swf::lossless_bitmap(64, 64, pixels));
    swf::ShapeBuilder picture;
    // The rectangle is 128 units square, twice the bitmap's 64-pixel side.
    picture.fill(swf::bitmap_fill(bitmap, 0, 0, 2)).rectangle(0, 0, 128, 128);
    auto picture_id = movie.define_shape(picture);

    swf::ShapeBuilder disc;
    disc.fill(swf::radial_gradient({ { 0, { 255, 230, 120, 255 } }, { 255, { 230, 120, 40, 255 } } }, -30, -30, 60, 60))
        .line(swf::line_style(2, { 90, 40, 20, 255 }))
        .circle(0, 0, 30);
    auto disc_id = movie.define_shape(disc);

    swf::DefineEditText field;
    // Bounds are in twips, 20 per pixel, so the field is 400 × 40 pixels; a font height of 360
    // twips is 18 pixels.
    field.bounds = { Twips(0), Twips(400 * 20), Twips(0), Twips(40 * 20) };
    field.font_height = 360;
    field.read_only = true;
    field.initial_text = "Listen and repeat: cat, hat, map";
    auto field_id = movie.define(field);

    swf::ShapeBuilder face;
    face.fill(swf::solid_fill({ 60, 160, 60, 255 })).rounded_rectangle(0, 0, 120, 40, 8);
    auto face_id = movie.define_shape(face);
    swf::DefineButton button;
    // Four identical records, each showing the same face in every state, including the hit area.
    for (int state = 0; state < 4; ++state) {
        swf::ButtonRecord record;
        record.character_id = face_id;
        record.depth = 1;
        record.state_up = record.state_over = record.state_down = record.state_hit_test = true;
        button.records.push_back(record);
    }
    auto button_id = movie.define(button);

    swf::SpriteBuilder walker;
    // The disc is placed on frame 0 and moved on frames 1 to 23: x is 4 × frame, so 92 on the last
    // frame, and y swings by up to 10 along a sine.
    for (int frame = 0; frame < 24; ++frame) {
        if (frame == 0)
            walker.place(1, disc_id);
        else
            walker.move(1, { .matrix = swf::transform_px(frame * 4, std::sin(frame / 4.0) * 10, 1, 1, frame * 15) });
        walker.show_frame();
    }
    auto walker_id = movie.define_sprite(walker);

    movie.place(1, backdrop_id);
    movie.place(2, picture_id, { .matrix = swf::translate_px(380, 20) });
    // Depths 3 to 8 hold six discs, 75 pixels apart from x 60 to 435, all at y 260.
    for (int i = 0; i < 6; ++i)
        movie.place(static_cast<std::uint16_t>(3 + i), disc_id, { .matrix = swf::translate_px(60 + i * 75, 260) });
    movie.place(10, field_id, { .matrix = swf::translate_px(30, 40) });
    movie.place(11, button_id, { .matrix = swf::translate_px(30, 360) });
    // The name lets scripts address the walking sprite.
    movie.place(12, walker_id, { .matrix = swf::translate_px(40, 180), .name = "walker" });
    // Reads n, adds one, and stores it back under the name n; stackSwap puts the name below the
    // value for setVariable.
    auto script = avm1::assemble(R"(push "n"; getVariable; increment; push "n"; stackSwap; setVariable)", 6);
    movie.do_action(script.release_value());
    movie.show_frame();
    return movie.write();
}

QGuiApplication& application()
{
    // The arguments are static because QGuiApplication keeps references to argc and argv for its
    // whole life.
    static int argc = 1;
    static char name[] = "player_bench";
    static char* argv[] = { name, nullptr };
    // The platform is set before the application is built, so the benchmarks run without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Function-local static, so all three benchmarks share one application built on the first
    // call.
    static QGuiApplication app(argc, argv);
    return app;
}

void BM_PlayerFrame(benchmark::State& state)
{
    application();
    Player player;
    player.load_bytes(lesson_movie());
    QImage image(535, 443, QImage::Format_ARGB32_Premultiplied);
    // Two interleaved channels of 1838 frames; at a 44100 Hz mix that is 44100 / 24 = 1837.5
    // rounded up, one movie frame.
    std::vector<std::int16_t> sound(2 * 1838);
    for (auto _ : state) {
        // Each iteration is one full frame: advance the movie, mix its sound, then draw it.
        player.tick();
        player.mix_audio(sound);
        player.render(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMillisecond);

void BM_PlayerRender(benchmark::State& state)
{
    application();
    Player player;
    player.load_bytes(lesson_movie());
    QImage image(535, 443, QImage::Format_ARGB32_Premultiplied);
    // Without tick() the movie never advances, so every pass draws the same first frame.
    for (auto _ : state) {
        player.render(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlayerRender)->Unit(benchmark::kMillisecond);

void BM_PlayerLoad(benchmark::State& state)
{
    application();
    // The movie is built once outside the loop, so only loading is timed.
    auto movie = lesson_movie();
    for (auto _ : state) {
        Player player;
        player.load_bytes(movie);
        benchmark::DoNotOptimize(player.state());
    }
}
BENCHMARK(BM_PlayerLoad)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
