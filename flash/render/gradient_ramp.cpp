/*
 * Fills a 256-entry colour table from a gradient's records. Each record's colour goes through the
 * colour transform and becomes a stop at its ratio, then every index takes a linear blend of the
 * stops on either side of it. In linear RGB mode the red, green and blue values are converted to
 * linear light before blending and back afterwards. Alpha always blends unconverted.
 */
#include "flash/render/gradient_ramp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace flash::render {

namespace {

struct Stop {
    int position;
    double channels[4];   // r, g, b in the interpolation's space (0..1), a (0..1)
};

// The standard sRGB transfer curve and its inverse, on values 0..1.
double to_linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double to_srgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// Rounds and clamps to 0..255, so a value a hair past 1.0 after pow still gives 255.
std::uint8_t to_byte(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value * 255), 0L, 255L)); }

}

GradientRamp build_gradient_ramp(std::span<swf::GradientRecord const> records, swf::InterpolationMode mode, ColorTransform const& transform)
{
    GradientRamp ramp;
    if (records.empty()) {
        ramp.fill(Rgba { 0, 0, 0, 0 });
        return ramp;
    }
    bool const linear = mode == swf::InterpolationMode::LinearRgb;
    std::vector<Stop> stops;
    int previous_position = 0;
    for (auto const& record : records) {
        Rgba const color = transform.apply(record.color);
        Stop stop;
        // Stops out of order are held at the position of the one before.
        stop.position = std::max<int>(record.ratio, previous_position);
        previous_position = stop.position;
        double const rgb[3] = { color.r / 255.0, color.g / 255.0, color.b / 255.0 };
        for (int i = 0; i < 3; ++i)
            stop.channels[i] = linear ? to_linear(rgb[i]) : rgb[i];
        stop.channels[3] = color.a / 255.0;
        stops.push_back(stop);
    }

    std::size_t next = 0;
    for (int position = 0; position < 256; ++position) {
        while (next < stops.size() && stops[next].position < position)
            ++next;
        double channels[4];
        if (next == 0 || next == stops.size()) {
            Stop const& edge = next == 0 ? stops.front() : stops.back();
            std::copy(edge.channels, edge.channels + 4, channels);
        } else {
            Stop const& a = stops[next - 1];
            Stop const& b = stops[next];
            // Stop a lies before position and b at or after it, so the divisor is never zero, even
            // for repeated ratios. Example: stops at 0 and 200 with position 50 give t 0.25.
            double const t = double(position - a.position) / (b.position - a.position);
            for (int i = 0; i < 4; ++i)
                channels[i] = a.channels[i] + (b.channels[i] - a.channels[i]) * t;
        }
        for (int i = 0; i < 3 && linear; ++i)
            channels[i] = to_srgb(channels[i]);
        ramp[position] = { to_byte(channels[0]), to_byte(channels[1]), to_byte(channels[2]), to_byte(channels[3]) };
    }
    return ramp;
}

}
