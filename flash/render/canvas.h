#pragma once
// The contract between the display side and a render backend.
//
// flash/display walks the display list each frame and issues these calls; a backend turns them
// into pixels. The QPainter backend (qt_canvas.h) draws into a QImage; NullCanvas draws nothing.
// All coordinates handed to a canvas are in twips of the character; the matrix maps them to stage
// twips, and the frame's StageView maps stage pixels to target pixels.
//
// Call order for a frame:
//   canvas.begin(background, view, quality);
//   for each display-list entry, back to front:
//       a clipping layer (clip depth):  push_mask(); draw the mask's content; activate_mask();
//                                       ... the entries it clips ...; pop_mask();
//       filters or a blend mode other than Normal: push_layer(blend, filters); draw it; pop_layer();
//       draw_shape / draw_morph / draw_bitmap / draw_glyphs / draw_device_text, each with the
//           entry's concatenated matrix and colour transform.
//   canvas.end();

#include "flash/render/bitmap.h"
#include "flash/render/prepared_shape.h"
#include "flash/swf/geometry.h"
#include "flash/swf/tags.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace flash::render {

// Where the stage lands in the target: target pixels per stage pixel, and the target pixel of
// the stage's top-left corner.
struct StageView {
    double scale_x { 1 };
    double scale_y { 1 };
    double offset_x { 0 };
    double offset_y { 0 };
};

// Low: no anti-aliasing, no bitmap smoothing. High and Best: anti-aliased, smoothed bitmaps.
enum class Quality { Low, Medium, High, Best };

enum class Smoothing { Off, On };

// A device-font run: text drawn with a desktop font (DefineEditText without outlines, or
// DefineText whose font has no glyphs).
struct DeviceTextRun {
    std::string utf8;
    std::string font_name;    // "_sans", "_serif", "_typewriter" or a family name; mapped by the backend
    double size_twips { 240 };
    bool bold { false };
    bool italic { false };
    bool underline { false };
    Rgba color;
    double x_twips { 0 };     // baseline origin of the run in the character's coordinates
    double baseline_twips { 0 };
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void begin(Rgba background, StageView const&, Quality) = 0;
    virtual void end() = 0;

    virtual void draw_shape(PreparedShape const&, Matrix const&, ColorTransform const&) = 0;
    // ratio 0 draws the start shape, 65535 the end shape.
    virtual void draw_morph(PreparedMorph const&, std::uint16_t ratio, Matrix const&, ColorTransform const&) = 0;
    // A bitmap character placed directly: the matrix maps bitmap pixels × 20 to stage twips.
    virtual void draw_bitmap(Bitmap const&, Matrix const&, ColorTransform const&, Smoothing) = 0;
    // Embedded-font glyphs: each glyph outline filled with one colour. `placements` give each
    // glyph's own matrix (font units already scaled to the text height), relative to `matrix`.
    struct GlyphPlacement {
        PreparedShape const* glyph { nullptr };
        Matrix transform;
    };
    virtual void draw_glyphs(std::span<GlyphPlacement const>, Rgba color, Matrix const&, ColorTransform const&) = 0;
    virtual void draw_device_text(DeviceTextRun const&, Matrix const&, ColorTransform const&) = 0;
    // Solid rectangles, for edit-text borders and backgrounds and the hand-drawn selection.
    virtual void draw_rect(Rect const&, std::optional<Rgba> fill, std::optional<Rgba> outline, Matrix const&, ColorTransform const&) = 0;

    // Clipping layers: what is drawn between push_mask() and activate_mask() is the mask (only
    // its coverage counts, never its colours); what is drawn between activate_mask() and
    // pop_mask() shows only inside it. Masks nest.
    virtual void push_mask() = 0;
    virtual void activate_mask() = 0;
    virtual void pop_mask() = 0;

    // A group drawn into its own layer, then filtered and blended onto what lies below.
    virtual void push_layer(swf::BlendMode, std::span<swf::Filter const>) = 0;
    virtual void pop_layer() = 0;
};

// Measures desktop fonts for laying out device text. The backend that draws device text also
// measures it, so layout and drawing agree.
class DeviceFontMetrics {
public:
    virtual ~DeviceFontMetrics() = default;
    struct LineMetrics {
        double ascent_twips { 0 };
        double descent_twips { 0 };
        double leading_twips { 0 };
    };
    virtual LineMetrics line_metrics(std::string const& font_name, double size_twips, bool bold, bool italic) = 0;
    virtual double advance_twips(std::string const& font_name, double size_twips, bool bold, bool italic,
                                 std::string const& utf8) = 0;
};

}
