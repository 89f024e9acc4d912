// Whole frames through the real pieces: a movie made with the SWF builder, written and read
// back, played on a stage and drawn by the QPainter canvas. Pixels are checked where the
// answer does not depend on anti-aliasing, with a small tolerance for rounding.

#include "test_movies.h"

#include "flash/render/qt_canvas.h"
#include "flash/swf/swf.h"

#include <QImage>

#include <gtest/gtest.h>

namespace flash::display::test {
namespace {

using swf::MovieBuilder;
using swf::ShapeBuilder;
using swf::SpriteBuilder;

// Runs one movie end to end: the builder's output is written with zlib compression, read back,
// loaded into a library, played for one frame and painted into a 100 by 100 image. stage is
// declared after the objects passed to its constructor, so it is built after them and destroyed
// before them.
struct Frame {
    std::shared_ptr<Library const> library;
    RecordingHost host;
    FixedMetrics metrics;
    std::unique_ptr<Stage> stage;
    // The tests build 100 by 100 movies to match this image and read pixels at the same
    // coordinates they place their shapes at.
    QImage image { 100, 100, QImage::Format_ARGB32_Premultiplied };

    explicit Frame(MovieBuilder const& builder)
    {
        auto parsed = swf::read_movie(builder.write(swf::Compression::Zlib));
        EXPECT_FALSE(parsed.is_error());
        library = Library::create(std::make_shared<swf::Movie const>(parsed.release_value().movie));
        stage = std::make_unique<Stage>(library, host, metrics);
        stage->advance_frame();
        draw();
    }

    // The image changes only through draw, so after advancing or jumping a test must call draw
    // again before it reads pixels.
    void draw()
    {
        render::QtCanvas canvas(image);
        render_stage(*stage, canvas, render::StageView {}, render::Quality::High);
    }

