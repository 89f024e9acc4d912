/*
 * A Canvas that turns each call into one text line in calls, so a test can compare a drawn frame
 * as a list of strings. Numbers go through %g, matrices through where, which shows only the
 * translation and x scale, and colour transforms through alpha, which shows only the alpha
 * multiplier. Masks, layers and the begin/end pair are recorded by name alone, so their nesting
 * shows only in the order of the lines.
 */
#include "recording_canvas.h"

#include <cstdio>

namespace flash::display::test {

namespace {

std::string number(double value)
{
    char buffer[32];
    // %g drops trailing zeros, so 20 prints "20" and 0.5 prints "0.5"; it keeps six significant
    // digits, so values of a million or more switch to exponent form.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string alpha(ColorTransform const& color)
{
    // 256 is the unchanged multiplier and prints nothing; 128 gives " alpha 128".
    return color.a_mult == 256 ? "" : " alpha " + number(color.a_mult);
}

}

std::string where(Matrix const& m)
{
    std::string text = "at " + number(m.tx) + "," + number(m.ty);
    // Only a is read from the linear part, so rotation, skew or a y-only scale leave no trace;
    // Matrix{2,0,0,2,1000,0} prints "at 1000,0 x2".
    if (m.a != 1)
        text += " x" + number(m.a);
    return text;
}

void RecordingCanvas::begin(Rgba background, render::StageView const&, render::Quality)
{
    calls.push_back("begin " + number(background.r) + "," + number(background.g) + "," + number(background.b));
}

void RecordingCanvas::end() { calls.push_back("end"); }

void RecordingCanvas::draw_shape(render::PreparedShape const& shape, Matrix const& m, ColorTransform const& color)
{
    auto box = render::bounds(shape);
    // A shape is identified by the width of its bounds, e.g. "shape 100" for a 100-twip square.
    calls.push_back("shape " + number(box.width().value) + " " + where(m) + alpha(color));
}

void RecordingCanvas::draw_morph(render::PreparedMorph const&, std::uint16_t ratio, Matrix const& m, ColorTransform const& color)
{
    calls.push_back("morph " + number(ratio) + " " + where(m) + alpha(color));
}

void RecordingCanvas::draw_bitmap(render::Bitmap const& bitmap, Matrix const& m, ColorTransform const& color, render::Smoothing)
{
    calls.push_back("bitmap " + number(bitmap.width()) + "x" + number(bitmap.height()) + " " + where(m) + alpha(color));
}

void RecordingCanvas::draw_glyphs(std::span<GlyphPlacement const> glyphs, Rgba color, Matrix const& m, ColorTransform const& transform)
{
    // Replaced on every call, so it never accumulates across calls.
    last_glyphs.clear();
    for (auto const& glyph : glyphs)
        last_glyphs.push_back(glyph.transform);
    calls.push_back("glyphs " + number(glyphs.size()) + " rgb " + number(color.r) + "," + number(color.g) + "," + number(color.b) + " "
                    + where(m) + alpha(transform));
}

void RecordingCanvas::draw_device_text(render::DeviceTextRun const& run, Matrix const& m, ColorTransform const& color)
{
    calls.push_back("text '" + run.utf8 + "' " + run.font_name + " " + number(run.size_twips) + " x " + number(run.x_twips) + " base "
                    + number(run.baseline_twips) + (run.underline ? " underline" : "") + " " + where(m) + alpha(color));
}

void RecordingCanvas::draw_rect(Rect const& rect, std::optional<Rgba> fill, std::optional<Rgba> outline, Matrix const& m,
                                ColorTransform const& color)
{
    // Fill and outline are noted only by presence, not by colour.
    calls.push_back("rect " + number(rect.x_min.value) + "," + number(rect.y_min.value) + " " + number(rect.width().value) + "x"
                    + number(rect.height().value) + (fill ? " fill" : "") + (outline ? " outline" : "") + " " + where(m) + alpha(color));
}

void RecordingCanvas::push_mask() { calls.push_back("push_mask"); }
void RecordingCanvas::activate_mask() { calls.push_back("activate_mask"); }
void RecordingCanvas::pop_mask() { calls.push_back("pop_mask"); }

void RecordingCanvas::push_layer(swf::BlendMode mode, std::span<swf::Filter const> filters)
{
    calls.push_back("push_layer " + number(static_cast<int>(mode)) + " filters " + number(filters.size()));
}

void RecordingCanvas::pop_layer() { calls.push_back("pop_layer"); }

}
