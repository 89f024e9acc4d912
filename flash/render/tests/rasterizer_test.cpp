#include "flash/render/coverage_rasterizer.h"
#include "flash/render/stroker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace flash::render {
namespace {

constexpr std::uint32_t white = 0xFFFFFFFF;
constexpr std::uint32_t black = 0xFF000000;
constexpr std::uint32_t only_black[] = { black };

struct Target {
    int width { 16 };
    int height { 8 };
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(16 * 8, white);

    PixelImage image() { return { pixels.data(), width, height, width }; }
    std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }
};

void polygon(CoverageRasterizer& rasterizer, std::vector<PathPoint> const& points)
{
    for (std::size_t i = 0; i < points.size(); ++i)
        rasterizer.line(points[i], points[(i + 1) % points.size()]);
}

int red(std::uint32_t pixel) { return (pixel >> 16) & 0xFF; }

TEST(CoverageRasterizer, CoversWholePixelsExactlyAndNothingElse)
{
    Target target;
    CoverageRasterizer rasterizer;
    rasterizer.begin({ 0, 0, 16, 8 });
    polygon(rasterizer, { { 2, 1 }, { 6, 1 }, { 6, 5 }, { 2, 5 } });
    rasterizer.fill(target.image(), only_black, FillRule::NonZero, Antialiasing::On);
    EXPECT_EQ(target.at(2, 1), black);
    EXPECT_EQ(target.at(5, 4), black);
    EXPECT_EQ(target.at(1, 1), white);
    EXPECT_EQ(target.at(6, 1), white);
    EXPECT_EQ(target.at(2, 5), white);
}

TEST(CoverageRasterizer, FillsReachingPastTheRightEdgeCoverTheWholeRowInside)
{
    // One fill alone and two fills sharing the area: the right edges lie outside the target.
    for (int fills : { 1, 2 }) {
        Target target;
        CoverageRasterizer rasterizer;
        rasterizer.begin({ 0, 0, 16, 8 }, fills);
        polygon(rasterizer, { { 10, 2 }, { 30, 2 }, { 30, 20 }, { 10, 20 } });
        std::uint32_t const colors[] = { black, black };
        rasterizer.fill(target.image(), std::span(colors, fills), FillRule::NonZero, Antialiasing::On);
        EXPECT_EQ(target.at(9, 4), white) << fills << " fill(s)";
        EXPECT_EQ(target.at(10, 4), black) << fills << " fill(s)";
        EXPECT_EQ(target.at(15, 4), black) << fills << " fill(s)";
        EXPECT_EQ(target.at(15, 7), black) << fills << " fill(s)";
        EXPECT_EQ(target.at(15, 1), white) << fills << " fill(s)";
    }
}

TEST(CoverageRasterizer, EdgesFarRightAboveAndBelowTheAreaCloseItsRows)
{
    // Right edges billions of pixels above and below the area: only the rows inside count.
    Target target;
    CoverageRasterizer rasterizer;
    rasterizer.begin({ 0, 0, 16, 8 });
    polygon(rasterizer, { { 10, 2 }, { 4e6, -3e9 }, { 4e6, 3e10 }, { 10, 6 } });
    rasterizer.fill(target.image(), only_black, FillRule::NonZero, Antialiasing::On);
    EXPECT_EQ(target.at(15, 4), black);
    EXPECT_EQ(target.at(9, 4), white);
}

TEST(CoverageRasterizer, PartlyCoveredPixelsBlendByArea)
{
    Target target;
    CoverageRasterizer rasterizer;
    rasterizer.begin({ 0, 0, 16, 8 });
    // Half of column 2, and a diagonal edge through row 4 covering half of pixel (8, 4).
    polygon(rasterizer, { { 2.5, 1 }, { 6, 1 }, { 6, 3 }, { 2.5, 3 } });
    polygon(rasterizer, { { 8, 4 }, { 9, 5 }, { 8, 5 } });
    rasterizer.fill(target.image(), only_black, FillRule::NonZero, Antialiasing::On);
    EXPECT_NEAR(red(target.at(2, 2)), 128, 2);
    EXPECT_NEAR(red(target.at(8, 4)), 128, 2);
}

