#pragma once
// The converter from SWF edge records to paths. Records become edges in absolute twips, each
// with the fill on its left (fill0) and right (fill1) and its line style; the edges of each fill
// are then joined into closed contours directed so that the fill lies on their right, and the
// edges of each line style into the runs the pen drew without lifting.

#include "flash/render/path.h"
#include "flash/render/prepared_shape_p.h"
#include "flash/swf/result.h"
#include "flash/swf/shape.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace flash::render {

// Edges beyond this many in one shape are refused.
inline constexpr std::size_t max_shape_edges = 1'000'000;

struct ShapeStyles {
    std::vector<swf::FillStyle> fills;
    std::vector<swf::LineStyle> lines;
    std::vector<std::shared_ptr<Bitmap const>> fill_bitmaps;   // one per fill
    std::vector<std::shared_ptr<Bitmap const>> line_bitmaps;   // one per line
};

ShapeStyles resolve_styles(std::vector<swf::FillStyle>, std::vector<swf::LineStyle>, BitmapLookup const&);

struct StyledEdge {
    PathPoint from;
    PathPoint control;   // curved edges only
    PathPoint to;
    bool curved { false };
    std::uint32_t group { 0 };
    std::uint32_t fill0 { 0 };   // 1-based into the group's fills; 0 for none
    std::uint32_t fill1 { 0 };
    std::uint32_t line { 0 };
};

struct EdgeSet {
    std::vector<ShapeStyles> groups;   // the shape's own styles, then one per new style array
    std::vector<StyledEdge> edges;
};

Result<EdgeSet> collect_edges(std::vector<swf::ShapeRecord> const&, ShapeStyles initial, BitmapLookup const&);

// Pairs the start and end records of a morph shape edge by edge.
Result<std::vector<MorphEdge>> collect_morph_edges(swf::ShapeOutline const& start, swf::ShapeOutline const& end);

// Style indices beyond a group's arrays select nothing, as if they were 0.
std::vector<StyleGroup> build_style_groups(EdgeSet const&);

}
