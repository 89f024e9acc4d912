/*
 * Runs the filters and two blend modes over a rectangle of premultiplied pixels. Blur-based
 * filters copy one byte per pixel into a Plane and box-blur it in place. Shadows, glows and bevels
 * then turn the blurred alpha into an effect colour per pixel, and compose merges that colour with
 * the source according to placement, knockout and whether the source is hidden. Colour-matrix and
 * convolution filters unpremultiply each pixel, work on straight values and premultiply again.
 * filter_reach gives the margin the caller adds to the region before apply_filter.
 */
#include "flash/render/pixel_filters.h"

#include "flash/render/gradient_ramp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace flash::render {

namespace {

// These cap the box width and the number of passes. With boxes of at most 255 bytes, a line sum
// stays at most 65025.
constexpr int max_box = 255;
constexpr int max_passes = 15;

// Shift 24 reads alpha, 16 red, 8 green and 0 blue.
int channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }
int alpha_of(std::uint32_t pixel) { return pixel >> 24; }

std::uint32_t pack(int a, int r, int g, int b)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

int clamp_byte(double value) { return static_cast<int>(std::clamp(std::lround(value), 0L, 255L)); }

// A colour at an alpha (0..255) as a premultiplied pixel.
std::uint32_t premultiplied(Rgba color, int alpha)
{
    // Uses rounded division by 255 throughout. Example: alpha 128 with an opaque colour gives a =
    // 128, and red 200 becomes (200 * 128 + 127) / 255 = 100.
    int const a = (alpha * color.a + 127) / 255;
    return pack(a, (color.r * a + 127) / 255, (color.g * a + 127) / 255, (color.b * a + 127) / 255);
}

// The blur amount in target pixels, rounded and kept in 1..max_box; a box of 1 leaves the plane as
// it is. Example: blur 4.6 at scale 2 gives 9.
int box_size(double blur, double scale) { return std::clamp(static_cast<int>(std::lround(blur * scale)), 1, max_box); }
// Zero passes means no blurring at all.
int pass_count(int passes) { return std::clamp(passes, 0, max_passes); }

// One channel of a region, one byte per pixel.
struct Plane {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint8_t> values;

    Plane(int w, int h, std::uint8_t fill) : width(w), height(h), values(static_cast<std::size_t>(w) * h, fill) { }
    std::uint8_t& at(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
    // Outside the region a plane reads as `outside`.
    int get(int x, int y, int outside) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return outside;
        return values[static_cast<std::size_t>(y) * width + x];
    }
};

// A box average along one line; what lies beyond the line's ends reads as `outside`.
void blur_line(std::uint8_t* data, int count, std::ptrdiff_t step, int box, int outside, std::vector<std::uint8_t>& scratch)
{
    // The line is copied first because the running sum below reads samples to the left that the
    // loop has already overwritten.
    scratch.resize(count);
    for (int i = 0; i < count; ++i)
        scratch[i] = data[i * step];
    // An even box takes its extra sample on the right: box 4 averages i - 1 through i + 2.
    int const left = box / 2;
    int const right = box - 1 - left;
    auto sample = [&](int i) { return i < 0 || i >= count ? outside : scratch[i]; };
    int sum = 0;
    for (int i = -left; i <= right; ++i)
        sum += sample(i);
    // A sliding sum: each step writes the rounded mean, then adds the sample entering on the right
    // and drops the one leaving on the left, so each pixel costs two samples whatever the box
    // size.
    for (int i = 0; i < count; ++i) {
        data[i * step] = static_cast<std::uint8_t>((sum + box / 2) / box);
        sum += sample(i + right + 1) - sample(i - left);
    }
}