TEST(CoverageRasterizer, FillRulesDifferWhereOutlinesNest)
{
    for (auto rule : { FillRule::EvenOdd, FillRule::NonZero }) {
        Target target;
        CoverageRasterizer rasterizer;
        rasterizer.begin({ 0, 0, 16, 8 });
        polygon(rasterizer, { { 1, 0 }, { 9, 0 }, { 9, 8 }, { 1, 8 } });
        polygon(rasterizer, { { 3, 2 }, { 7, 2 }, { 7, 6 }, { 3, 6 } });
        rasterizer.fill(target.image(), only_black, rule, Antialiasing::On);
        EXPECT_EQ(target.at(1, 0), black);
        EXPECT_EQ(target.at(5, 4), rule == FillRule::EvenOdd ? white : black);
    }
}

TEST(CoverageRasterizer, WithoutAntialiasingPixelsAreAllOrNothing)
{
    Target target;
    CoverageRasterizer rasterizer;
    rasterizer.begin({ 0, 0, 16, 8 });
    polygon(rasterizer, { { 2.4, 1 }, { 6.6, 1 }, { 6.6, 3 }, { 2.4, 3 } });
    rasterizer.fill(target.image(), only_black, FillRule::NonZero, Antialiasing::Off);
    EXPECT_EQ(target.at(2, 2), black);   // 60 % covered
    EXPECT_EQ(target.at(6, 2), black);
    EXPECT_EQ(target.at(1, 2), white);
    EXPECT_EQ(target.at(7, 2), white);
}

TEST(CoverageRasterizer, EdgesLeftOfTheAreaStillCover)
{
    Target target;
    CoverageRasterizer rasterizer;
    rasterizer.begin({ 4, 0, 8, 8 });
    polygon(rasterizer, { { -20, 2 }, { 6, 2 }, { 6, 4 }, { -20, 4 } });
    rasterizer.fill(target.image(), only_black, FillRule::NonZero, Antialiasing::On);
    EXPECT_EQ(target.at(4, 2), black);
    EXPECT_EQ(target.at(5, 3), black);
    EXPECT_EQ(target.at(3, 2), white);   // outside the area: untouched
    EXPECT_EQ(target.at(6, 2), white);
}

