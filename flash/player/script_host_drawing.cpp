// ScriptHost: the drawing API. Pixels become twips, alphas of 0..100 become 0..255, and the
// script's names of caps, joints, spreads and gradient kinds become the shape's own styles.

#include "flash/player/script_host.h"

#include "flash/display/limits.h"
#include "flash/player/script_units.h"

#include <algorithm>
#include <cmath>

namespace flash::player {

namespace {

// Gradient stops a fill takes; the rest are left out.
constexpr std::size_t max_gradient_stops = 15;

// Each pixel coordinate goes through twips, so a script's point lands in the same twip space as
// the drawing's edges.
Point point(avm1::Point const& pixels) { return { twips(pixels.x), twips(pixels.y) }; }

Rgba color(std::uint32_t rgb, double alpha_percent)
{
    double const alpha = std::isnan(alpha_percent) ? 0 : std::clamp(alpha_percent, 0.0, 100.0);
    return { static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
             static_cast<std::uint8_t>(std::lround(alpha * 255 / 100)) };
}

// The match is case-sensitive; any other name, an empty one included, gives round caps.
swf::CapStyle cap_style(std::string_view name)
{
    return name == "none" ? swf::CapStyle::None : name == "square" ? swf::CapStyle::Square : swf::CapStyle::Round;
}

// As with caps, any name but miter or bevel, in exact case, gives round joins.
swf::JoinStyle join_style(std::string_view name)
{
    return name == "miter" ? swf::JoinStyle::Miter : name == "bevel" ? swf::JoinStyle::Bevel : swf::JoinStyle::Round;
}

// A NaN thickness gives no style at all, and draw hands that empty value to the drawing as it is.
std::optional<swf::LineStyle> line_style(avm1::DrawLineStyle const& command)
{
    if (std::isnan(command.thickness))
        return std::nullopt;
    swf::LineStyle style;
    // 0 is a hairline; the thickest line is 255 pixels.
    style.width = static_cast<std::uint16_t>(std::lround(std::clamp(command.thickness, 0.0, 255.0) * twips_per_pixel));
    style.color = color(command.rgb, command.alpha);
    style.start_cap = style.end_cap = cap_style(command.caps);
    style.join = join_style(command.joints);
    // A NaN miter limit is not caught by the clamp and passes through unchanged.
    style.miter_limit = std::clamp(command.miter_limit, 1.0, 255.0);
    style.pixel_hinting = command.pixel_hinting;
    // The scale mode "normal", or any name not matched here, keeps scaling both ways; "vertical"
    // stops horizontal scaling, "horizontal" stops vertical scaling, and "none" stops both.
    style.no_h_scale = command.scale_mode == "none" || command.scale_mode == "vertical";
    style.no_v_scale = command.scale_mode == "none" || command.scale_mode == "horizontal";
    return style;
}

std::optional<swf::FillStyle> gradient_fill(avm1::DrawBeginGradientFill const& command)
{
    // Only "linear" and "radial" are known; any other type gives no fill, and draw then makes no
    // begin_fill call.
    bool const radial = command.type == "radial";
    if (!radial && command.type != "linear")
        return std::nullopt;
    swf::FillStyle fill;
    // The kind is chosen from the unclamped focal point, so only an exact 0 keeps a radial
    // gradient plain.
    fill.kind = radial && command.focal_point != 0 ? swf::FillKind::FocalGradient
        : radial                                   ? swf::FillKind::RadialGradient
                                                   : swf::FillKind::LinearGradient;
    auto& gradient = fill.gradient;
    // The script's matrix maps the gradient square to pixels; the shape's maps it to twips.
    auto const& m = command.matrix;
    // Only the translation changes unit from pixels to twips; a, b, c and d are carried over as
    // the script gave them.
    gradient.matrix = { m.a, m.b, m.c, m.d, m.tx * twips_per_pixel, m.ty * twips_per_pixel };
    // Any spread name but "reflect" or "repeat" pads.
    gradient.spread = command.spread_method == "reflect" ? swf::SpreadMode::Reflect
        : command.spread_method == "repeat"              ? swf::SpreadMode::Repeat
                                                         : swf::SpreadMode::Pad;
    gradient.interpolation = command.interpolation == "linearRGB" ? swf::InterpolationMode::LinearRgb : swf::InterpolationMode::Normal;
    gradient.focal_point = std::clamp(command.focal_point, -1.0, 1.0);
    // The stop count is the shortest of the three arrays, capped at 15: five colors, three alphas
    // and four ratios give three stops.
    std::size_t const stops = std::min({ command.colors.size(), command.alphas.size(), command.ratios.size(), max_gradient_stops });
    for (std::size_t i = 0; i < stops; ++i) {
        // A NaN ratio becomes 0, and the others are clamped to 0..255 and rounded, so 127.6
        // becomes 128.
        double const ratio = std::isnan(command.ratios[i]) ? 0 : std::clamp(command.ratios[i], 0.0, 255.0);
        gradient.records.push_back({ static_cast<std::uint8_t>(std::lround(ratio)), color(command.colors[i], command.alphas[i]) });
    }
    // An empty colors, alphas or ratios array leaves no stops, and then there is no fill.
    if (gradient.records.empty())
        return std::nullopt;
    return fill;
}

}

// Commands for a handle that does not resolve to a movie clip are dropped without a warning.
void ScriptHost::draw(avm1::ClipHandle handle, avm1::DrawCommand const& command)
{
    auto* target = clip(handle);
    if (!target)
        return;
    auto& drawing = target->drawing();
    // Any alternative not matched by the branches below ends the fill.
    std::visit([&](auto const& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, avm1::DrawClear>) {
            drawing.clear();
        } else if constexpr (std::is_same_v<C, avm1::DrawLineStyle>) {
            drawing.line_style(line_style(c));
        } else if constexpr (std::is_same_v<C, avm1::DrawBeginFill>) {
            // A solid fill needs only its color; a NaN alpha makes it fully transparent.
            swf::FillStyle fill;
            fill.color = color(c.rgb, c.alpha);
            drawing.begin_fill(fill);
        } else if constexpr (std::is_same_v<C, avm1::DrawBeginGradientFill>) {
            if (auto fill = gradient_fill(c))
                drawing.begin_fill(*fill);
        } else if constexpr (std::is_same_v<C, avm1::DrawMoveTo>) {
            drawing.move_to(point(c.to));
        } else if constexpr (std::is_same_v<C, avm1::DrawLineTo>) {
            drawing.line_to(point(c.to));
        } else if constexpr (std::is_same_v<C, avm1::DrawCurveTo>) {
            drawing.curve_to(point(c.control), point(c.anchor));
        } else {
            drawing.end_fill();
        }
    }, command);
    // The check runs after every command, but warn_once keeps a repeat of the same message from
    // warning again.
    if (drawing.full())
        warn_once("a script drew more than " + std::to_string(display::max_drawing_edges) + " edges into one clip; the rest was left out");
}

}
