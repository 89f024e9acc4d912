#pragma once
// Scripts measure in pixels, the display side in twips.

#include "flash/swf/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace flash::player {

inline constexpr double twips_per_pixel = 20;

// Pixels from a script as twips, far-off values held where twips still fit.
inline Twips twips(double pixels)
{
    return Twips(static_cast<std::int32_t>(std::lround(std::clamp(pixels * twips_per_pixel, -1e9, 1e9))));
}

}
