#include "flash/render/prepared_shape.h"
#include "flash/render/prepared_shape_p.h"
#include "flash/render/tests/shape_sketch.h"

#include <gtest/gtest.h>

namespace flash::render {
namespace {

using test::ShapeSketch;

constexpr Rgba red { 255, 0, 0, 255 };
constexpr Rgba blue { 0, 0, 255, 255 };

std::shared_ptr<PreparedShape const> prepared(swf::ShapeDef const& shape)
{
    auto result = prepare_shape(shape, nullptr);
    EXPECT_FALSE(result.is_error());
    return result.release_value();
}

// A 100 px square with a 40 px hole (fill0 on the hole's clockwise edges), a 20 px square of
// another fill inside the hole, and a 4 px stroke along y = 120 from x = 0 to 100.
swf::ShapeDef holed_square()
{
    ShapeSketch sketch;
    sketch.fill(test::solid(red)).fill(test::solid(blue)).stroke(test::line(4, red));
    sketch.styles(0, 1, 0).rect(0, 0, 100, 100);
    sketch.styles(1, 0, 0).rect(30, 30, 40, 40);
    sketch.styles(0, 2, 0).rect(40, 40, 20, 20);
    sketch.styles(0, 0, 1).move(0, 120).line_to(100, 120);
    return sketch.shape();
}

struct HitCase {
    double x, y;   // pixels
    bool hit;
};

class HoledSquareHits : public testing::TestWithParam<HitCase> { };

TEST_P(HoledSquareHits, FollowsFillsHolesAndStrokes)
{
    static auto const shape = prepared(holed_square());
    HitCase const c = GetParam();
    EXPECT_EQ(hit_test(*shape, c.x * 20, c.y * 20), c.hit) << "at " << c.x << ", " << c.y;
}

INSTANTIATE_TEST_SUITE_P(Table, HoledSquareHits,
                         testing::Values(HitCase { 10, 10, true },     // the outer fill
                                         HitCase { 35, 35, false },    // the hole
                                         HitCase { 50, 50, true },     // the square inside the hole
                                         HitCase { 99, 50, true },
                                         HitCase { 101, 50, false },   // just outside
                                         HitCase { 50, 121.5, true },  // on the stroke, within half its width
                                         HitCase { 50, 123, false },   // past the stroke's edge
                                         HitCase { -1, -1, false }));

TEST(PreparedShape, JoinsEdgesOfEachFillIntoClosedContours)
{
    // The square's edges come in shuffled order and alternate between fill0 and fill1 sides.
    ShapeSketch sketch;
    sketch.fill(test::solid(red));
    sketch.styles(0, 1, 0).move(0, 0).line_to(10, 0);
    sketch.styles(1, 0, 0).move(10, 10).line_to(10, 0);
    sketch.styles(0, 1, 0).move(0, 10).line_to(0, 0);
    sketch.styles(1, 0, 0).move(0, 10).line_to(10, 10);
    auto const shape = prepared(sketch.shape());
    ASSERT_EQ(shape->groups().size(), 1u);
    ASSERT_EQ(shape->groups()[0].fills.size(), 1u);
    auto const& contours = shape->groups()[0].fills[0].path.contours();
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_TRUE(contours[0].closed);
    EXPECT_EQ(contours[0].segments.size(), 4u);
    // Directed with the fill on the right: clockwise on screen, so from (0,0) towards +x.
    EXPECT_EQ(contours[0].start, (PathPoint { 0, 0 }));
    EXPECT_EQ(contours[0].segments[0].to, (PathPoint { 200, 0 }));
}

TEST(PreparedShape, NewStyleArraysStartGroupsPaintedInOrder)
{
    ShapeSketch sketch;
    sketch.fill(test::solid(red)).stroke(test::line(1, red));
    sketch.styles(0, 1, 1).rect(0, 0, 10, 10);
    sketch.new_styles({ test::solid(blue) }, {}).styles(0, 1, 0).rect(5, 5, 10, 10);
    auto const shape = prepared(sketch.shape());
    ASSERT_EQ(shape->groups().size(), 2u);
    EXPECT_EQ(shape->groups()[0].fills.size(), 1u);
    EXPECT_EQ(shape->groups()[0].strokes.size(), 1u);
    ASSERT_EQ(shape->groups()[1].fills.size(), 1u);
    EXPECT_EQ(shape->groups()[1].fills[0].style.color, blue);
    EXPECT_TRUE(shape->groups()[0].strokes[0].path.contours()[0].closed);
}

TEST(PreparedShape, StyleIndicesPastTheArraysSelectNothing)
{
    ShapeSketch sketch;
    sketch.fill(test::solid(red));
    sketch.styles(0, 7, 3).rect(0, 0, 10, 10);
    auto const shape = prepared(sketch.shape());
    ASSERT_EQ(shape->groups().size(), 1u);
    EXPECT_TRUE(shape->groups()[0].fills.empty());
    EXPECT_TRUE(shape->groups()[0].strokes.empty());
}

TEST(PreparedShape, StrokeRunsBreakAtMovesAndStayOpenUnlessTheyReturn)
{
    ShapeSketch sketch;
    sketch.stroke(test::line(1, red));
    sketch.styles(0, 0, 1).move(0, 0).line_to(10, 0).line_to(10, 10);
    sketch.move(20, 0).line_to(30, 0).line_to(30, 10).line_to(20, 0);
    auto const shape = prepared(sketch.shape());
    auto const& runs = shape->groups()[0].strokes[0].path.contours();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].closed);
    EXPECT_TRUE(runs[1].closed);
}