TEST(CoverageRasterizer, FillsMeetingAlongAnEdgeShareItsPixelsWithoutASeam)
{
    constexpr std::uint32_t red_and_blue[] = { 0xFFFF0000, 0xFF0000FF };
    Target target;
    CoverageRasterizer rasterizer;
    rasterizer.begin({ 0, 0, 16, 8 }, 2);
    polygon(rasterizer, { { 1, 1 }, { 4.5, 1 }, { 4.5, 3 }, { 1, 3 } });
    for (auto const& [from, to] : { std::pair<PathPoint, PathPoint> { { 4.5, 1 }, { 8, 1 } }, { { 8, 1 }, { 8, 3 } },
                                    { { 8, 3 }, { 4.5, 3 } }, { { 4.5, 3 }, { 4.5, 1 } } })
        rasterizer.line(from, to, 1);
    // Overlapping: the second fill lies over the first.
    polygon(rasterizer, { { 1, 5 }, { 6, 5 }, { 6, 7 }, { 1, 7 } });
    for (auto const& [from, to] : { std::pair<PathPoint, PathPoint> { { 3, 5 }, { 8, 5 } }, { { 8, 5 }, { 8, 7 } },
                                    { { 8, 7 }, { 3, 7 } }, { { 3, 7 }, { 3, 5 } } })
        rasterizer.line(from, to, 1);
    rasterizer.fill(target.image(), red_and_blue, FillRule::NonZero, Antialiasing::On);
    std::uint32_t const seam = target.at(4, 2);
    EXPECT_EQ(seam >> 24, 255u);
    EXPECT_NEAR(int((seam >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(int(seam & 0xFF), 128, 2);
    EXPECT_EQ(int((seam >> 8) & 0xFF), 0);   // nothing of the white background
    EXPECT_EQ(target.at(2, 2), 0xFFFF0000u);
    EXPECT_EQ(target.at(6, 2), 0xFF0000FFu);
    EXPECT_EQ(target.at(4, 6), 0xFF0000FFu);
    EXPECT_EQ(target.at(2, 6), 0xFFFF0000u);
}

double signed_area(std::span<PathPoint const> polygon)
{
    double area = 0;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        area += (polygon[j].x - polygon[i].x) * (polygon[j].y + polygon[i].y);
    return area / 2;
}

struct Stroked {
    std::vector<std::vector<PathPoint>> polygons;
    double area { 0 };
};

Stroked stroke(std::vector<PathPoint> const& points, bool closed, StrokeStyle const& style)
{
    Stroked result;
    stroke_polyline(points, closed, style, [&](std::span<PathPoint const> polygon) {
        result.polygons.emplace_back(polygon.begin(), polygon.end());
        result.area += std::abs(signed_area(polygon));
    });
    return result;
}

StrokeStyle style(swf::CapStyle cap, swf::JoinStyle join = swf::JoinStyle::Round, double limit = 3)
{
    return { 1, cap, cap, join, limit, 0.01 };
}

TEST(Stroker, EveryPolygonIsWoundTheSameWay)
{
    auto const result = stroke({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 3 } }, false, style(swf::CapStyle::Round));
    ASSERT_GT(result.polygons.size(), 3u);
    for (auto const& polygon : result.polygons)
        EXPECT_LT(signed_area(polygon), 0);
}

struct CapCase {
    swf::CapStyle cap;
    double area;   // of a 10-long line, 2 wide
};

class StrokerCaps : public testing::TestWithParam<CapCase> { };

TEST_P(StrokerCaps, AddTheirShapeAtBothEnds)
{
    auto const result = stroke({ { 0, 0 }, { 10, 0 } }, false, style(GetParam().cap));
    double caps = 0;
    for (std::size_t i = 1; i < result.polygons.size(); ++i)
        caps += std::abs(signed_area(result.polygons[i]));
    EXPECT_NEAR(std::abs(signed_area(result.polygons[0])) + caps, GetParam().area, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Table, StrokerCaps,
                         testing::Values(CapCase { swf::CapStyle::None, 20 }, CapCase { swf::CapStyle::Square, 24 },
                                         CapCase { swf::CapStyle::Round, 20 + 2 * M_PI }));

// How far the stroke reaches around a corner (points of the pieces' far ends do not count).
double reach_around(PathPoint corner, Stroked const& result)
{
    double farthest = 0;
    for (auto const& polygon : result.polygons) {
        for (auto const& p : polygon) {
            double const distance = std::hypot(p.x - corner.x, p.y - corner.y);
            if (distance < 10)
                farthest = std::max(farthest, distance);
        }
    }
    return farthest;
}

TEST(Stroker, MitersAreCutOffAtTheirLimit)
{
    // A 30° corner: its full miter reaches 1 / sin(15°) ≈ 3.86 half widths from the corner.
    double const angle = M_PI / 6;
    std::vector<PathPoint> const points { { 0, 0 }, { 20, 0 }, { 20 - 20 * std::cos(angle), 20 * std::sin(angle) } };
    auto const loose = stroke(points, false, style(swf::CapStyle::None, swf::JoinStyle::Miter, 5));
    auto const tight = stroke(points, false, style(swf::CapStyle::None, swf::JoinStyle::Miter, 2));
    EXPECT_NEAR(reach_around({ 20, 0 }, loose), 1 / std::sin(angle / 2), 0.01);
    EXPECT_NEAR(reach_around({ 20, 0 }, tight), 2, 0.3);
    auto const bevel = stroke(points, false, style(swf::CapStyle::None, swf::JoinStyle::Bevel));
    EXPECT_NEAR(reach_around({ 20, 0 }, bevel), 1, 0.01);
}

TEST(Stroker, ClosedRunsHaveNoCapsAndADotIsItsCap)
{
    auto const closed = stroke({ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 0 } }, true, style(swf::CapStyle::Square, swf::JoinStyle::Bevel));
    EXPECT_EQ(closed.polygons.size(), 6u);   // three pieces, three joins
    // Round parts are polygons inside the true arc, within the tolerance.
    EXPECT_NEAR(stroke({ { 5, 5 } }, false, style(swf::CapStyle::Round)).area, M_PI, 0.05);
    EXPECT_NEAR(stroke({ { 5, 5 }, { 5, 5 } }, false, style(swf::CapStyle::Square)).area, 4, 0.01);
    EXPECT_TRUE(stroke({ { 5, 5 } }, false, style(swf::CapStyle::None)).polygons.empty());
}

TEST(Stroker, RunsWithoutDirectionsAreLeftOut)
{
    double const infinity = std::numeric_limits<double>::infinity();
    for (auto const join : { swf::JoinStyle::Round, swf::JoinStyle::Miter }) {
        EXPECT_TRUE(stroke({ { 0, 0 }, { infinity, 0 }, { 0, 10 } }, false, style(swf::CapStyle::Round, join)).polygons.empty());
        EXPECT_TRUE(stroke({ { -1e308, 0 }, { 1e308, 0 }, { 0, 10 } }, true, style(swf::CapStyle::Round, join)).polygons.empty());
    }
}

}
}