void box_blur(Plane& plane, int box_x, int box_y, int passes, int outside)
{
    std::vector<std::uint8_t> scratch;
    for (int pass = 0; pass < passes; ++pass) {
        if (box_x > 1) {
            for (int y = 0; y < plane.height; ++y)
                blur_line(&plane.at(0, y), plane.width, 1, box_x, outside, scratch);
        }
        if (box_y > 1) {
            // Columns are walked in place with a step of one row, since a plane's rows are exactly
            // width bytes apart.
            for (int x = 0; x < plane.width; ++x)
                blur_line(&plane.at(x, 0), plane.height, plane.width, box_y, outside, scratch);
        }
    }
}

Plane alpha_plane(PixelImage image, PixelRect region, bool inverted)
{
    // Inner effects use inverted alpha, so what is blurred and later shown is the space around the
    // object spreading inward.
    Plane plane(region.width, region.height, 0);
    for (int y = 0; y < region.height; ++y) {
        std::uint32_t const* row = image.row(region.y + y) + region.x;
        for (int x = 0; x < region.width; ++x)
            plane.at(x, y) = static_cast<std::uint8_t>(inverted ? 255 - alpha_of(row[x]) : alpha_of(row[x]));
    }
    return plane;
}

enum class Placement { Outer, Inner, Full };

struct Composite {
    Placement placement { Placement::Outer };
    bool knockout { false };
    bool hide_object { false };
};

// Puts an effect (one premultiplied pixel per region pixel) together with the source.
void compose(PixelImage image, PixelRect region, std::vector<std::uint32_t> const& effect, Composite how)
{
    for (int y = 0; y < region.height; ++y) {
        std::uint32_t* row = image.row(region.y + y) + region.x;
        for (int x = 0; x < region.width; ++x) {
            std::uint32_t const source = row[x];
            std::uint32_t const fx = effect[static_cast<std::size_t>(y) * region.width + x];
            int const sa = alpha_of(source);
            int const ea = alpha_of(fx);
            int result[4];
            // c 0 is alpha and 1..3 are red, green and blue, so every channel, alpha included,
            // uses the same formula.
            for (int c = 0; c < 4; ++c) {
                int const shift = 24 - 8 * c;
                int const s = channel(source, shift);
                int const e = channel(fx, shift);
                int value = 0;
                switch (how.placement) {
                case Placement::Outer:
                    // Outside the object: the effect shows where the source does not.
                    value = how.hide_object ? e : how.knockout ? e * (255 - sa) / 255 : s + e * (255 - sa) / 255;
                    break;
                case Placement::Inner:
                    // Inner keeps the effect only where the source has alpha. Unless knocked out
                    // or hidden, the source shows through in proportion to the effect's remaining
                    // transparency.
                    value = how.knockout || how.hide_object ? e * sa / 255 : e * sa / 255 + s * (255 - ea) / 255;
                    break;
                case Placement::Full:
                    // Full, used for bevels on top, puts the effect everywhere, laid over the
                    // source unless the source is knocked out or hidden.
                    value = how.knockout || how.hide_object ? e : e + s * (255 - ea) / 255;
                    break;
                }
                // Sums of two terms can pass 255.
                result[c] = std::min(value, 255);
            }
            // Premultiplied colours never exceed their alpha.
            row[x] = pack(result[0], std::min(result[1], result[0]), std::min(result[2], result[0]), std::min(result[3], result[0]));
        }
    }
}

struct Offset {
    int dx;
    int dy;
};

// The angle is in radians, as std::cos and std::sin take it. Example: angle 0, distance 4 and
// scale 1.5 give dx 6, dy 0.
Offset offset_of(double angle, double distance, double scale)
{
    return { static_cast<int>(std::lround(std::cos(angle) * distance * scale)),
             static_cast<int>(std::lround(std::sin(angle) * distance * scale)) };
}

