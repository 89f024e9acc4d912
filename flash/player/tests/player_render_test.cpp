// Frames rendered through the door and compared with reference images in reference/. A pixel
// differs when a channel is off by more than the tolerance; a case passes with at most
// `max_differing` such pixels (rounding differences between Qt versions).
// YINBIAO_UPDATE_REFERENCES=1 writes the references instead; look at each before keeping it.

#include "flash/render/tests/reference_image.h"
#include "test_movies.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <functional>

namespace flash::player::test {
namespace {

// A lesson-like frame: a gradient backdrop, a sprite turned and scaled inside another, a bitmap,
// a half-transparent copy of a shape, and a circle seen through a square mask.
swf::Bytes composed_movie()
{
    swf::MovieBuilder movie({ .width = 160, .height = 120, .frame_rate = 12, .background = { 250, 250, 240, 255 } });
    swf::ShapeBuilder backdrop;
    backdrop.fill(swf::linear_gradient({ { 0, { 200, 220, 255, 255 } }, { 255, { 255, 255, 255, 255 } } }, 0, 0, 160, 60, 90))
        .rectangle(0, 0, 160, 60);
    auto backdrop_id = movie.define_shape(backdrop);
    auto square = movie.define_shape(rectangle(-10, -10, 20, 20, red));

    swf::SpriteBuilder inner;
    inner.place(1, square, { .matrix = swf::transform_px(0, 0, 1, 1, 30) });
    inner.show_frame();
    auto inner_id = movie.define_sprite(inner);
    swf::SpriteBuilder outer;
    outer.place(1, inner_id, { .matrix = swf::transform_px(20, 0, 1.5, 1, 0) });
    outer.show_frame();
    auto outer_id = movie.define_sprite(outer);

    std::vector<Rgba> pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            pixels.push_back((x + y) % 2 ? Rgba { 0, 0, 0, 255 } : Rgba { 255, 255, 255, 255 });
    }
    auto bitmap = movie.define(swf::lossless_bitmap(8, 8, pixels));
    swf::ShapeBuilder checker;
    checker.fill(swf::bitmap_fill(bitmap, 0, 0, 3, swf::FillKind::NonSmoothedClippedBitmap)).rectangle(0, 0, 24, 24);
    auto checker_id = movie.define_shape(checker);

    swf::ShapeBuilder mask;
    mask.fill(swf::solid_fill(blue)).rectangle(0, 0, 30, 30);
    auto mask_id = movie.define_shape(mask);
    swf::ShapeBuilder disc;
    disc.fill(swf::solid_fill(green)).circle(0, 0, 22);
    auto disc_id = movie.define_shape(disc);

