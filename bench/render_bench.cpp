// Rendering a typical lesson frame at the player's size (535 × 443): a gradient background, a
// card with a radial gradient and a border, a figure of a few hundred curved and straight
// edges, a picture, glyph text and device text (Latin and Chinese).

#include "flash/render/prepared_shape.h"
#include "flash/render/qt_canvas.h"
#include "flash/render/tests/shape_sketch.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace flash;
using namespace flash::render;
using render::test::ShapeSketch;

// The lesson player's size in pixels; drawing positions below are in twips, 20 to the pixel.
constexpr int frame_width = 535;
constexpr int frame_height = 443;
// The id that bitmap fills use and that the lookup in LessonFrame resolves to the picture.
constexpr std::uint16_t picture_id = 1;

// The lookup supplies bitmaps for bitmap fills; without one, the shape is prepared with no
// bitmaps.
std::shared_ptr<PreparedShape const> prepared(ShapeSketch const& sketch, BitmapLookup const& lookup = nullptr)
{
    return prepare_shape(sketch.shape(), lookup).release_value();
}

std::shared_ptr<Bitmap const> picture()
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            pixels.push_back(0xFF000000u | (std::uint32_t(x * 255 / 159) << 16) | (std::uint32_t(y * 2) << 8) | std::uint32_t((x ^ y) & 0xFF));
    return std::make_shared<Bitmap const>(160, 120, std::move(pixels));
}

// A closed wavy outline of `points` curved edges around (cx, cy).
void wavy(ShapeSketch& sketch, double cx, double cy, double radius, int points)
{
    auto at = [&](double angle, double r) { return std::pair { cx + r * std::cos(angle), cy + r * std::sin(angle) }; };
    auto [x0, y0] = at(0, radius);
    sketch.move(x0, y0);
    // Each edge is a quadratic curve from angle a0 to a1 whose control point sits at the middle
    // angle, pushed out to 1.25 × radius on odd edges and pulled in to 0.9 on even ones.
    for (int i = 0; i < points; ++i) {
        double const a0 = 2 * M_PI * i / points;
        double const a1 = 2 * M_PI * (i + 1) / points;
        auto [qx, qy] = at((a0 + a1) / 2, radius * (i % 2 ? 1.25 : 0.9));
        // The last edge ends at angle 2π, the starting point, so the outline closes.
        auto [x, y] = at(a1, radius);
        sketch.curve_to(qx, qy, x, y);
    }
}

// Every shape is prepared once in the constructor, so draw() times only drawing.
struct LessonFrame {
    // A default member initialiser runs before the constructor body, so the lookup built there
    // already finds the bitmap.
    std::shared_ptr<Bitmap const> bitmap = picture();
    std::shared_ptr<PreparedShape const> background;
    std::shared_ptr<PreparedShape const> card;
    std::shared_ptr<PreparedShape const> figure;
    std::shared_ptr<PreparedShape const> photo;
    std::shared_ptr<PreparedShape const> glyph;

    LessonFrame()
    {
        BitmapLookup const lookup = [this](std::uint16_t id) { return id == picture_id ? bitmap : nullptr; };
        ShapeSketch sky;
        sky.fill(test::gradient(swf::FillKind::LinearGradient, { { 0, { 170, 210, 250, 255 } }, { 255, { 255, 255, 255, 255 } } }, 0, 0,
                                frame_width, frame_height));
        sky.fill(test::solid({ 90, 160, 70, 255 }));
        sky.styles(0, 1, 0).rect(0, 0, frame_width, frame_height);
        // The first fill covers the whole rectangle; the second covers the hill below a curve from
        // y 360 to the bottom edge.
        sky.styles(0, 2, 0).move(0, 360).curve_to(260, 320, frame_width, 370).line_to(frame_width, frame_height).line_to(0, frame_height).line_to(0, 360);
        background = prepared(sky);

        ShapeSketch board;
        board.fill(test::gradient(swf::FillKind::RadialGradient, { { 0, { 255, 250, 230, 255 } }, { 200, { 250, 230, 180, 255 } }, { 255, { 230, 200, 150, 255 } } },
                                  30, 30, 300, 220));
        board.stroke(test::line(3, { 120, 80, 40, 255 }));
        // A card from (30, 30) to (330, 250) with each corner rounded by a 20-unit curve.
        board.styles(0, 1, 1).move(50, 30).line_to(310, 30).curve_to(330, 30, 330, 50).line_to(330, 230).curve_to(330, 250, 310, 250);
        board.line_to(50, 250).curve_to(30, 250, 30, 230).line_to(30, 50).curve_to(30, 30, 50, 30);
        card = prepared(board);

        // The figure: a face of wavy outlines and strokes, about three hundred edges.
        ShapeSketch face;
        face.fill(test::solid({ 250, 220, 180, 255 })).fill(test::solid({ 200, 60, 60, 255 })).fill(test::solid({ 40, 40, 40, 255 }));
        face.stroke(test::line(2, { 60, 40, 30, 255 })).stroke(test::line(0, { 0, 0, 0, 255 }));
        face.styles(0, 1, 1);
        // 120 + 60 + 24 + 24 wavy curves plus the 40 strokes below make 268 edges.
        wavy(face, 430, 200, 80, 120);
        face.styles(0, 2, 1);
        wavy(face, 430, 250, 26, 60);
        face.styles(0, 3, 0);
        wavy(face, 400, 175, 9, 24);
        wavy(face, 460, 175, 9, 24);
        face.styles(0, 0, 2);
        for (int i = 0; i < 40; ++i)
            face.move(360 + i * 3.5, 110).line_to(362 + i * 3.5, 95 + (i % 5));
        figure = prepared(face);

        ShapeSketch frame;
        frame.fill(test::bitmap_fill(swf::FillKind::ClippedBitmap, picture_id, 360, 300, 1)).stroke(test::line(1, { 0, 0, 0, 255 }));
        // The clipped bitmap fill is placed at the rectangle's corner with the picture's own 160 ×
        // 120 size.
        frame.styles(0, 1, 1).rect(360, 300, 160, 120);
        photo = prepared(frame, lookup);

        ShapeSketch outline;
        outline.styles(0, 1, 0);
        // The two outlines share a centre and put their fill on opposite sides, one inside the
        // other.
        wavy(outline, 300 / 20.0, -350 / 20.0, 280 / 20.0, 16);
        outline.styles(1, 0, 0);
        wavy(outline, 300 / 20.0, -350 / 20.0, 150 / 20.0, 12);
        glyph = prepare_glyph(outline.outline()).release_value();
    }

