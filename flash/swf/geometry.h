#pragma once
// Units and small value types shared by every engine module: twips, points, rectangles,
// affine matrices, colours and colour transforms.

#include <algorithm>
#include <cstdint>

namespace flash {

// A twentieth of a pixel, the SWF unit of length.
struct Twips {
    std::int32_t value { 0 };

    constexpr Twips() = default;
    constexpr explicit Twips(std::int32_t twips) : value(twips) { }
    static constexpr Twips from_pixels(double pixels) { return Twips(static_cast<std::int32_t>(pixels * 20.0 + (pixels < 0 ? -0.5 : 0.5))); }
    constexpr double pixels() const { return value / 20.0; }

    friend constexpr Twips operator+(Twips a, Twips b) { return Twips(a.value + b.value); }
    friend constexpr Twips operator-(Twips a, Twips b) { return Twips(a.value - b.value); }
    friend constexpr Twips operator-(Twips a) { return Twips(-a.value); }
    constexpr Twips& operator+=(Twips other) { value += other.value; return *this; }
    friend constexpr auto operator<=>(Twips, Twips) = default;
};

struct Point {
    Twips x;
    Twips y;
    friend constexpr bool operator==(Point, Point) = default;
};

// SWF RECT: the edges, in twips. An empty rectangle has x_min > x_max or y_min > y_max.
struct Rect {
    Twips x_min;
    Twips x_max;
    Twips y_min;
    Twips y_max;

    constexpr Twips width() const { return x_max - x_min; }
    constexpr Twips height() const { return y_max - y_min; }
    friend constexpr bool operator==(Rect, Rect) = default;
};

// An affine transform. Points map as x' = a·x + c·y + tx, y' = b·x + d·y + ty, with lengths in
// twips. In a SWF MATRIX record a = ScaleX, b = RotateSkew0, c = RotateSkew1, d = ScaleY (16.16 fixed)
// and tx, ty are whole twips; values read from a file are exact in double.
struct Matrix {
    double a { 1 };
    double b { 0 };
    double c { 0 };
    double d { 1 };
    double tx { 0 };
    double ty { 0 };

    static constexpr Matrix translate(double x_twips, double y_twips) { return { 1, 0, 0, 1, x_twips, y_twips }; }
    static constexpr Matrix scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }

    // (this * other) applies other first, then this.
    constexpr Matrix operator*(Matrix const& o) const
    {
        return { a * o.a + c * o.b, b * o.a + d * o.b,
                 a * o.c + c * o.d, b * o.c + d * o.d,
                 a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty };
    }
    constexpr double map_x(double x, double y) const { return a * x + c * y + tx; }
    constexpr double map_y(double x, double y) const { return b * x + d * y + ty; }
    friend constexpr bool operator==(Matrix const&, Matrix const&) = default;
};

// 8-bit straight (not premultiplied) colour. RGB records read with a = 255.
struct Rgba {
    std::uint8_t r { 0 };
    std::uint8_t g { 0 };
    std::uint8_t b { 0 };
    std::uint8_t a { 255 };
    friend constexpr bool operator==(Rgba, Rgba) = default;
};

// SWF CXFORM / CXFORMWITHALPHA: channel' = channel · mult / 256 + add, clamped to 0..255.
// Multipliers are 8.8 fixed point (256 = 1.0); a CXFORM without alpha leaves a_mult 256, a_add 0.
struct ColorTransform {
    std::int16_t r_mult { 256 };
    std::int16_t g_mult { 256 };
    std::int16_t b_mult { 256 };
    std::int16_t a_mult { 256 };
    std::int16_t r_add { 0 };
    std::int16_t g_add { 0 };
    std::int16_t b_add { 0 };
    std::int16_t a_add { 0 };

    constexpr bool is_identity() const
    {
        return r_mult == 256 && g_mult == 256 && b_mult == 256 && a_mult == 256
            && r_add == 0 && g_add == 0 && b_add == 0 && a_add == 0;
    }
    constexpr Rgba apply(Rgba c) const
    {
        auto channel = [](int value, int mult, int add) {
            return static_cast<std::uint8_t>(std::clamp(value * mult / 256 + add, 0, 255));
        };
        return { channel(c.r, r_mult, r_add), channel(c.g, g_mult, g_add),
                 channel(c.b, b_mult, b_add), channel(c.a, a_mult, a_add) };
    }
    friend constexpr bool operator==(ColorTransform, ColorTransform) = default;
};

}
