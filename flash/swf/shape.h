#pragma once
// Shapes as a SWF file defines them: fill and line styles, edge records, and the morph shapes
// built from two of them. Plain data, shared by the reader, the writer and the renderer.

#include "flash/swf/geometry.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace flash::swf {

enum class SpreadMode : std::uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class InterpolationMode : std::uint8_t { Normal = 0, LinearRgb = 1 };

struct GradientRecord {
    std::uint8_t ratio { 0 };   // 0..255 along the gradient
    Rgba color;
    friend bool operator==(GradientRecord const&, GradientRecord const&) = default;
};

// A gradient lives in a square from -16384 to 16384 twips ("gradient space"); its matrix maps
// that square onto the shape. Focal gradients (DefineShape4) add a focal point, -1.0 to 1.0.
struct Gradient {
    Matrix matrix;
    SpreadMode spread { SpreadMode::Pad };
    InterpolationMode interpolation { InterpolationMode::Normal };
    std::vector<GradientRecord> records;  // 1..15 stops (8 before DefineShape4)
    double focal_point { 0 };             // 8.8 fixed in the file
    friend bool operator==(Gradient const&, Gradient const&) = default;
};

// The fill style type codes of the file format.
enum class FillKind : std::uint8_t {
    Solid = 0x00,
    LinearGradient = 0x10,
    RadialGradient = 0x12,
    FocalGradient = 0x13,
    RepeatingBitmap = 0x40,
    ClippedBitmap = 0x41,
    NonSmoothedRepeatingBitmap = 0x42,
    NonSmoothedClippedBitmap = 0x43,
};

struct FillStyle {
    FillKind kind { FillKind::Solid };
    Rgba color;                       // Solid
    Gradient gradient;                // the gradient kinds
    std::uint16_t bitmap_id { 0 };    // the bitmap kinds; 0xFFFF means "no bitmap"
    Matrix bitmap_matrix;             // maps bitmap pixels (1 pixel = 20 units of the matrix) to the shape

    bool is_gradient() const { return kind == FillKind::LinearGradient || kind == FillKind::RadialGradient || kind == FillKind::FocalGradient; }
    bool is_bitmap() const { return static_cast<std::uint8_t>(kind) >= 0x40; }
    friend bool operator==(FillStyle const&, FillStyle const&) = default;
};

enum class CapStyle : std::uint8_t { Round = 0, None = 1, Square = 2 };
enum class JoinStyle : std::uint8_t { Round = 0, Bevel = 1, Miter = 2 };

// LINESTYLE (DefineShape 1–3) and LINESTYLE2 (DefineShape4). The LINESTYLE2-only fields keep their
// defaults for the older records.
struct LineStyle {
    std::uint16_t width { 0 };        // twips; 0 is a hairline, one pixel wide at any scale
    Rgba color;
    CapStyle start_cap { CapStyle::Round };
    CapStyle end_cap { CapStyle::Round };
    JoinStyle join { JoinStyle::Round };
    double miter_limit { 3 };         // 8.8 fixed in the file, only with JoinStyle::Miter
    bool no_h_scale { false };
    bool no_v_scale { false };
    bool pixel_hinting { false };
    bool no_close { false };
    std::optional<FillStyle> fill;    // a stroke painted with a fill style instead of a colour
    friend bool operator==(LineStyle const&, LineStyle const&) = default;
};

// STYLECHANGERECORD. Style indices are 1-based into the current style arrays, 0 meaning "none".
// New style arrays (DefineShape2 and later) replace the current ones and restart the indices.
struct StyleChange {
    std::optional<Point> move_to;     // absolute, in shape coordinates
    std::optional<std::uint32_t> fill_style0;
    std::optional<std::uint32_t> fill_style1;
    std::optional<std::uint32_t> line_style;
    struct NewStyles {
        std::vector<FillStyle> fills;
        std::vector<LineStyle> lines;
        friend bool operator==(NewStyles const&, NewStyles const&) = default;
    };
    std::optional<NewStyles> new_styles;
    friend bool operator==(StyleChange const&, StyleChange const&) = default;
};

struct StraightEdge {
    Twips dx;
    Twips dy;
    friend bool operator==(StraightEdge, StraightEdge) = default;
};

// A quadratic Bézier: control point relative to the pen, anchor relative to the control point.
struct CurvedEdge {
    Twips control_dx;
    Twips control_dy;
    Twips anchor_dx;
    Twips anchor_dy;
    friend bool operator==(CurvedEdge, CurvedEdge) = default;
};

using ShapeRecord = std::variant<StyleChange, StraightEdge, CurvedEdge>;

// SHAPE (fonts, morph edges): records without style arrays of their own.
struct ShapeOutline {
    std::vector<ShapeRecord> records;
    friend bool operator==(ShapeOutline const&, ShapeOutline const&) = default;
};

// DefineShape, DefineShape2, DefineShape3 (colours with alpha), DefineShape4 (line styles 2,
// edge bounds, focal gradients).
struct ShapeDef {
    std::uint16_t id { 0 };
    int version { 1 };                // 1..4
    Rect bounds;
    Rect edge_bounds;                 // version 4 only
    bool uses_fill_winding_rule { false };  // version 4: non-zero winding instead of even-odd
    bool uses_non_scaling_strokes { false };
    bool uses_scaling_strokes { false };
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<ShapeRecord> records;
    friend bool operator==(ShapeDef const&, ShapeDef const&) = default;
};

// DefineMorphShape (1) and DefineMorphShape2 (2). Every style holds its start and end values;
// the start and end edges have the same records in the same order (the end edges carry no
// style changes beyond moves).
struct MorphFillStyle {
    FillStyle start;
    FillStyle end;
    friend bool operator==(MorphFillStyle const&, MorphFillStyle const&) = default;
};

struct MorphLineStyle {
    LineStyle start;
    LineStyle end;
    friend bool operator==(MorphLineStyle const&, MorphLineStyle const&) = default;
};

struct MorphShapeDef {
    std::uint16_t id { 0 };
    int version { 1 };                // 1..2
    Rect start_bounds;
    Rect end_bounds;
    Rect start_edge_bounds;           // version 2
    Rect end_edge_bounds;             // version 2
    bool uses_non_scaling_strokes { false };
    bool uses_scaling_strokes { false };
    std::vector<MorphFillStyle> fills;
    std::vector<MorphLineStyle> lines;
    ShapeOutline start_edges;
    ShapeOutline end_edges;
    friend bool operator==(MorphShapeDef const&, MorphShapeDef const&) = default;
};

}
