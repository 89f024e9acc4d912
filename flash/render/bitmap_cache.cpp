/*
 * Caches recoloured and edge-padded copies of bitmaps, keyed by the bitmap's serial, the eight
 * colour transform fields and the padding, and stamps each copy with the frame count whenever it
 * is handed out. image returns a wrapper over the bitmap's own pixels when no copy is needed;
 * end_frame, called once per frame, ages the copies and drops old ones while tracking their total
 * bytes.
 */
#include "flash/render/bitmap_cache.h"

#include <algorithm>

namespace flash::render {

namespace {

// Copies unused for this many frames are dropped, and sooner once they hold more than this.
constexpr std::uint64_t frames_kept = 48;
constexpr std::int64_t bytes_kept = 96ll * 1024 * 1024;

QImage wrap(Bitmap const& bitmap)
{
    // The QImage reads the bitmap's pixel buffer in place, so it is only valid while that Bitmap
    // lives.
    return QImage(reinterpret_cast<uchar const*>(bitmap.pixels().data()), bitmap.width(), bitmap.height(),
                  bitmap.width() * 4, QImage::Format_ARGB32_Premultiplied);
}

std::uint32_t transformed(std::uint32_t pixel, ColorTransform const& transform)
{
    // Un-premultiplies, applies the transform to straight colour and premultiplies again with
    // rounding: alpha 128 with red 64 becomes straight 127, and an unchanged 127 comes back as
    // (127 × 128 + 127) / 255 = 64.
    int const a = pixel >> 24;
    Rgba straight { 0, 0, 0, static_cast<std::uint8_t>(a) };
    if (a) {
        straight.r = static_cast<std::uint8_t>(std::min(255, int((pixel >> 16) & 0xFF) * 255 / a));
        straight.g = static_cast<std::uint8_t>(std::min(255, int((pixel >> 8) & 0xFF) * 255 / a));
        straight.b = static_cast<std::uint8_t>(std::min(255, int(pixel & 0xFF) * 255 / a));
    }
    Rgba const c = transform.apply(straight);
    auto premultiply = [&](int value) { return std::uint32_t((value * c.a + 127) / 255); };
    return (std::uint32_t(c.a) << 24) | (premultiply(c.r) << 16) | (premultiply(c.g) << 8) | premultiply(c.b);
}

QImage make_copy(Bitmap const& bitmap, ColorTransform const& transform, EdgePadding const& padding)
{
    int const width = bitmap.width() + padding.left + padding.right;
    int const height = bitmap.height() + padding.top + padding.bottom;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // An image that could not be allocated comes back null and unfilled.
    if (image.isNull())
        return image;
    bool const identity = transform.is_identity();
    auto const& pixels = bitmap.pixels();
    for (int y = 0; y < height; ++y) {
        // Coordinates inside the padding clamp to the nearest edge row and column, so each pad
        // repeats the outermost pixels.
        int const source_y = std::clamp(y - padding.top, 0, bitmap.height() - 1);
        std::uint32_t const* source = pixels.data() + static_cast<std::size_t>(source_y) * bitmap.width();
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            std::uint32_t const pixel = source[std::clamp(x - padding.left, 0, bitmap.width() - 1)];
            row[x] = identity ? pixel : transformed(pixel, transform);
        }
    }
    return image;
}

}

QImage BitmapCache::image(Bitmap const& bitmap, ColorTransform const& transform, EdgePadding const& padding)
{
    if (transform.is_identity() && padding.none())
        return wrap(bitmap);
    Key const key { bitmap.serial(),
                    { transform.r_mult, transform.g_mult, transform.b_mult, transform.a_mult, transform.r_add, transform.g_add,
                      transform.b_add, transform.a_add },
                    padding };
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        QImage copy = make_copy(bitmap, transform, padding);
        m_bytes += copy.sizeInBytes();
        it = m_entries.emplace(key, Entry { std::move(copy), m_frame }).first;
    }
    it->second.last_used = m_frame;
    return it->second.image;
}

void BitmapCache::end_frame()
{
    ++m_frame;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Stale entries went unused for more than 48 frames. While the copies exceed the byte
        // budget, any entry not used in the frame just ended also goes; the test reads the running
        // total, so dropping stops once the rest fit.
        bool const stale = it->second.last_used + frames_kept < m_frame;
        bool const over_budget = m_bytes > bytes_kept && it->second.last_used + 1 < m_frame;
        if (stale || over_budget) {
            m_bytes -= it->second.image.sizeInBytes();
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

}
