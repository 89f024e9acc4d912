#pragma once
// Raw pixel access to QImages for the parts of the QPainter backend that work on pixels
// themselves.

#include "flash/render/pixel_filters.h"

#include <QImage>
#include <QRect>

namespace flash::render {

// The image must be ARGB32 premultiplied and not shared, or writing detaches it.
inline PixelImage pixels_of(QImage& image)
{
    return { reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
             static_cast<int>(image.bytesPerLine() / 4) };
}

inline PixelRect pixel_rect(QRect const& rect) { return { rect.x(), rect.y(), rect.width(), rect.height() }; }

}