// Drop shadow, glow and gradient glow: the blurred alpha, moved by an offset and strengthened,
// coloured by `color_at(strength-scaled alpha)`.
template<typename ColorAt>
void apply_shadow(PixelImage image, PixelRect region, double blur_x, double blur_y, int passes, double scale,
                  Offset offset, double strength, bool inner, bool knockout, bool hide_object, ColorAt&& color_at)
{
    Plane plane = alpha_plane(image, region, inner);
    // Beyond the region the source counts as transparent, which the inverted plane stores as 255.
    int const outside = inner ? 255 : 0;
    box_blur(plane, box_size(blur_x, scale), box_size(blur_y, scale), pass_count(passes), outside);
    std::vector<std::uint32_t> effect(static_cast<std::size_t>(region.width) * region.height);
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) {
            // Reading at the pixel minus the offset moves the shadow by plus the offset. Strength
            // then scales and clamps the value: blurred alpha 100 gives 200 at strength 2 and 255
            // at strength 3.
            int const value = clamp_byte(plane.get(x - offset.dx, y - offset.dy, outside) * strength);
            effect[static_cast<std::size_t>(y) * region.width + x] = color_at(value);
        }
    }
    compose(image, region, effect, { inner ? Placement::Inner : Placement::Outer, knockout, hide_object });
}

// Bevel and gradient bevel: highlight where the blurred alpha falls towards the light, shadow
// where it falls away from it. color_at gets (highlight, shadow), each 0..255.
template<typename ColorAt>
void apply_bevel(PixelImage image, PixelRect region, double blur_x, double blur_y, int passes, double scale,
                 double angle, double distance, double strength, bool inner, bool on_top, bool knockout,
                 bool hide_object, ColorAt&& color_at)
{
    Plane plane = alpha_plane(image, region, false);
    box_blur(plane, box_size(blur_x, scale), box_size(blur_y, scale), pass_count(passes), 0);
    // The two samples sit half the distance either way from the pixel, so they are the full
    // distance apart along the light's angle.
    Offset const half = offset_of(angle, distance / 2, scale);
    std::vector<std::uint32_t> effect(static_cast<std::size_t>(region.width) * region.height);
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) {
            int const toward = plane.get(x + half.dx, y + half.dy, 0);
            int const away = plane.get(x - half.dx, y - half.dy, 0);
            // One of the two differences is negative and clamps to 0, so at most one of highlight
            // and shadow is non-zero.
            int const highlight = clamp_byte((toward - away) * strength);
            int const shadow = clamp_byte((away - toward) * strength);
            effect[static_cast<std::size_t>(y) * region.width + x] = color_at(highlight, shadow);
        }
    }
    // on_top wins over inner.
    Placement const placement = on_top ? Placement::Full : inner ? Placement::Inner : Placement::Outer;
    compose(image, region, effect, { placement, knockout, hide_object });
}

void apply_blur(PixelImage image, PixelRect region, swf::BlurFilter const& blur, double scale)
{
    int const box_x = box_size(blur.blur_x, scale);
    int const box_y = box_size(blur.blur_y, scale);
    int const passes = pass_count(blur.passes);
    // Each byte, from blue at shift 0 through alpha at 24, is blurred as its own plane with
    // transparent beyond the region, then written back into just that byte.
    for (int shift = 0; shift < 32; shift += 8) {
        Plane plane(region.width, region.height, 0);
        for (int y = 0; y < region.height; ++y) {
            std::uint32_t const* row = image.row(region.y + y) + region.x;
            for (int x = 0; x < region.width; ++x)
                plane.at(x, y) = static_cast<std::uint8_t>(channel(row[x], shift));
        }
        box_blur(plane, box_x, box_y, passes, 0);
        for (int y = 0; y < region.height; ++y) {
            std::uint32_t* row = image.row(region.y + y) + region.x;
            for (int x = 0; x < region.width; ++x)
                row[x] = (row[x] & ~(0xFFu << shift)) | (std::uint32_t(plane.at(x, y)) << shift);
        }
    }
}

struct Straight {
    double r, g, b, a;
};

