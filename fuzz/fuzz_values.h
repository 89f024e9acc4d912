#pragma once
// Values the render and audio targets take from fuzz bytes beyond what a file holds: transforms
// and colour transforms as scripts can set them (any double, including infinities and NaN),
// colours, and small bitmaps.

#include "flash/render/bitmap.h"
#include "flash/swf/geometry.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>

namespace flash::fuzz {

// Mostly numbers a movie could hold (16.16 fixed, whole twips), sometimes any double or one of
// the values that break careless arithmetic.
double any_double(FuzzedDataProvider&);
Matrix any_matrix(FuzzedDataProvider&);
ColorTransform any_color_transform(FuzzedDataProvider&);
Rgba any_color(FuzzedDataProvider&);

// A bitmap of up to 16 × 16 pixels, premultiplied as decoders leave it.
std::shared_ptr<render::Bitmap const> small_bitmap(FuzzedDataProvider&);

}
