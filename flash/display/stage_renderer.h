#pragma once
// Drawing a stage: the root and then the levels above it, each display list walked back to
// front into a Canvas, each object with its concatenated matrix and colour transform. Clipping layers become push_mask / activate_mask /
// pop_mask around the depths they clip, and a script's mask (setMask) around the object it masks,
// drawn where it is on the stage instead of as content; a blend mode or filters draw the object
// into a layer.
// Invisible objects are skipped (a mask still masks). Recursion is bounded by the stage's
// nesting limit.

#include "flash/render/canvas.h"

namespace flash::display {

class Stage;

void render_stage(Stage const&, render::Canvas&, render::StageView const&, render::Quality);

}