Straight unpremultiply(std::uint32_t pixel)
{
    double const a = alpha_of(pixel);
    // Fully transparent pixels carry no colour, and returning zero avoids dividing by zero.
    if (a == 0)
        return { 0, 0, 0, 0 };
    return { channel(pixel, 16) * 255.0 / a, channel(pixel, 8) * 255.0 / a, channel(pixel, 0) * 255.0 / a, a };
}

std::uint32_t premultiply(double r, double g, double b, double a)
{
    // Alpha is rounded and clamped first, then each colour is clamped to 0..255 and scaled by it,
    // so a colour never exceeds its alpha.
    int const alpha = clamp_byte(a);
    return pack(alpha, clamp_byte(std::clamp(r, 0.0, 255.0) * alpha / 255), clamp_byte(std::clamp(g, 0.0, 255.0) * alpha / 255),
                clamp_byte(std::clamp(b, 0.0, 255.0) * alpha / 255));
}

void apply_color_matrix(PixelImage image, PixelRect region, swf::ColorMatrixFilter const& filter)
{
    auto const& m = filter.matrix;
    for (int y = 0; y < region.height; ++y) {
        std::uint32_t* row = image.row(region.y + y) + region.x;
        for (int x = 0; x < region.width; ++x) {
            Straight const p = unpremultiply(row[x]);
            double out[4];
            // The matrix has 4 rows of 5 values. The rows give output red, green, blue and alpha
            // from input red, green, blue and alpha plus an offset, all on straight 0..255 values.
            for (int i = 0; i < 4; ++i)
                out[i] = m[i * 5] * p.r + m[i * 5 + 1] * p.g + m[i * 5 + 2] * p.b + m[i * 5 + 3] * p.a + m[i * 5 + 4];
            row[x] = premultiply(out[0], out[1], out[2], out[3]);
        }
    }
}

void apply_convolution(PixelImage image, PixelRect region, swf::ConvolutionFilter const& filter)
{
    int const columns = filter.matrix_x;
    int const rows = filter.matrix_y;
    // A matrix with no cells, or with fewer weights than columns × rows, leaves the pixels
    // unchanged.
    if (columns <= 0 || rows <= 0 || filter.matrix.size() < static_cast<std::size_t>(columns) * rows)
        return;
    // A divisor of 0 acts as 1.
    double const divisor = filter.divisor != 0 ? filter.divisor : 1;
    // Filtering reads from this copy because results are written into the image while later pixels
    // still need their old neighbours.
    std::vector<std::uint32_t> source(static_cast<std::size_t>(region.width) * region.height);
    for (int y = 0; y < region.height; ++y)
        std::copy_n(image.row(region.y + y) + region.x, region.width, source.begin() + static_cast<std::ptrdiff_t>(y) * region.width);
    Straight const fallback { double(filter.default_color.r), double(filter.default_color.g), double(filter.default_color.b),
                              double(filter.default_color.a) };
    auto sample = [&](int x, int y) {
        // Outside the region, clamp uses the nearest edge pixel; otherwise the filter's default
        // colour is used as straight values.
        if (x < 0 || y < 0 || x >= region.width || y >= region.height) {
            if (!filter.clamp)
                return fallback;
            x = std::clamp(x, 0, region.width - 1);
            y = std::clamp(y, 0, region.height - 1);
        }
        return unpremultiply(source[static_cast<std::size_t>(y) * region.width + x]);
    };
    for (int y = 0; y < region.height; ++y) {
        std::uint32_t* row = image.row(region.y + y) + region.x;
        for (int x = 0; x < region.width; ++x) {
            double sum[4] = { 0, 0, 0, 0 };
            for (int j = 0; j < rows; ++j) {
                for (int i = 0; i < columns; ++i) {
                    double const weight = filter.matrix[static_cast<std::size_t>(j) * columns + i];
                    // The kernel is centred by integer halving: a 3-column matrix spans x - 1..x +
                    // 1, and a 4-column one spans x - 2..x + 1.
                    Straight const p = sample(x + i - columns / 2, y + j - rows / 2);
                    sum[0] += weight * p.r;
                    sum[1] += weight * p.g;
                    sum[2] += weight * p.b;
                    sum[3] += weight * p.a;
                }
            }
            // preserve_alpha keeps the pixel's own alpha, and bias is added after division on
            // every channel.
            double const alpha = filter.preserve_alpha ? unpremultiply(row[x]).a : sum[3] / divisor + filter.bias;
            row[x] = premultiply(sum[0] / divisor + filter.bias, sum[1] / divisor + filter.bias, sum[2] / divisor + filter.bias, alpha);
        }
    }
}