    ColorTransform half;
    half.a_mult = 128;
    movie.place(1, backdrop_id);
    movie.place(2, outer_id, { .matrix = swf::translate_px(30, 40) });
    movie.place(3, square, { .matrix = swf::translate_px(40, 85), .color_transform = half });
    movie.place(4, square, { .matrix = swf::translate_px(50, 92), .color_transform = half });
    movie.place(5, checker_id, { .matrix = swf::translate_px(120, 10) });
    movie.place(6, mask_id, { .matrix = swf::translate_px(100, 75), .clip_depth = 7 });
    movie.place(7, disc_id, { .matrix = swf::translate_px(100, 75) });
    movie.show_frame();
    return movie.write();
}

struct RenderCase {
    std::string name;
    std::function<swf::Bytes()> movie;
    int width { 0 };
    int height { 0 };
    ScaleMode mode { ScaleMode::ShowAll };
    int ticks { 0 };
    Quality quality { Quality::High };
    int tolerance { 3 };
    int max_differing { 4 };
};

std::vector<RenderCase> render_cases()
{
    auto still = [] { return still_movie(); };
    auto counting = [] { return counting_movie(6); };
    return {
        { "still_native", still, 100, 80 },
        { "still_show_all_wide", still, 200, 80 },
        { "still_show_all_tall", still, 100, 160 },
        { "still_no_border_wide", still, 200, 80, ScaleMode::NoBorder },
        { "still_exact_fit", still, 200, 60, ScaleMode::ExactFit },
        { "still_no_scale", still, 140, 100, ScaleMode::NoScale },
        { "counting_after_three_ticks", counting, 200, 40, ScaleMode::ShowAll, 3 },
        { "composed", composed_movie, 160, 120 },
        { "composed_large", composed_movie, 320, 240 },
        { "composed_low_quality", composed_movie, 160, 120, ScaleMode::ShowAll, 0, Quality::Low },
    };
}

QString reference_path(std::string const& name)
{
    return QString::fromUtf8(YINBIAO_SOURCE_DIR "/flash/player/tests/reference/") + QString::fromStdString(name) + ".png";
}

class PlayerRender : public testing::TestWithParam<RenderCase> {
protected:
    static void SetUpTestSuite() { ensure_gui_app(); }
};

TEST_P(PlayerRender, MatchesTheReferenceImage)
{
    auto const& c = GetParam();
    Player player;
    player.set_quality(c.quality);
    player.load_bytes(c.movie());
    ASSERT_EQ(player.state(), PlayerState::Playing) << player.failure_reason();
    for (int i = 0; i < c.ticks; ++i)
        player.tick();
    QImage image = render(player, c.width, c.height, c.mode);

    flash::test::expect_matches_reference(image, reference_path(c.name), QString::fromUtf8(YINBIAO_BINARY_DIR),
                                          { c.tolerance, c.max_differing });
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerRender, testing::ValuesIn(render_cases()), [](auto const& info) { return info.param.name; });

// Where the 100 × 80 stage lands in each mode: the red square's corners (10, 10)–(40, 40)
// and the letterbox in the background colour.
struct StagePlacement {
    std::string name;
    ScaleMode mode;
    int width;
    int height;
    QPoint inside_square;
    QPoint outside_square;
    QPoint letterbox;      // (-1, -1): none
};

class PlayerScaleMode : public testing::TestWithParam<StagePlacement> {
protected:
    static void SetUpTestSuite() { ensure_gui_app(); }
};

TEST_P(PlayerScaleMode, PutsTheStageWhereTheModeSays)
{
    auto const& p = GetParam();
    Player player;
    player.load_bytes(still_movie());
    auto image = render(player, p.width, p.height, p.mode);
    EXPECT_EQ(pixel(image, p.inside_square.x(), p.inside_square.y()), red);
    EXPECT_EQ(pixel(image, p.outside_square.x(), p.outside_square.y()), grey);
    if (p.letterbox.x() >= 0) {
        EXPECT_EQ(pixel(image, p.letterbox.x(), p.letterbox.y()), grey);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayerScaleMode,
                         testing::Values(
                             // Twice as wide: scale 1, 50 pixels of letterbox either side.
                             StagePlacement { "show_all_wide", ScaleMode::ShowAll, 200, 80, { 61, 11 }, { 59, 11 }, { 10, 40 } },
                             // Twice as tall: scale 1, 40 pixels above and below.
                             StagePlacement { "show_all_tall", ScaleMode::ShowAll, 100, 160, { 11, 51 }, { 11, 49 }, { 50, 10 } },
                             // Fills the width at scale 2, cut above and below: the square spans 20..80 across.
                             StagePlacement { "no_border_wide", ScaleMode::NoBorder, 200, 80, { 21, 0 }, { 19, 0 }, { -1, -1 } },
                             // Stretched: x × 2, y × 0.5.
                             StagePlacement { "exact_fit", ScaleMode::ExactFit, 200, 40, { 21, 6 }, { 19, 6 }, { -1, -1 } },
                             // Native size, centred: the stage starts at (20, 10).
                             StagePlacement { "no_scale", ScaleMode::NoScale, 140, 100, { 31, 21 }, { 29, 21 }, { 5, 5 } }),
                         [](auto const& info) { return info.param.name; });

}
}
