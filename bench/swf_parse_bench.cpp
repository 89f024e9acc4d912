// Parsing a movie of about 1 MB, built with the writer: many shapes with gradients and curves,
// a few sprites with their own frames, and some bitmaps.

#include "flash/swf/swf.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace flash::swf;

namespace {

// Builds the test movie the same way every run: the fixed seed 42 makes every random coordinate
// and colour repeat, so timings compare across runs and across compression modes.
Bytes make_movie(Compression compression)
{
    MovieBuilder movie({ .width = 535, .height = 443, .frame_rate = 24, .version = 8 });
    std::mt19937 random(42);
    // Yields one of 1000 evenly spaced steps in [0, range): for example, a draw of 123456 keeps
    // 456, and with range 500 that gives 456 / 1000 × 500 = 228.
    auto coordinate = [&](double range) { return static_cast<double>(random() % 1000) / 1000 * range; };
    // Each colour channel keeps the low byte of its own draw, and alpha is always opaque at 255.
    auto color = [&] { return flash::Rgba { static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                                            static_cast<std::uint8_t>(random()), 255 }; };

    std::vector<std::uint16_t> bitmaps;
    // Four 160 × 160 bitmaps of random pixels, defined before the shapes because bitmap fills
    // refer to their ids.
    for (int i = 0; i < 4; ++i) {
        std::vector<flash::Rgba> pixels(160 * 160);
        for (auto& pixel : pixels)
            pixel = color();
        bitmaps.push_back(movie.define(lossless_bitmap(160, 160, pixels)));
    }

    std::vector<std::uint16_t> shapes;
    for (int i = 0; i < 3200; ++i) {
        ShapeBuilder shape;
        double x = coordinate(500), y = coordinate(400);
        // Fill kinds rotate with i % 3: gradient, bitmap, solid. Bitmap fills pick bitmap i % 4,
        // so every bitmap is used.
        if (i % 3 == 0)
            shape.fill(linear_gradient({ { 0, color() }, { 128, color() }, { 255, color() } }, x, y, 60, 40, coordinate(90)));
        else if (i % 3 == 1)
            shape.fill(bitmap_fill(bitmaps[i % bitmaps.size()], x, y));
        else
            shape.fill(solid_fill(color()));
        shape.line(line_style(1 + coordinate(3), color()));
        shape.move_to(x, y);
        // The 24 edges around the centre alternate between curves on even edges (control point at
        // 1.2 × radius, end 0.1 radian further on) and straight lines on odd edges; each edge
        // draws its own radius, so the outline is irregular.
        for (int edge = 0; edge < 24; ++edge) {
            double angle = edge * 2 * 3.14159265 / 24;
            double radius = 20 + coordinate(30);
            if (edge % 2)
                shape.line_to(x + radius * std::cos(angle), y + radius * std::sin(angle));
            else
                shape.curve_to(x + radius * 1.2 * std::cos(angle), y + radius * 1.2 * std::sin(angle),
                               x + radius * std::cos(angle + 0.1), y + radius * std::sin(angle + 0.1));
        }
        // close() finishes the star-like path, then the same shape adds a small circle at its
        // centre.
        shape.close().circle(x, y, 5 + coordinate(10));
        shapes.push_back(movie.define_shape(shape));
    }

    // Five sprites of 20 frames and 5 depths each: frame 0 places a shape at every depth and later
    // frames only move it, so the parser meets both kinds of placement. Depth d of sprite s uses
    // shape (s × 5 + d) % 3200.
    for (int s = 0; s < 5; ++s) {
        SpriteBuilder sprite;
        for (int frame = 0; frame < 20; ++frame) {
            for (std::uint16_t depth = 1; depth <= 5; ++depth) {
                // The last argument of transform_px grows by 18 each frame, while the position is
                // redrawn at random every frame.
                Placement placement { .matrix = transform_px(coordinate(100), coordinate(100), 1, 1, frame * 18) };
                if (frame == 0)
                    sprite.place(depth, shapes[(s * 5 + depth) % shapes.size()], placement);
                else
                    sprite.move(depth, placement);
            }
            sprite.show_frame();
        }
        auto id = movie.define_sprite(sprite);
        // The sprites sit on root depths 1 to 5, and all of them carry the same instance name.
        movie.place(static_cast<std::uint16_t>(s + 1), id, { .matrix = translate_px(coordinate(400), coordinate(300)), .name = "clip" });
    }
    // One hundred more shapes go on depths 10 to 109, taking every seventh shape id.
    for (std::uint16_t depth = 0; depth < 100; ++depth)
        movie.place(static_cast<std::uint16_t>(depth + 10), shapes[depth * 7 % shapes.size()]);
    movie.show_frame();
    // The root has a single frame, so all the bulk is in definitions and sprite timelines.
    return movie.write(compression);
}

void parse(benchmark::State& state, Compression compression)
{
    // The movie is built once, outside the timed loop, so only read_movie is measured.
    auto file = make_movie(compression);
    // Takes the length from the parsed header rather than file.size(), so every compression mode
    // reports throughput against the same uncompressed size.
    auto uncompressed = read_movie(file).value().movie.header.file_length;
    for (auto _ : state) {
        auto movie = read_movie(file);
        // Keeps the parse result observable so the optimiser cannot drop the call.
        benchmark::DoNotOptimize(movie);
    }
    // Bytes processed counts movie bytes, not file bytes; the counters below report both so the
    // compression ratio can be read off.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * uncompressed);
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.counters["movie_bytes"] = static_cast<double>(uncompressed);
}

void BM_ParseUncompressedMovie(benchmark::State& state) { parse(state, Compression::None); }
void BM_ParseZlibMovie(benchmark::State& state) { parse(state, Compression::Zlib); }
void BM_ParseLzmaMovie(benchmark::State& state) { parse(state, Compression::Lzma); }

}

// All three cases report in milliseconds and parse the same movie content.
BENCHMARK(BM_ParseUncompressedMovie)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseZlibMovie)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLzmaMovie)->Unit(benchmark::kMillisecond);
