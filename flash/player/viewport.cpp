#include "flash/player/viewport.h"

#include <algorithm>

namespace flash::player {

// Scales the stage by mode, then centres it, so offsets go negative when the scaled stage
// overflows the viewport.
Viewport compute_viewport(ScaleMode mode, double stage_width, double stage_height, double viewport_width,
                          double viewport_height)
{
    Viewport viewport;
    // Any size of zero or less gives an identity viewport with no offset.
    if (stage_width <= 0 || stage_height <= 0 || viewport_width <= 0 || viewport_height <= 0)
        return viewport;

    double const fit_x = viewport_width / stage_width;
    double const fit_y = viewport_height / stage_height;
    switch (mode) {
    case ScaleMode::ShowAll:
        viewport.scale_x = viewport.scale_y = std::min(fit_x, fit_y);
        break;
    case ScaleMode::NoBorder:
        viewport.scale_x = viewport.scale_y = std::max(fit_x, fit_y);
        break;
    case ScaleMode::ExactFit:
        viewport.scale_x = fit_x;
        viewport.scale_y = fit_y;
        break;
    case ScaleMode::NoScale:
        break;
    }
    // A 550 × 400 stage in 1100 × 600: ShowAll scales 1.5, offset x 137.5; NoBorder scales 2,
    // offset y −100.
    viewport.offset_x = (viewport_width - stage_width * viewport.scale_x) / 2;
    viewport.offset_y = (viewport_height - stage_height * viewport.scale_y) / 2;
    return viewport;
}

}
