/*
 * Turns fuzz bytes into the numbers, transforms, colours and small bitmaps that the render targets
 * use. Each function reads its values from the provider in a fixed order.
 */
#include "fuzz/fuzz_values.h"

#include <algorithm>
#include <array>
#include <limits>

namespace flash::fuzz {

double any_double(FuzzedDataProvider& provider)
{
    // Case 0 (one in eight) gives any double at all. Case 1 (one in eight) gives a special value.
    // Cases 2 and 3 (one in four) give a whole int32. Cases 4 to 7 (half) give 16.16 fixed point.
    switch (provider.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return provider.ConsumeFloatingPoint<double>();
    case 1: {
        constexpr std::array special { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(), 0.0, -0.0, 1e300, -1e300,
                                       std::numeric_limits<double>::denorm_min() };
        return special[provider.ConsumeIntegralInRange<std::size_t>(0, special.size() - 1)];
    }
    case 2:
    case 3:
        return provider.ConsumeIntegral<std::int32_t>();
    default:
        // For example, 98304 / 65536 gives 1.5.
        return provider.ConsumeIntegral<std::int32_t>() / 65536.0;
    }
}

Matrix any_matrix(FuzzedDataProvider& provider)
{
    // Half of all matrices are plain whole-number translations within ±2000, which keeps many
    // draws on the stage.
    if (provider.ConsumeBool())
        return Matrix::translate(provider.ConsumeIntegralInRange(-2000, 2000), provider.ConsumeIntegralInRange(-2000, 2000));
    Matrix matrix;
    matrix.a = any_double(provider);
    matrix.b = any_double(provider);
    matrix.c = any_double(provider);
    matrix.d = any_double(provider);
    matrix.tx = any_double(provider);
    matrix.ty = any_double(provider);
    return matrix;
}

ColorTransform any_color_transform(FuzzedDataProvider& provider)
{
    // Half of all colour transforms are the default-constructed ColorTransform.
    if (provider.ConsumeBool())
        return {};
    ColorTransform transform;
    for (auto* field : { &transform.r_mult, &transform.g_mult, &transform.b_mult, &transform.a_mult, &transform.r_add,
                         &transform.g_add, &transform.b_add, &transform.a_add })
        *field = provider.ConsumeIntegral<std::int16_t>();
    return transform;
}

Rgba any_color(FuzzedDataProvider& provider)
{
    return { provider.ConsumeIntegral<std::uint8_t>(), provider.ConsumeIntegral<std::uint8_t>(),
             provider.ConsumeIntegral<std::uint8_t>(), provider.ConsumeIntegral<std::uint8_t>() };
}

std::shared_ptr<render::Bitmap const> small_bitmap(FuzzedDataProvider& provider)
{
    int const width = provider.ConsumeIntegralInRange(1, 16);
    int const height = provider.ConsumeIntegralInRange(1, 16);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (auto& pixel : pixels) {
        auto const color = any_color(provider);
        std::uint32_t const a = color.a;
        // Each channel is clamped to alpha so that no channel exceeds it. For example, r = 200
        // with a = 100 is stored as 100.
        pixel = a << 24 | std::uint32_t(std::min(color.r, color.a)) << 16 | std::uint32_t(std::min(color.g, color.a)) << 8
              | std::min(color.b, color.a);
    }
    return std::make_shared<render::Bitmap const>(width, height, std::move(pixels));
}

}
