#pragma once
// Writers for the two Windows picture formats the window uses: uncompressed 24-bit
// bitmaps and multi-image icons. Qt's own writers choose header details we need fixed.

#include <QByteArray>
#include <QImage>
#include <vector>

namespace assets_draw {

// 24 bits per pixel, no palette, rows bottom-up, 2834 pixels per metre.
QByteArray bmp24(QImage const&);

// One .ico file. Each image is written either with a 256-colour palette (the image is
// quantised) or as 32-bit BGRA; every AND-mask bit is clear, so every pixel is opaque.
enum class IconDepth { Palette8, Bgra32 };
struct IconImage {
    QImage image;
    IconDepth depth;
};
QByteArray ico(std::vector<IconImage> const&);

}
