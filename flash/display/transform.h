#pragma once
// Matrix, rectangle and colour-transform arithmetic the display side needs beyond the value
// types themselves: inverting a placement, carrying bounds through it, and nesting colour
// transforms the way the historic player combined a clip's with its parent's.

#include "flash/swf/geometry.h"

#include <optional>

namespace flash::display {

// Nothing for a matrix that collapses the plane (a zero scale), which maps no point back.
std::optional<Matrix> invert(Matrix const&);

// The empty rectangle: x_min > x_max. Union with it leaves the other rectangle unchanged.
constexpr Rect empty_rect() { return { Twips(1), Twips(0), Twips(1), Twips(0) }; }
constexpr bool is_empty(Rect const& rect) { return rect.x_min > rect.x_max || rect.y_min > rect.y_max; }
Rect unite(Rect const&, Rect const&);
// The axis-aligned box around the transformed rectangle.
Rect transform_rect(Matrix const&, Rect const&);
bool contains(Rect const&, double x_twips, double y_twips);

// The transform that applies `inner` first, then `outer`.
ColorTransform concatenate(ColorTransform const& outer, ColorTransform const& inner);

}
