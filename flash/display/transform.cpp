/*
 * Implements the geometry and colour helpers. invert solves the 2×2 part through its determinant
 * and carries the translation back. unite and transform_rect pass empty rectangles through, and
 * transform_rect rounds its floating result outward into clamped integer twips. concatenate folds
 * two colour transforms in 8.8 fixed point and saturates each field to 16 bits.
 */
#include "flash/display/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace flash::display {

std::optional<Matrix> invert(Matrix const& m)
{
    double determinant = m.a * m.d - m.b * m.c;
    // A NaN or infinite determinant is refused as well as zero, so the divisions below always get
    // a finite, nonzero divisor.
    if (determinant == 0 || !std::isfinite(determinant))
        return std::nullopt;
    Matrix inverse;
    inverse.a = m.d / determinant;
    inverse.b = -m.b / determinant;
    inverse.c = -m.c / determinant;
    inverse.d = m.a / determinant;
    // For the identity with tx = 100, inverse.tx = (0·ty − 1·100) / 1 = −100, which moves the
    // point back.
    inverse.tx = (m.c * m.ty - m.d * m.tx) / determinant;
    inverse.ty = (m.b * m.tx - m.a * m.ty) / determinant;
    return inverse;
}

Rect unite(Rect const& a, Rect const& b)
{
    // An empty operand adds nothing. Returning the other one as is also keeps it empty when both
    // are.
    if (is_empty(a))
        return b;
    if (is_empty(b))
        return a;
    return { std::min(a.x_min, b.x_min), std::max(a.x_max, b.x_max),
             std::min(a.y_min, b.y_min), std::max(a.y_max, b.y_max) };
}

namespace {

Twips clamp_twips(double value, bool round_down)
{
    // This is 1073741823 (integer division), so every result fits in int32 with room to spare.
    constexpr double limit = std::numeric_limits<std::int32_t>::max() / 2;
    // Minimum edges round down and maximum edges round up, so the box never shrinks below the
    // exact corners.
    double rounded = round_down ? std::floor(value) : std::ceil(value);
    // Overflowing values go to the limit of their sign. NaN fails `value < 0`, so it goes to
    // +limit.
    if (!std::isfinite(rounded))
        rounded = value < 0 ? -limit : limit;
    return Twips(static_cast<std::int32_t>(std::clamp(rounded, -limit, limit)));
}

}

Rect transform_rect(Matrix const& m, Rect const& r)
{
    if (is_empty(r))
        return r;
    // All four corners are mapped, because a rotation or skew can move any corner to an extreme of
    // the box.
    double const xs[] = { double(r.x_min.value), double(r.x_max.value) };
    double const ys[] = { double(r.y_min.value), double(r.y_max.value) };
    double x_min = std::numeric_limits<double>::infinity();
    double y_min = x_min;
    double x_max = -x_min;
    double y_max = -x_min;
    for (double x : xs) {
        for (double y : ys) {
            double mx = m.map_x(x, y);
            double my = m.map_y(x, y);
            x_min = std::min(x_min, mx);
            x_max = std::max(x_max, mx);
            y_min = std::min(y_min, my);
            y_max = std::max(y_max, my);
        }
    }
    return { clamp_twips(x_min, true), clamp_twips(x_max, false), clamp_twips(y_min, true), clamp_twips(y_max, false) };
}

bool contains(Rect const& r, double x, double y)
{
    // Edges are inclusive, so a point on the border counts as inside.
    return !is_empty(r) && x >= r.x_min.value && x <= r.x_max.value && y >= r.y_min.value && y <= r.y_max.value;
}

namespace {

std::int16_t clamp16(long value)
{
    return static_cast<std::int16_t>(std::clamp<long>(value, std::numeric_limits<std::int16_t>::min(),
                                                      std::numeric_limits<std::int16_t>::max()));
}

}

ColorTransform concatenate(ColorTransform const& outer, ColorTransform const& inner)
{
    // outer(inner(c)) = c·(im·om/256)/256 + ia·om/256 + oa
    auto mult = [](int o, int i) { return clamp16(long(o) * i / 256); };
    auto add = [](int o_mult, int i_add, int o_add) { return clamp16(long(i_add) * o_mult / 256 + o_add); };
    ColorTransform result;
    result.r_mult = mult(outer.r_mult, inner.r_mult);
    result.g_mult = mult(outer.g_mult, inner.g_mult);
    result.b_mult = mult(outer.b_mult, inner.b_mult);
    result.a_mult = mult(outer.a_mult, inner.a_mult);
    result.r_add = add(outer.r_mult, inner.r_add, outer.r_add);
    result.g_add = add(outer.g_mult, inner.g_add, outer.g_add);
    result.b_add = add(outer.b_mult, inner.b_add, outer.b_add);
    result.a_add = add(outer.a_mult, inner.a_add, outer.a_add);
    return result;
}

}