struct WindingCase {
    bool winding;
    bool centre_filled;
};

class PentagramFill : public testing::TestWithParam<WindingCase> { };

TEST_P(PentagramFill, CentreFollowsTheFillRule)
{
    ShapeSketch sketch(4);
    if (GetParam().winding)
        sketch.winding();
    sketch.fill(test::solid(red)).styles(0, 1, 0);
    double const cx = 50, cy = 50, r = 40;
    sketch.move(cx, cy - r);
    for (int i = 1; i <= 5; ++i) {
        double const angle = -M_PI / 2 + i * 4 * M_PI / 5;
        sketch.line_to(cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    auto const shape = prepared(sketch.shape());
    EXPECT_EQ(hit_test(*shape, cx * 20, cy * 20), GetParam().centre_filled);
    EXPECT_TRUE(hit_test(*shape, cx * 20, (cy - r + 5) * 20));   // a point of the star
}

INSTANTIATE_TEST_SUITE_P(Rules, PentagramFill, testing::Values(WindingCase { false, false }, WindingCase { true, true }));

TEST(PreparedShape, CurvesAreHitAlongTheCurveNotItsChord)
{
    ShapeSketch sketch;
    sketch.fill(test::solid(red)).styles(0, 1, 0);
    // A half-disc bulging downward from the chord y = 0.
    sketch.move(0, 0).line_to(100, 0).curve_to(50, 100, 0, 0);
    auto const shape = prepared(sketch.shape());
    EXPECT_TRUE(hit_test(*shape, 50 * 20, 45 * 20));
    EXPECT_FALSE(hit_test(*shape, 50 * 20, 55 * 20));   // inside the control triangle, outside the curve
}

TEST(PreparedShape, BoundsAreTheTagsOrElseTheOutlines)
{
    ShapeSketch declared;
    declared.fill(test::solid(red)).bounds(-5, -5, 50, 60).styles(0, 1, 0).rect(0, 0, 10, 10);
    EXPECT_EQ(bounds(*prepared(declared.shape())), (Rect { test::px(-5), test::px(50), test::px(-5), test::px(60) }));

    ShapeSketch glyph;
    glyph.styles(0, 1, 0).rect(100, 0, 400, 700);
    auto const prepared_glyph = prepare_glyph(glyph.outline());
    ASSERT_FALSE(prepared_glyph.is_error());
    EXPECT_EQ(bounds(*prepared_glyph.value()), (Rect { test::px(100), test::px(500), test::px(0), test::px(700) }));
    EXPECT_TRUE(hit_test(*prepared_glyph.value(), 300 * 20, 300 * 20));
}

swf::MorphShapeDef growing_square()
{
    ShapeSketch start;
    start.styles(0, 1, 0).rect(0, 0, 10, 10);
    ShapeSketch end;
    end.rect(0, 0, 100, 100);
    swf::MorphShapeDef morph;
    morph.start_bounds = { test::px(0), test::px(10), test::px(0), test::px(10) };
    morph.end_bounds = { test::px(0), test::px(100), test::px(0), test::px(100) };
    morph.fills.push_back({ test::solid(red), test::solid(blue) });
    morph.start_edges = start.outline();
    morph.end_edges = end.outline();
    return morph;
}

TEST(PreparedMorph, InterpolatesEdgesStylesAndBounds)
{
    auto result = prepare_morph(growing_square(), nullptr);
    ASSERT_FALSE(result.is_error());
    auto const& morph = *result.value();
    EXPECT_FALSE(hit_test(morph, 0, 30 * 20, 30 * 20));
    EXPECT_TRUE(hit_test(morph, 32768, 30 * 20, 30 * 20));
    EXPECT_TRUE(hit_test(morph, 65535, 90 * 20, 90 * 20));
    EXPECT_EQ(bounds(morph, 65535), (Rect { test::px(0), test::px(100), test::px(0), test::px(100) }));
    EXPECT_EQ(bounds(morph, 32768).x_max, test::px(55));
    auto const half = morph.at(32768);
    EXPECT_EQ(half->groups()[0].fills[0].style.color, (Rgba { 127, 0, 128, 255 }));
}

TEST(PreparedMorph, FewerEndEdgesThanStartEdgesIsAnError)
{
    auto morph = growing_square();
    morph.end_edges.records.pop_back();
    auto const result = prepare_morph(morph, nullptr);
    ASSERT_TRUE(result.is_error());
    EXPECT_EQ(result.error().kind, ErrorKind::Invalid);
}

}
}
