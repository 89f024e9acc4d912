/*
 * Every override returns at once and keeps no state, so nothing here checks that begin pairs with
 * end or that mask and layer pushes pair with pops.
 */
#pragma once
// A canvas that draws nothing, for runs without pixels (timeline and script tests, dumps).

#include "flash/render/canvas.h"

namespace flash::render {

class NullCanvas final : public Canvas {
public:
    // The background, stage view and quality are dropped, and no target is cleared or sized.
    void begin(Rgba, StageView const&, Quality) override { }
    void end() override { }
    void draw_shape(PreparedShape const&, Matrix const&, ColorTransform const&) override { }
    void draw_morph(PreparedMorph const&, std::uint16_t, Matrix const&, ColorTransform const&) override { }
    void draw_bitmap(Bitmap const&, Matrix const&, ColorTransform const&, Smoothing) override { }
    void draw_glyphs(std::span<GlyphPlacement const>, Rgba, Matrix const&, ColorTransform const&) override { }
    void draw_device_text(DeviceTextRun const&, Matrix const&, ColorTransform const&) override { }
    void draw_rect(Rect const&, std::optional<Rgba>, std::optional<Rgba>, Matrix const&, ColorTransform const&) override { }
    void push_mask() override { }
    void activate_mask() override { }
    void pop_mask() override { }
    // Blend mode and filters are discarded unread.
    void push_layer(swf::BlendMode, std::span<swf::Filter const>) override { }
    void pop_layer() override { }
};

}
