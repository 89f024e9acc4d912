#pragma once
// Turning prepared shapes and their styles into QPainter's terms.

#include "flash/render/path.h"
#include "flash/swf/geometry.h"
#include "flash/swf/shape.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QTransform>

namespace flash::render {

inline QTransform to_qtransform(Matrix const& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }

inline QColor to_qcolor(Rgba color) { return QColor(color.r, color.g, color.b, color.a); }

// Curves become straight pieces no further than `tolerance` (in the path's units) from the curve:
// QPainter fills and strokes many short lines far faster than it offsets and splits curves.
QPainterPath to_painter_path(Path const&, FillRule, double tolerance);

// A linear, radial or focal gradient over the ±16384-twip gradient square, mapped onto the shape
// by the gradient's matrix, its colours those of the 256-step ramp.
QBrush gradient_brush(swf::FillStyle const&, ColorTransform const&);

}
