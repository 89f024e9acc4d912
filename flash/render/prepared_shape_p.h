#pragma once
// What a prepared shape holds: per style group (the shape's own styles, then each new style
// array), one closed, directed path per fill style and one stroke path per line style, painted
// in that order: a group's fills, then its strokes, then the next group.

#include "flash/render/bitmap.h"
#include "flash/render/path.h"
#include "flash/render/prepared_shape.h"
#include "flash/swf/geometry.h"
#include "flash/swf/shape.h"

#include <memory>
#include <vector>

namespace flash::render {

struct FillPath {
    swf::FillStyle style;
    std::shared_ptr<Bitmap const> bitmap;   // bitmap fills; null when the movie has no such bitmap
    Path path;
};

struct StrokePath {
    swf::LineStyle style;
    std::shared_ptr<Bitmap const> bitmap;   // a stroke painted with a bitmap fill
    Path path;
};

struct StyleGroup {
    std::vector<FillPath> fills;
    std::vector<StrokePath> strokes;
};

class PreparedShape {
public:
    PreparedShape(std::vector<StyleGroup>, FillRule, std::optional<Rect> declared_bounds);

    std::vector<StyleGroup> const& groups() const { return m_groups; }
    FillRule fill_rule() const { return m_fill_rule; }
    // The tag's bounds when it has them, else the outline's, in twips.
    Rect bounds() const { return m_bounds; }
    // Every anchor and control point, strokes widened by half their width; null when empty.
    std::optional<BoxF> const& paint_bounds() const { return m_paint_bounds; }

private:
    std::vector<StyleGroup> m_groups;
    FillRule m_fill_rule;
    Rect m_bounds;
    std::optional<BoxF> m_paint_bounds;
};

// One edge of a morph shape at both ends of the morph, with the styles of its start record.
struct MorphEdge {
    PathPoint start_from, start_control, start_to;
    PathPoint end_from, end_control, end_to;
    bool curved { false };
    std::uint32_t fill0 { 0 };
    std::uint32_t fill1 { 0 };
    std::uint32_t line { 0 };
};

class PreparedMorph {
public:
    PreparedMorph(swf::MorphShapeDef const&, std::vector<MorphEdge>, BitmapLookup const&);

    // The shape at a ratio from 0 (start) to 65535 (end).
    std::shared_ptr<PreparedShape const> at(std::uint16_t ratio) const;
    Rect bounds(std::uint16_t ratio) const;

private:
    std::vector<swf::MorphFillStyle> m_fills;
    std::vector<swf::MorphLineStyle> m_lines;
    std::vector<std::shared_ptr<Bitmap const>> m_fill_bitmaps;
    std::vector<std::shared_ptr<Bitmap const>> m_line_bitmaps;
    std::vector<MorphEdge> m_edges;
    Rect m_start_bounds;
    Rect m_end_bounds;
};

}
