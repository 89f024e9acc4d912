/*
 * Writes QImages out as BMP and ICO byte arrays by hand, setting every little-endian header field
 * itself. bmp24 writes a file header, an info header and then padded BGR rows from the bottom up.
 * ico first builds each image body with one of two encoders: an info header, an optional palette,
 * the pixels and an AND mask. It then writes the icon directory, whose offsets depend on those
 * body sizes. Both formats share put_info_header and row_stride.
 */
#include "assets/draw/bitmap_files.h"

#include <QtEndian>

namespace assets_draw {

namespace {

constexpr int pixels_per_metre = 2834;

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

int row_stride(int width, int bits_per_pixel)
{
    // Rounds the row's bit count up to whole 32-bit words. At width 90 and 24 bits that is 2160
    // bits, or 68 words, or 272 bytes, which is two more than the 270 pixel bytes.
    return ((width * bits_per_pixel + 31) / 32) * 4;
}

// BITMAPINFOHEADER; an icon image declares twice its height (colour rows plus mask rows).
void put_info_header(QByteArray& out, int width, int height, int bits, quint32 image_bytes, int colours)
{
    // The fields in order are header size, width, height, one plane, bit count, no compression,
    // image size, horizontal and vertical resolution, colours used and colours important.
    put32(out, 40);
    put32(out, quint32(width));
    put32(out, quint32(height));
    put16(out, 1);
    put16(out, quint16(bits));
    put32(out, 0);
    put32(out, image_bytes);
    put32(out, pixels_per_metre);
    put32(out, pixels_per_metre);
    put32(out, quint32(colours));
    put32(out, 0);
}

void put_rows_24(QByteArray& out, QImage const& image)
{
    int const padding = row_stride(image.width(), 24) - image.width() * 3;
    // Rows go bottom-up because a positive height marks a bottom-up bitmap, and each pixel is
    // written as blue, green, red.
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            QRgb const pixel = image.pixel(x, y);
            out.append(char(qBlue(pixel)));
            out.append(char(qGreen(pixel)));
            out.append(char(qRed(pixel)));
        }
        out.append(padding, '\0');
    }
}

void put_empty_mask(QByteArray& out, int width, int height)
{
    out.append(row_stride(width, 1) * height, '\0');
}

QByteArray icon_image_palette8(QImage const& source)
{
    // Alpha is dropped first, and the image is then quantised to at most 256 colours with
    // threshold dithering.
    QImage const indexed = source.convertToFormat(QImage::Format_RGB32)
                               .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    int const width = indexed.width();
    int const height = indexed.height();
    int const stride = row_stride(width, 8);
    QByteArray out;
    // The image size counts the index rows plus the 1-bit mask rows. At 48×48 that is 48·48 + 8·48
    // = 2688 bytes.
    put_info_header(out, width, height * 2, 8, quint32(stride * height + row_stride(width, 1) * height), 256);
    QList<QRgb> const table = indexed.colorTable();
    // The palette is always 256 four-byte entries of blue, green, red and zero, and slots beyond
    // the quantised table are black.
    for (int i = 0; i < 256; ++i) {
        QRgb const colour = i < table.size() ? table[i] : 0;
        out.append(char(qBlue(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qRed(colour)));
        out.append('\0');
    }
    for (int y = height - 1; y >= 0; --y) {
        out.append(reinterpret_cast<char const*>(indexed.constScanLine(y)), width);
        out.append(stride - width, '\0');
    }
    put_empty_mask(out, width, height);
    return out;
}

QByteArray icon_image_bgra32(QImage const& source)
{
    QImage const image = source.convertToFormat(QImage::Format_RGB32);
    int const width = image.width();
    int const height = image.height();
    QByteArray out;
    put_info_header(out, width, height * 2, 32, quint32(width * 4 * height + row_stride(width, 1) * height), 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            QRgb const pixel = image.pixel(x, y);
            out.append(char(qBlue(pixel)));
            out.append(char(qGreen(pixel)));
            out.append(char(qRed(pixel)));
            // Alpha is always 255, and rows of four-byte pixels never need padding.
            out.append(char(0xFF));
        }
    }
    put_empty_mask(out, width, height);
    return out;
}

}

QByteArray bmp24(QImage const& image)
{
    quint32 const pixel_bytes = quint32(row_stride(image.width(), 24) * image.height());
    QByteArray out;
    out.append("BM");
    // The file size is the 14-byte file header plus the 40-byte info header plus the padded rows,
    // so the pixels start at offset 54.
    put32(out, 14 + 40 + pixel_bytes);
    put32(out, 0);
    put32(out, 14 + 40);
    put_info_header(out, image.width(), image.height(), 24, pixel_bytes, 0);
    put_rows_24(out, image);
    return out;
}

QByteArray ico(std::vector<IconImage> const& images)
{
    std::vector<QByteArray> bodies;
    for (auto const& entry : images)
        bodies.push_back(entry.depth == IconDepth::Palette8 ? icon_image_palette8(entry.image)
                                                            : icon_image_bgra32(entry.image));
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, quint16(images.size()));
    // Bodies follow the 6-byte directory header and one 16-byte entry per image, so six images put
    // the first body at offset 102.
    quint32 offset = quint32(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        QImage const& image = images[i].image;
        // A side of 256 or more is stored as 0, because the entry holds only one byte for it.
        out.append(char(image.width() >= 256 ? 0 : image.width()));
        out.append(char(image.height() >= 256 ? 0 : image.height()));
        out.append('\0');  // 0 colours: a full 256-entry palette, or no palette at all
        out.append('\0');
        put16(out, 1);
        put16(out, images[i].depth == IconDepth::Palette8 ? 8 : 32);
        put32(out, quint32(bodies[i].size()));
        put32(out, offset);
        offset += quint32(bodies[i].size());
    }
    for (auto const& body : bodies)
        out.append(body);
    return out;
}

}