    void draw(Canvas& canvas) const
    {
        canvas.begin({ 255, 255, 255, 255 }, StageView {}, Quality::High);
        canvas.draw_shape(*background, {}, {});
        canvas.draw_shape(*card, {}, {});
        canvas.draw_shape(*figure, {}, {});
        canvas.draw_shape(*photo, {}, {});
        // Half scale draws the 160 × 120 picture at 80 × 60, placed 40 pixels right and 300 down
        // in twips.
        canvas.draw_bitmap(*bitmap, Matrix { 0.5, 0, 0, 0.5, 40 * 20, 300 * 20 }, {}, Smoothing::On);

        std::vector<Canvas::GlyphPlacement> glyphs;
        // 28 pixels in twips over 1024, so 0.546875.
        double const scale = 28.0 * 20 / 1024;
        for (int i = 0; i < 12; ++i)
            glyphs.push_back({ glyph.get(), Matrix { scale, 0, 0, scale, i * 620 * scale, 0 } });
        canvas.draw_glyphs(glyphs, { 30, 30, 120, 255 }, Matrix::translate(50 * 20, 120 * 20), {});

        DeviceTextRun run;
        run.font_name = "_sans";
        run.utf8 = "Lesson 3: the vowel in cat 第三课";
        run.size_twips = 20 * 20;
        run.color = { 20, 20, 20, 255 };
        run.x_twips = 50 * 20;
        run.baseline_twips = 70 * 20;
        canvas.draw_device_text(run, {}, {});
        // The second run reuses the first run's font, colour and x, and changes only the text,
        // size and baseline.
        run.utf8 = "Listen, then say it after me.";
        run.size_twips = 14 * 20;
        run.baseline_twips = 200 * 20;
        canvas.draw_device_text(run, {}, {});
        canvas.end();
    }
};

void lesson_frame(benchmark::State& state)
{
    LessonFrame const frame;
    QImage image(frame_width, frame_height, QImage::Format_ARGB32_Premultiplied);
    QtCanvas canvas(image);
    // The canvas and image are made once; each pass redraws the whole frame into them.
    for (auto _ : state) {
        frame.draw(canvas);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(lesson_frame)->Unit(benchmark::kMillisecond);

void lesson_frame_under_mask(benchmark::State& state)
{
    LessonFrame const frame;
    QImage image(frame_width, frame_height, QImage::Format_ARGB32_Premultiplied);
    QtCanvas canvas(image);
    for (auto _ : state) {
        canvas.begin({ 255, 255, 255, 255 }, StageView {}, Quality::High);
        // The card becomes the mask; the background and figure drawn after activate_mask() are
        // clipped to it.
        canvas.push_mask();
        canvas.draw_shape(*frame.card, {}, {});
        canvas.activate_mask();
        canvas.draw_shape(*frame.background, {}, {});
        // The figure is moved 200 pixels left so that it falls partly on the card and partly
        // outside it.
        canvas.draw_shape(*frame.figure, Matrix::translate(-200 * 20, 0), {});
        canvas.pop_mask();
        canvas.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(lesson_frame_under_mask)->Unit(benchmark::kMillisecond);

void prepare_figure(benchmark::State& state)
{
    ShapeSketch face;
    face.fill(test::solid({ 250, 220, 180, 255 })).stroke(test::line(2, { 60, 40, 30, 255 })).styles(0, 1, 1);
    // 300 curves, more than the figure's, to time preparing alone with no drawing.
    wavy(face, 430, 200, 80, 300);
    for (auto _ : state)
        benchmark::DoNotOptimize(prepare_shape(face.shape(), nullptr));
}
BENCHMARK(prepare_figure)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv)
{
    // Set before the application is built so that no display is needed; the application must exist
    // before QtCanvas draws device text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
