#include "flash/render/gradient_ramp.h"

#include <gtest/gtest.h>

namespace flash::render {
namespace {

using swf::GradientRecord;
using swf::InterpolationMode;

constexpr Rgba red { 255, 0, 0, 255 };
constexpr Rgba blue { 0, 0, 255, 255 };

GradientRamp ramp(std::vector<GradientRecord> const& records, InterpolationMode mode = InterpolationMode::Normal, ColorTransform cx = {})
{
    return build_gradient_ramp(records, mode, cx);
}

struct RampCase {
    char const* name;
    std::vector<GradientRecord> records;
    InterpolationMode mode;
    ColorTransform transform;
    int position;
    Rgba expected;
};

class GradientRampEntries : public testing::TestWithParam<RampCase> { };

TEST_P(GradientRampEntries, Holds)
{
    auto const& c = GetParam();
    EXPECT_EQ(ramp(c.records, c.mode, c.transform)[c.position], c.expected);
}

ColorTransform no_red()
{
    ColorTransform cx;
    cx.r_mult = 0;
    cx.g_add = 10;
    return cx;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GradientRampEntries,
    testing::Values(RampCase { "first_stop", { { 0, red }, { 255, blue } }, InterpolationMode::Normal, {}, 0, red },
                    RampCase { "last_stop", { { 0, red }, { 255, blue } }, InterpolationMode::Normal, {}, 255, blue },
                    RampCase { "middle", { { 0, red }, { 255, blue } }, InterpolationMode::Normal, {}, 51, { 204, 0, 51, 255 } },
                    RampCase { "before_first_stop", { { 64, red }, { 192, blue } }, InterpolationMode::Normal, {}, 10, red },
                    RampCase { "after_last_stop", { { 64, red }, { 192, blue } }, InterpolationMode::Normal, {}, 250, blue },
                    RampCase { "between_inner_stops", { { 64, red }, { 192, blue } }, InterpolationMode::Normal, {}, 128, { 128, 0, 128, 255 } },
                    RampCase { "single_stop", { { 100, blue } }, InterpolationMode::Normal, {}, 3, blue },
                    RampCase { "out_of_order_held", { { 200, red }, { 100, blue } }, InterpolationMode::Normal, {}, 200, red },
                    RampCase { "out_of_order_after", { { 200, red }, { 100, blue } }, InterpolationMode::Normal, {}, 201, blue },
                    RampCase { "alpha", { { 0, { 0, 0, 0, 0 } }, { 255, { 0, 0, 0, 255 } } }, InterpolationMode::Normal, {}, 51, { 0, 0, 0, 51 } },
                    // Halfway in linear light between black and white is sRGB 188, not 128.
                    RampCase { "linear_rgb", { { 0, { 0, 0, 0, 255 } }, { 254, { 255, 255, 255, 255 } } }, InterpolationMode::LinearRgb, {}, 127,
                               { 188, 188, 188, 255 } },
                    RampCase { "colour_transform", { { 0, red }, { 255, blue } }, InterpolationMode::Normal, no_red(), 0, { 0, 10, 0, 255 } }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(GradientRamp, NoStopsIsTransparent)
{
    for (Rgba const entry : ramp({}))
        EXPECT_EQ(entry, (Rgba { 0, 0, 0, 0 }));
}

}
}