GradientRamp filter_ramp(swf::GradientGlowFilter const& filter)
{
    std::vector<swf::GradientRecord> records;
    // Colours and ratios are paired up to the length of the shorter list. The ramp uses plain RGB
    // and no colour transform.
    for (std::size_t i = 0; i < filter.colors.size() && i < filter.ratios.size(); ++i)
        records.push_back({ filter.ratios[i], filter.colors[i] });
    return build_gradient_ramp(records, swf::InterpolationMode::Normal, ColorTransform {});
}

int blur_reach(double blur_x, double blur_y, int passes, double scale)
{
    // Half the larger box plus one, per pass. Example: blur 9 and 5 at scale 1 with 2 passes gives
    // (4 + 1) × 2 = 10 pixels.
    return (std::max(box_size(blur_x, scale), box_size(blur_y, scale)) / 2 + 1) * pass_count(passes);
}

int distance_reach(double distance, double scale) { return static_cast<int>(std::ceil(std::abs(distance) * scale)); }

}

int filter_reach(swf::Filter const& filter, double scale)
{
    return std::visit(
        [&](auto const& f) -> int {
            using F = std::decay_t<decltype(f)>;
            // Blur and glow spread but do not move. Convolution reaches half the larger matrix
            // side, unscaled, and the colour matrix stays in place. Every other alternative also
            // shifts by its distance, so it must have blur, passes and distance members.
            if constexpr (std::is_same_v<F, swf::BlurFilter>)
                return blur_reach(f.blur_x, f.blur_y, f.passes, scale);
            else if constexpr (std::is_same_v<F, swf::GlowFilter>)
                return blur_reach(f.blur_x, f.blur_y, f.passes, scale);
            else if constexpr (std::is_same_v<F, swf::ConvolutionFilter>)
                return std::max(f.matrix_x, f.matrix_y) / 2;
            else if constexpr (std::is_same_v<F, swf::ColorMatrixFilter>)
                return 0;
            else
                return blur_reach(f.blur_x, f.blur_y, f.passes, scale) + distance_reach(f.distance, scale);
        },
        filter);
}

