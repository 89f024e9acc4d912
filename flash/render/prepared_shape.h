#pragma once
// Shapes converted once, when a movie loads, into closed, directed paths with their styles,
// ready to paint every frame and to hit-test without looking at edge records again.

#include "flash/render/bitmap.h"
#include "flash/swf/geometry.h"
#include "flash/swf/result.h"
#include "flash/swf/shape.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace flash::render {

class PreparedShape;
class PreparedMorph;

// Finds a decoded bitmap by character id for bitmap fills; null when there is none (the fill
// then draws as the historic player drew a missing bitmap).
using BitmapLookup = std::function<std::shared_ptr<Bitmap const>(std::uint16_t character_id)>;

Result<std::shared_ptr<PreparedShape const>> prepare_shape(swf::ShapeDef const&, BitmapLookup const&);
Result<std::shared_ptr<PreparedMorph const>> prepare_morph(swf::MorphShapeDef const&, BitmapLookup const&);
// A font glyph: an outline without styles, filled with the text colour (fill style 1).
Result<std::shared_ptr<PreparedShape const>> prepare_glyph(swf::ShapeOutline const&);

// Geometry queries used by hit-testing and getBounds(); the point is in the shape's own twips.
bool hit_test(PreparedShape const&, double x_twips, double y_twips);
bool hit_test(PreparedMorph const&, std::uint16_t ratio, double x_twips, double y_twips);
Rect bounds(PreparedShape const&);
Rect bounds(PreparedMorph const&, std::uint16_t ratio);

}
