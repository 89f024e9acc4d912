#pragma once
// A gradient's colours sampled at 256 positions, as the historic player built them before
// filling: the colour transform applied to each stop, then stops interpolated in RGB or in
// linear RGB. Positions before the first stop take its colour, after the last the last's.

#include "flash/swf/geometry.h"
#include "flash/swf/shape.h"

#include <array>
#include <span>

namespace flash::render {

using GradientRamp = std::array<Rgba, 256>;

GradientRamp build_gradient_ramp(std::span<swf::GradientRecord const>, swf::InterpolationMode, ColorTransform const&);

}
