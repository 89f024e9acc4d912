#pragma once
// What every decoded bitmap promises, whatever the tag held: a size within the limits, one
// pixel per position, and premultiplied colours (no channel above alpha).

#include "flash/render/bitmap.h"

namespace flash::fuzz {

void check_decoded_bitmap(render::Bitmap const&);

}
