#pragma once
// A canvas that writes each call down as a line, with the translation and scale of its matrix
// (twips) and the alpha multiplier of its colour transform, for checking call order and transforms.

#include "flash/render/canvas.h"

#include <string>
#include <vector>

namespace flash::display::test {

class RecordingCanvas : public render::Canvas {
public:
    std::vector<std::string> calls;
    // The glyph placements of the last draw_glyphs call.
    std::vector<Matrix> last_glyphs;

    void begin(Rgba background, render::StageView const&, render::Quality) override;
    void end() override;
    void draw_shape(render::PreparedShape const&, Matrix const&, ColorTransform const&) override;
    void draw_morph(render::PreparedMorph const&, std::uint16_t ratio, Matrix const&, ColorTransform const&) override;
    void draw_bitmap(render::Bitmap const&, Matrix const&, ColorTransform const&, render::Smoothing) override;
    void draw_glyphs(std::span<GlyphPlacement const>, Rgba color, Matrix const&, ColorTransform const&) override;
    void draw_device_text(render::DeviceTextRun const&, Matrix const&, ColorTransform const&) override;
    void draw_rect(Rect const&, std::optional<Rgba> fill, std::optional<Rgba> outline, Matrix const&, ColorTransform const&) override;
    void push_mask() override;
    void activate_mask() override;
    void pop_mask() override;
    void push_layer(swf::BlendMode, std::span<swf::Filter const>) override;
    void pop_layer() override;
};

// "at 20,40 x2" style text for a matrix: translation, and the x scale when it is not 1.
std::string where(Matrix const&);

}
