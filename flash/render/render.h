#pragma once
// flash/render: what the rest of the engine may use. Bitmaps decoded once when a movie loads,
// shapes prepared once into paths, and the Canvas interface a frame is drawn through, with a
// canvas that draws nothing. The QPainter canvas and the device fonts (qt_canvas.h,
// device_fonts.h) are for the player, the one place that hands the engine a QImage.

#include "flash/render/bitmap.h"
#include "flash/render/canvas.h"
#include "flash/render/null_canvas.h"
#include "flash/render/prepared_shape.h"
