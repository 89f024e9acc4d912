#pragma once
// Where the stage lands in the viewport for each scale mode, and the way back for pointer input.

#include "flash/player/player.h"

namespace flash::player {

struct Viewport {
    double scale_x { 1 };
    double scale_y { 1 };
    double offset_x { 0 }; // viewport pixels of the stage's top-left corner
    double offset_y { 0 };

    double to_stage_x(double viewport_x) const { return (viewport_x - offset_x) / scale_x; }
    double to_stage_y(double viewport_y) const { return (viewport_y - offset_y) / scale_y; }
};

// Stage and viewport sizes in pixels. The stage is centred in every mode (the default alignment).
Viewport compute_viewport(ScaleMode, double stage_width, double stage_height, double viewport_width,
                          double viewport_height);

}
