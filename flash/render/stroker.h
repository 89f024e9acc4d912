#pragma once
// Widening polylines into polygons: one quadrilateral per piece, a polygon per join and per cap,
// all wound the same way so that filling them with the non-zero rule paints their union.
// QPainter fills a few hundred such polygons far faster than it strokes the curves itself.

#include "flash/render/path.h"
#include "flash/swf/shape.h"

#include <functional>
#include <span>

namespace flash::render {

struct StrokeStyle {
    double half_width { 0.5 };
    swf::CapStyle start_cap { swf::CapStyle::Round };
    swf::CapStyle end_cap { swf::CapStyle::Round };
    swf::JoinStyle join { swf::JoinStyle::Round };
    // A miter reaches at most this many half widths from its corner and is cut off there.
    double miter_limit { 3 };
    // Round parts stay within this distance of true arcs, in the polyline's units.
    double tolerance { 0.1 };
};

using PolygonSink = std::function<void(std::span<PathPoint const>)>;

// `points` is a polyline; closed, it is joined at its first point instead of capped.
void stroke_polyline(std::span<PathPoint const> points, bool closed, StrokeStyle const&, PolygonSink const&);

}