    std::string pixel(int x, int y) const
    {
        // Returned as "r,g,b" text so near can parse it and a failed check can print it.
        QColor color = image.pixelColor(x, y);
        return std::to_string(color.red()) + "," + std::to_string(color.green()) + "," + std::to_string(color.blue());
    }
};

::testing::AssertionResult near(std::string const& actual, int r, int g, int b)
{
    // A field that fails to parse stays 0. Each channel may be off by up to 3 to absorb rounding.
    int ar = 0, ag = 0, ab = 0;
    std::sscanf(actual.c_str(), "%d,%d,%d", &ar, &ag, &ab);
    if (std::abs(ar - r) <= 3 && std::abs(ag - g) <= 3 && std::abs(ab - b) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel is " << actual << ", expected about " << r << "," << g << "," << b;
}

// A filled square from 0 to size with its corner at the origin, returned as the new character id;
// the checks read size and translate_px offsets as pixels.
std::uint16_t square(MovieBuilder& movie, Rgba color, double size)
{
    ShapeBuilder shape;
    shape.fill(swf::solid_fill(color)).rectangle(0, 0, size, size);
    return movie.define_shape(shape);
}

// Red covers 10..30. The blue square sits 5 inside the clip, which is moved to 50,10 and scaled by
// 2, so it covers x 60..80 and y 10..30. a_mult 128 of 256 leaves red and green at about 255 × (1
// − 0.5) ≈ 127, and x 58 lies just left of the square.
TEST(Pixels, shapes_and_nested_clips_draw_where_their_transforms_put_them)
{
    MovieBuilder movie({ .width = 100, .height = 100, .background = { 255, 255, 255, 255 } });
    auto red = square(movie, { 255, 0, 0, 255 }, 20);
    auto blue = square(movie, { 0, 0, 255, 255 }, 10);
    SpriteBuilder inner;
    inner.place(1, blue, { .matrix = swf::translate_px(5, 0) }).show_frame();
    auto clip = movie.define_sprite(inner);
    ColorTransform half;
    half.a_mult = 128;
    movie.place(1, red, { .matrix = swf::translate_px(10, 10) });
    movie.place(2, clip, { .matrix = swf::transform_px(50, 10, 2, 2), .color_transform = half });
    movie.show_frame();
    Frame frame(movie);
    EXPECT_TRUE(near(frame.pixel(20, 20), 255, 0, 0));
    EXPECT_TRUE(near(frame.pixel(5, 5), 255, 255, 255));
    EXPECT_TRUE(near(frame.pixel(70, 20), 127, 127, 255)) << "blue at half alpha over white, scaled into 60..80";
    EXPECT_TRUE(near(frame.pixel(58, 20), 255, 255, 255));
}

// The mask covers 10..30 and clips depth 2 only: the 60-pixel green shows inside the mask but not
// at 40,40, the black mask itself never appears, and the depth 3 square at 70..95 is drawn in
// full.
TEST(Pixels, a_clipping_layer_shows_only_what_lies_inside_it)
{
    MovieBuilder movie({ .width = 100, .height = 100 });
    auto mask = square(movie, { 0, 0, 0, 255 }, 20);
    auto green = square(movie, { 0, 255, 0, 255 }, 60);
    auto small_green = square(movie, { 0, 255, 0, 255 }, 25);
    movie.place(1, mask, { .matrix = swf::translate_px(10, 10), .clip_depth = 2 });
    movie.place(2, green);
    movie.place(3, small_green, { .matrix = swf::translate_px(70, 70) });
    movie.show_frame();
    Frame frame(movie);
    EXPECT_TRUE(near(frame.pixel(20, 20), 0, 255, 0));
    EXPECT_TRUE(near(frame.pixel(40, 40), 255, 255, 255)) << "green, but outside the mask";
    EXPECT_TRUE(near(frame.pixel(5, 5), 255, 255, 255));
    EXPECT_TRUE(near(frame.pixel(90, 90), 0, 255, 0)) << "above the clip depth, unmasked";
}

// Frame 1 has red at 0..30; frame 2 removes it and puts blue at 50..80. goto_frame(1) has to
// rebuild frame 1's list, bringing red back and taking blue away.
TEST(Pixels, the_frame_after_a_goto_shows_the_rebuilt_list)
{
    MovieBuilder movie({ .width = 100, .height = 100 });
    auto red = square(movie, { 255, 0, 0, 255 }, 30);
    auto blue = square(movie, { 0, 0, 255, 255 }, 30);
    movie.place(1, red).show_frame();
    movie.remove(1).place(2, blue, { .matrix = swf::translate_px(50, 50) }).show_frame();
    Frame frame(movie);
    EXPECT_TRUE(near(frame.pixel(10, 10), 255, 0, 0));
    frame.stage->advance_frame();
    frame.draw();
    EXPECT_TRUE(near(frame.pixel(10, 10), 255, 255, 255));
    EXPECT_TRUE(near(frame.pixel(60, 60), 0, 0, 255));
    frame.stage->root().goto_frame(1, AfterGoto::Stop);
    frame.draw();
    EXPECT_TRUE(near(frame.pixel(10, 10), 255, 0, 0));
    EXPECT_TRUE(near(frame.pixel(60, 60), 255, 255, 255));
}

TEST(Pixels, a_bitmap_that_does_not_decode_draws_nothing_and_is_reported)
{
    MovieBuilder movie({ .width = 100, .height = 100 });
    swf::DefineBitsJpeg broken;
    // Four bytes that start like a JPEG but cannot decode. The failure becomes a library warning,
    // the bitmap draws nothing, and the red square placed after it still draws.
    broken.image_data = { 0xFF, 0xD8, 0x00, 0x01 };
    auto bitmap = movie.define(broken);
    auto red = square(movie, { 255, 0, 0, 255 }, 30);
    movie.place(1, bitmap).place(2, red, { .matrix = swf::translate_px(50, 50) }).show_frame();
    Frame frame(movie);
    EXPECT_TRUE(frame.library->warnings().contains("bitmap"));
    EXPECT_TRUE(near(frame.pixel(10, 10), 255, 255, 255));
    EXPECT_TRUE(near(frame.pixel(60, 60), 255, 0, 0));
}

}
}
