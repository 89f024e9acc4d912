// Reference cases for putting layers together: masks, blend modes and filters.

#include "flash/render/tests/render_case.h"
#include "flash/render/tests/render_fixtures.h"

namespace flash::render::test {

namespace {

void draw(Canvas& canvas, std::shared_ptr<PreparedShape const> const& shape, Matrix const& matrix = {})
{
    // Every shape is drawn with a default colour transform; the matrix defaults to identity.
    canvas.draw_shape(*shape, matrix, ColorTransform {});
}

// Vertical stripes of red, yellow and blue over the whole 64 px square.
void stripes(Canvas& c)
{
    // Widths 22 + 21 + 21 cover all 64 columns.
    draw(c, rect_shape(0, 0, 22, 64, solid(red)));
    draw(c, rect_shape(22, 0, 21, 64, solid(yellow)));
    draw(c, rect_shape(43, 0, 21, 64, solid(blue)));
}

// A star, the content most filters are shown on.
std::shared_ptr<PreparedShape const> filter_subject()
{
    ShapeSketch s;
    // Starts at the top outer point, (32, 14), 18 units above the centre.
    s.fill(solid({ 240, 140, 20, 255 })).styles(0, 1, 0).move(32, 14);
    // Ten steps of π/5: odd steps go to the inner radius 9 and even steps to 18. Step 10 comes
    // back to (32, 14), which closes the star.
    for (int i = 1; i <= 10; ++i) {
        double const angle = -M_PI / 2 + i * M_PI / 5;
        double const r = i % 2 ? 9 : 18;
        s.line_to(32 + r * std::cos(angle), 32 + r * std::sin(angle));
    }
    return prepared(s);
}

RenderCase filter_case(char const* name, swf::Filter filter)
{
    // The filter is captured by value, so the one-element span refers to the lambda's own copy for
    // as long as the case draws. A pale band across the bottom 20 rows gives the effects something
    // to land on.
    return { name, [=](Canvas& c) {
                draw(c, rect_shape(0, 44, 64, 20, solid({ 200, 220, 255, 255 })));
                c.push_layer(swf::BlendMode::Normal, std::span(&filter, 1));
                draw(c, filter_subject());
                c.pop_layer();
            } };
}

swf::DropShadowFilter shadow(bool inner, bool knockout)
{
    swf::DropShadowFilter f;
    f.color = { 0, 0, 0, 200 };
    f.blur_x = f.blur_y = 5;
    f.angle = M_PI / 4;
    f.distance = 5;
    f.strength = 1;
    f.inner = inner;
    f.knockout = knockout;
    f.passes = 2;
    return f;
}

swf::GlowFilter glow(bool inner)
{
    swf::GlowFilter f;
    f.color = { 0, 120, 255, 255 };
    f.blur_x = f.blur_y = 7;
    f.strength = 2;
    f.inner = inner;
    f.passes = 2;
    return f;
}

}

std::vector<RenderCase> composition_cases()
{
    std::vector<RenderCase> cases {
        { "mask",
          [](Canvas& c) {
              // Mask order: push_mask, draw the mask shapes, activate_mask, draw the masked
              // content, then pop_mask.
              c.push_mask();
              draw(c, circle_shape(32, 32, 24, solid(black)));
              c.activate_mask();
              stripes(c);
              c.pop_mask();
          } },
        { "mask_nested",
          [](Canvas& c) {
              // A circle masks a group in which a rectangle masks the stripes: their intersection shows.
              c.push_mask();
              draw(c, circle_shape(26, 32, 22, solid(black)));
              c.activate_mask();
              c.push_mask();
              draw(c, rect_shape(20, 4, 40, 30, solid(black)));
              c.activate_mask();
              stripes(c);
              c.pop_mask();
              // Drawn after the inner mask is popped, so only the outer circle clips this green
              // bar.
              draw(c, rect_shape(0, 44, 64, 8, solid(green)));
              c.pop_mask();
          } },
        { "mask_ignores_alpha_and_colour",
          [](Canvas& c) {
              c.push_mask();
              // By the case's name, a rectangle at alpha 20 and one made fully transparent by its
              // colour transform should both still count as mask shape.
              draw(c, rect_shape(8, 8, 48, 20, solid({ 255, 0, 0, 20 })));
              ColorTransform invisible;
              invisible.a_mult = 0;
              c.draw_shape(*rect_shape(8, 36, 48, 20, solid(blue)), {}, invisible);
              c.activate_mask();
              stripes(c);
              c.pop_mask();
          } },
        { "blend_modes",
          [](Canvas& c) {
              // One tile per mode, in code order from Normal: each a layer over a two-colour base.
              for (int code = 1; code <= 14; ++code) {
                  // A 4-column grid of 16 px tiles: code 1 is at (0,0), code 5 at (0,16) and code
                  // 14 at (16,48).
                  double const x = (code - 1) % 4 * 16, y = (code - 1) / 4 * 16;
                  // An outer Layer group holds the two-colour base. The circle goes in an inner
                  // layer with the mode under test, and the pops run in reverse order.
                  c.push_layer(swf::BlendMode::Layer, {});
                  draw(c, rect_shape(x, y, 8, 16, solid({ 20, 30, 120, 255 })));
                  draw(c, rect_shape(x + 8, y, 8, 16, solid({ 250, 200, 90, 255 })));
                  c.push_layer(static_cast<swf::BlendMode>(code), {});
                  // The circle, at alpha 200, straddles both halves of the base.
                  draw(c, circle_shape(x + 8, y + 8, 6, solid({ 40, 200, 120, 200 })));
                  c.pop_layer();
                  c.pop_layer();
              }
          } },
        filter_case("filter_blur", swf::BlurFilter { 6, 3, 2 }),
        filter_case("filter_drop_shadow", shadow(false, false)),
        filter_case("filter_inner_shadow", shadow(true, false)),
        filter_case("filter_shadow_knockout", shadow(false, true)),
        filter_case("filter_glow", glow(false)),
        filter_case("filter_inner_glow", glow(true)),
        filter_case("filter_bevel",
                    [] {
                        swf::BevelFilter f;
                        f.shadow_color = { 0, 0, 0, 255 };
                        f.highlight_color = { 255, 255, 255, 255 };
                        f.blur_x = f.blur_y = 4;
                        f.angle = M_PI / 4;
                        f.distance = 3;
                        f.strength = 1.5;
                        f.inner = true;
                        f.passes = 1;
                        return swf::Filter(f);
                    }()),
        filter_case("filter_color_matrix",
                    // Grey by luminance, then a quarter more red.
                    swf::ColorMatrixFilter { { 0.3f, 0.59f, 0.11f, 0, 64, 0.3f, 0.59f, 0.11f, 0, 0, 0.3f, 0.59f, 0.11f, 0, 0, 0, 0, 0, 1, 0 } }),
        filter_case("filter_convolution",
                    [] {
                        swf::ConvolutionFilter f;
                        f.matrix_x = f.matrix_y = 3;
                        // A sharpening kernel whose weights sum to 1, so with divisor 1 flat areas
                        // keep their colour.
                        f.matrix = { 0, -1, 0, -1, 5, -1, 0, -1, 0 };
                        f.divisor = 1;
                        f.preserve_alpha = false;
                        return swf::Filter(f);
                    }()),
        filter_case("filter_gradient_glow",
                    [] {
                        swf::GradientGlowFilter f;
                        // The first stop is transparent, so the glow fades out at ratio 0.
                        f.colors = { { 255, 0, 0, 0 }, { 255, 255, 0, 255 }, { 0, 200, 0, 255 } };
                        f.ratios = { 0, 128, 255 };
                        f.blur_x = f.blur_y = 8;
                        f.strength = 1.5;
                        f.passes = 2;
                        return swf::Filter(f);
                    }()),
        filter_case("filter_gradient_bevel",
                    [] {
                        // The bevel is the same filter type with `bevel` set. Its middle stop is
                        // transparent black.
                        swf::GradientGlowFilter f;
                        f.bevel = true;
                        f.colors = { { 0, 0, 255, 255 }, { 0, 0, 0, 0 }, { 255, 255, 255, 255 } };
                        f.ratios = { 0, 128, 255 };
                        f.blur_x = f.blur_y = 4;
                        f.angle = M_PI / 4;
                        f.distance = 4;
                        f.strength = 2;
                        f.on_top = true;
                        f.passes = 1;
                        return swf::Filter(f);
                    }()),
    };
    return cases;
}

}
