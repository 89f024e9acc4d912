// Reference cases for what fills paint: gradients, bitmaps, colour transforms, device text,
// quality, and the stage view.

#include "flash/render/tests/render_case.h"
#include "flash/render/tests/render_fixtures.h"

namespace flash::render::test {

namespace {

using swf::FillKind;
using swf::SpreadMode;

void draw(Canvas& canvas, std::shared_ptr<PreparedShape const> const& shape, Matrix const& matrix = {}, ColorTransform const& cx = {})
{
    canvas.draw_shape(*shape, matrix, cx);
}

// A gradient over a 16 px band in the middle of a 56 px square, so that the spread shows.
RenderCase spread_case(char const* name, FillKind kind, SpreadMode spread)
{
    return { name, [=](Canvas& c) {
                draw(c, rect_shape(4, 4, 56, 56, gradient(kind, { { 0, red }, { 128, yellow }, { 255, blue } }, 24, 24, 16, 16, spread)));
            } };
}

RenderCase bitmap_case(char const* name, FillKind kind, Matrix fill_matrix)
{
    return { name, [=](Canvas& c) {
                swf::FillStyle fill;
                fill.kind = kind;
                fill.bitmap_id = tile_bitmap_id;
                fill.bitmap_matrix = fill_matrix;
                draw(c, rect_shape(4, 4, 56, 56, fill));
            } };
}

// Eight 10 px pixels of the tile bitmap, its top-left corner at (12, 12).
constexpr Matrix tile_scaled { 200, 0, 0, 200, 240, 240 };

ColorTransform half_alpha_tint()
{
    ColorTransform cx;
    cx.r_mult = 128;
    cx.b_add = 100;
    cx.a_mult = 160;
    return cx;
}

}

std::vector<RenderCase> paint_cases()
{
    std::vector<RenderCase> cases {
        spread_case("linear_pad", FillKind::LinearGradient, SpreadMode::Pad),
        spread_case("linear_reflect", FillKind::LinearGradient, SpreadMode::Reflect),
        spread_case("linear_repeat", FillKind::LinearGradient, SpreadMode::Repeat),
        spread_case("radial_pad", FillKind::RadialGradient, SpreadMode::Pad),
        spread_case("radial_reflect", FillKind::RadialGradient, SpreadMode::Reflect),
        spread_case("radial_repeat", FillKind::RadialGradient, SpreadMode::Repeat),
        { "focal_gradient",
          [](Canvas& c) {
              auto fill = gradient(FillKind::FocalGradient, { { 0, white }, { 255, blue } }, 4, 4, 56, 56);
              fill.gradient.focal_point = 0.75;
              draw(c, circle_shape(32, 32, 28, fill));
          } },
        { "linear_rgb_interpolation",
          [](Canvas& c) {
              // Top: interpolated in RGB; bottom: in linear RGB, lighter in the middle.
              auto rgb = gradient(FillKind::LinearGradient, { { 0, red }, { 255, green } }, 4, 4, 56, 28);
              auto linear = rgb;
              linear.gradient.interpolation = swf::InterpolationMode::LinearRgb;
              draw(c, rect_shape(4, 4, 56, 28, rgb));
              draw(c, rect_shape(4, 32, 56, 28, linear));
          } },
        { "fifteen_stops",
          [](Canvas& c) {
              auto fill = gradient(FillKind::LinearGradient, {}, 2, 4, 60, 56);
              for (int i = 0; i < 15; ++i)
                  fill.gradient.records.push_back({ static_cast<std::uint8_t>(i * 255 / 14), i % 2 ? black : Rgba { static_cast<std::uint8_t>(i * 18), 200, static_cast<std::uint8_t>(255 - i * 18), 255 } });
              draw(c, rect_shape(2, 4, 60, 56, fill));
          } },
        { "gradient_alpha",
          [](Canvas& c) {
              draw(c, rect_shape(24, 0, 16, 64, solid(black)));
              draw(c, rect_shape(4, 4, 56, 56, gradient(FillKind::LinearGradient, { { 0, red }, { 255, { 30, 60, 220, 0 } } }, 4, 4, 56, 56)));
          } },
        { "rotated_gradient",
          [](Canvas& c) {
              auto fill = gradient(FillKind::LinearGradient, { { 0, yellow }, { 255, blue } }, 0, 0, 20, 20, SpreadMode::Reflect);
              fill.gradient.matrix = Matrix::translate(640, 640) * Matrix { 0.02, 0.02, -0.02, 0.02, 0, 0 };
              draw(c, rect_shape(4, 4, 56, 56, fill));
          } },
        bitmap_case("bitmap_clipped_smooth", FillKind::ClippedBitmap, tile_scaled),
        bitmap_case("bitmap_clipped_nearest", FillKind::NonSmoothedClippedBitmap, tile_scaled),
        bitmap_case("bitmap_repeating_smooth", FillKind::RepeatingBitmap, tile_scaled),
        bitmap_case("bitmap_repeating_nearest", FillKind::NonSmoothedRepeatingBitmap, tile_scaled),
        bitmap_case("bitmap_rotated", FillKind::NonSmoothedRepeatingBitmap, Matrix { 100, 60, -60, 100, 640, 100 }),
        { "bitmap_missing",
          [](Canvas& c) {
              // A fill of a bitmap the movie lacks paints nothing; the frame around it still shows.
              ShapeSketch s;
              s.fill(bitmap_fill(FillKind::ClippedBitmap, 99, 8, 8, 1)).stroke(line(2, black)).styles(0, 1, 1).rect(8, 8, 48, 48);
              draw(c, prepared(s));
          } },
        { "placed_bitmap",
          [](Canvas& c) {
              Matrix const rotated = at(32, 6) * Matrix { 8 * 0.7, 8 * 0.7, -8 * 0.7, 8 * 0.7, 0, 0 };
              c.draw_bitmap(*tile_bitmap(), rotated, {}, Smoothing::On);
              c.draw_bitmap(*tile_bitmap(), at(4, 40) * Matrix::scale(5, 5), {}, Smoothing::Off);
              c.draw_bitmap(*tile_bitmap(), at(40, 40) * Matrix::scale(5, 5), half_alpha_tint(), Smoothing::Off);
          } },
        { "color_transforms",
          [](Canvas& c) {
              // Each fill kind twice: as it is (left) and through a tint that halves alpha (right).
              draw(c, rect_shape(0, 0, 64, 8, solid(black)));
              draw(c, rect_shape(0, 28, 64, 8, solid(black)));
              auto solid_shape = rect_shape(2, 2, 28, 18, solid(yellow));
              auto gradient_shape = rect_shape(2, 22, 28, 18, gradient(FillKind::LinearGradient, { { 0, red }, { 255, green } }, 2, 22, 28, 18));
              auto bitmap_shape = rect_shape(2, 42, 28, 18, bitmap_fill(FillKind::NonSmoothedRepeatingBitmap, tile_bitmap_id, 2, 42, 5));
              for (auto const& shape : { solid_shape, gradient_shape, bitmap_shape }) {
                  draw(c, shape);
                  draw(c, shape, at(32, 0), half_alpha_tint());
              }
          } },
        { "stroke_with_gradient_fill",
          [](Canvas& c) {
              auto style = line(10, black);
              style.fill = gradient(FillKind::LinearGradient, { { 0, red }, { 255, blue } }, 8, 8, 48, 48);
              ShapeSketch s(4);
              s.stroke(style).styles(0, 0, 1).circle(32, 32, 20);
              draw(c, prepared(s));
          } },
        { "quality_low",
          [](Canvas& c) {
              ShapeSketch s;
              s.fill(solid(blue)).stroke(line(3, red)).styles(0, 1, 1).circle(32, 32, 22);
              draw(c, prepared(s));
          },
          64, 64, Quality::Low },
        { "stage_view_scaled",
          [](Canvas& c) {
              // Stage pixels twice as large, the stage's corner at (8, 4) of the target.
              ShapeSketch s;
              s.fill(solid(green)).stroke(line(0, black)).styles(0, 1, 1).rect(0, 0, 20, 12).circle(14, 20, 6);
              draw(c, prepared(s));
          },
          64, 64, Quality::High, StageView { 2, 2, 8, 4 } },
        { "edit_text_box",
          [](Canvas& c) {
              Rect const box { px(-2), px(50), px(-2), px(18) };
              c.draw_rect(box, Rgba { 255, 255, 200, 255 }, black, at(6, 8), {});
              c.draw_rect(box, std::nullopt, red, at(6, 36), {});
          } },
        { "device_text",
          [](Canvas& c) {
              DeviceTextRun run;
              run.utf8 = "Hello, 你好!";
              run.font_name = "_sans";
              run.size_twips = 16 * 20;
              run.color = black;
              run.x_twips = 4 * 20;
              run.baseline_twips = 18 * 20;
              c.draw_device_text(run, {}, {});
              run.utf8 = "Serif bold";
              run.font_name = "Times New Roman";
              run.bold = true;
              run.color = blue;
              run.baseline_twips = 38 * 20;
              c.draw_device_text(run, {}, {});
              run.utf8 = "mono 宋体";
              run.font_name = "_typewriter";
              run.bold = false;
              run.italic = true;
              run.underline = true;
              run.color = red;
              run.baseline_twips = 58 * 20;
              c.draw_device_text(run, {}, {});
          },
          128, 64, Quality::High, {}, 24, 60 },
    };
    return cases;
}

}