void apply_filter(swf::Filter const& filter, PixelImage image, PixelRect region, double scale)
{
    if (region.empty())
        return;
    if (auto const* blur = std::get_if<swf::BlurFilter>(&filter)) {
        apply_blur(image, region, *blur, scale);
    } else if (auto const* shadow = std::get_if<swf::DropShadowFilter>(&filter)) {
        // With composite_source off, the object itself is hidden and only the effect is left.
        apply_shadow(image, region, shadow->blur_x, shadow->blur_y, shadow->passes, scale,
                     offset_of(shadow->angle, shadow->distance, scale), shadow->strength, shadow->inner, shadow->knockout,
                     !shadow->composite_source, [&](int value) { return premultiplied(shadow->color, value); });
    } else if (auto const* glow = std::get_if<swf::GlowFilter>(&filter)) {
        apply_shadow(image, region, glow->blur_x, glow->blur_y, glow->passes, scale, { 0, 0 }, glow->strength, glow->inner,
                     glow->knockout, !glow->composite_source, [&](int value) { return premultiplied(glow->color, value); });
    } else if (auto const* bevel = std::get_if<swf::BevelFilter>(&filter)) {
        apply_bevel(image, region, bevel->blur_x, bevel->blur_y, bevel->passes, scale, bevel->angle, bevel->distance,
                    bevel->strength, bevel->inner, bevel->on_top, bevel->knockout, !bevel->composite_source,
                    [&](int highlight, int shadow) {
                        // Uses the highlight colour where highlight is non-zero, otherwise the
                        // shadow colour, possibly at strength 0.
                        return highlight ? premultiplied(bevel->highlight_color, highlight) : premultiplied(bevel->shadow_color, shadow);
                    });
    } else if (auto const* gradient = std::get_if<swf::GradientGlowFilter>(&filter)) {
        GradientRamp const ramp = filter_ramp(*gradient);
        if (gradient->bevel) {
            apply_bevel(image, region, gradient->blur_x, gradient->blur_y, gradient->passes, scale, gradient->angle,
                        gradient->distance, gradient->strength, gradient->inner, gradient->on_top, gradient->knockout,
                        !gradient->composite_source,
                        [&](int highlight, int shadow) { return premultiplied(ramp[std::clamp(128 + (highlight - shadow) / 2, 0, 255)], 255); });
        } else {
            // The strength-scaled alpha is itself the ramp index, so wherever it is 0 the ramp's
            // first entry is used.
            apply_shadow(image, region, gradient->blur_x, gradient->blur_y, gradient->passes, scale,
                         offset_of(gradient->angle, gradient->distance, scale), gradient->strength, gradient->inner,
                         gradient->knockout, !gradient->composite_source, [&](int value) { return premultiplied(ramp[value], 255); });
        }
    } else if (auto const* matrix = std::get_if<swf::ColorMatrixFilter>(&filter)) {
        apply_color_matrix(image, region, *matrix);
    } else if (auto const* convolution = std::get_if<swf::ConvolutionFilter>(&filter)) {
        apply_convolution(image, region, *convolution);
    }
}

void blend_subtract(PixelImage destination, PixelImage layer, PixelRect region)
{
    for (int y = region.y; y < region.y + region.height; ++y) {
        std::uint32_t* d = destination.row(y);
        std::uint32_t const* s = layer.row(y);
        for (int x = region.x; x < region.x + region.width; ++x) {
            // Pixels where the layer is all zero bytes are left as they are.
            if (!s[x])
                continue;
            int const da = alpha_of(d[x]);
            int const sa = alpha_of(s[x]);
            // Alpha is the union of both coverages: 128 and 128 give 128 + 128 - 64 = 192. Colours
            // are subtracted on premultiplied values.
            int const a = da + sa - da * sa / 255;
            d[x] = pack(a, std::max(channel(d[x], 16) - channel(s[x], 16), 0), std::max(channel(d[x], 8) - channel(s[x], 8), 0),
                        std::max(channel(d[x], 0) - channel(s[x], 0), 0));
        }
    }
}

void blend_invert(PixelImage destination, PixelImage layer, PixelRect region)
{
    for (int y = region.y; y < region.y + region.height; ++y) {
        std::uint32_t* d = destination.row(y);
        std::uint32_t const* s = layer.row(y);
        for (int x = region.x; x < region.x + region.width; ++x) {
            int const sa = alpha_of(s[x]);
            if (!sa)
                continue;
            int const da = alpha_of(d[x]);
            // Mixes the pixel's colour with its inverse within its own alpha (da - c), weighted by
            // the layer's alpha. At sa 255, a red of 50 under alpha 255 becomes 205. The
            // destination alpha is kept.
            auto invert = [&](int c) { return (c * (255 - sa) + (da - c) * sa) / 255; };
            d[x] = pack(da, invert(channel(d[x], 16)), invert(channel(d[x], 8)), invert(channel(d[x], 0)));
        }
    }
}

}
