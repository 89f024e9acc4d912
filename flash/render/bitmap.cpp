/*
 * Decodes lossless bitmap tags into premultiplied 0xAARRGGBB pixels and wraps them in Bitmap
 * objects, each given a process-wide serial. The size is checked before any pixels are allocated,
 * the zlib payload is inflated to the byte count the format needs, and each source row is
 * converted into the row-major layout Bitmap exposes.
 */
#include "flash/render/bitmap.h"

#include "flash/render/bitmap_decoding.h"
#include "flash/render/zlib_inflate.h"

#include <algorithm>
#include <atomic>

namespace flash::render {

namespace {

std::uint64_t next_serial()
{
    // Atomic so that bitmaps built on several threads still get distinct serials; the first is 1.
    static std::atomic<std::uint64_t> counter { 0 };
    return ++counter;
}

std::uint32_t pack(int a, int r, int g, int b)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// Colours stored with alpha are premultiplied; a colour brighter than its alpha is clamped so
// that blending stays in range.
std::uint32_t premultiplied_pixel(int a, int r, int g, int b) { return pack(a, std::min(r, a), std::min(g, a), std::min(b, a)); }

// Widens a 5-bit channel to 8 bits by repeating its top bits: 31 gives 255, 16 gives 132, 0 gives
// 0.
int expand5(int value) { return (value << 3) | (value >> 2); }

}

Bitmap::Bitmap(int width, int height, std::vector<std::uint32_t> premultiplied_argb)
    : m_width(width)
    , m_height(height)
    , m_pixels(std::move(premultiplied_argb))
    , m_serial(next_serial())
{
}

Result<void> check_bitmap_size(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return make_error(ErrorKind::Invalid, "bitmap has no pixels");
    // Sides are checked first and the product is taken in 64 bits, so 4096 × 4096 passes at
    // exactly the pixel cap while 8191 × 8191 is refused.
    if (width > max_bitmap_side || height > max_bitmap_side || width * height > max_bitmap_pixels)
        return make_error(ErrorKind::Limit, "bitmap is larger than " + std::to_string(max_bitmap_side) + " pixels a side or "
                                                + std::to_string(max_bitmap_pixels) + " pixels in all");
    return {};
}

Result<std::shared_ptr<Bitmap const>> decode_bitmap(swf::DefineBitsLossless const& tag)
{
    TRY(check_bitmap_size(tag.width, tag.height));
    int const width = tag.width;
    int const height = tag.height;
    // Version 2 tags carry alpha; version 1 colours are opaque.
    bool const has_alpha = tag.version >= 2;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);

    switch (tag.format) {
    case 3: {
        int const entries = tag.color_table_size;
        if (entries < 1 || entries > 256)
            return make_error(ErrorKind::Invalid, "colour-mapped bitmap has no colour table");
        std::size_t const entry_size = has_alpha ? 4 : 3;
        // Each row of indices is padded to a multiple of 4 bytes, so a width of 5 reads 8 bytes a
        // row; the colour table comes before the first row.
        std::size_t const row_bytes = (static_cast<std::size_t>(width) + 3) & ~std::size_t(3);
        std::size_t const table_bytes = entry_size * entries;
        auto data = TRY(inflate_exact(tag.zlib_data, table_bytes + row_bytes * height));
        // Indices past the table show nothing.
        std::vector<std::uint32_t> table(256, has_alpha ? 0u : pack(255, 0, 0, 0));
        for (int i = 0; i < entries; ++i) {
            std::uint8_t const* entry = data.data() + i * entry_size;
            table[i] = has_alpha ? premultiplied_pixel(entry[3], entry[0], entry[1], entry[2]) : pack(255, entry[0], entry[1], entry[2]);
        }
        for (int y = 0; y < height; ++y) {
            std::uint8_t const* row = data.data() + table_bytes + row_bytes * y;
            for (int x = 0; x < width; ++x)
                pixels[static_cast<std::size_t>(y) * width + x] = table[row[x]];
        }
        break;
    }
    case 4: {
        // Each pixel is two big-endian bytes holding 5 bits each of red, green and blue; the top
        // bit is not read, and rows pad to a multiple of 4 bytes.
        std::size_t const row_bytes = (static_cast<std::size_t>(width) * 2 + 3) & ~std::size_t(3);
        auto data = TRY(inflate_exact(tag.zlib_data, row_bytes * height));
        for (int y = 0; y < height; ++y) {
            std::uint8_t const* row = data.data() + row_bytes * y;
            for (int x = 0; x < width; ++x) {
                int const value = (row[2 * x] << 8) | row[2 * x + 1];
                pixels[static_cast<std::size_t>(y) * width + x] = pack(255, expand5((value >> 10) & 31), expand5((value >> 5) & 31), expand5(value & 31));
            }
        }
        break;
    }
    case 5: {
        auto data = TRY(inflate_exact(tag.zlib_data, static_cast<std::size_t>(width) * height * 4));
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            std::uint8_t const* p = data.data() + 4 * i;
            // Each pixel is four bytes with alpha first; without alpha that first byte is skipped
            // and the pixel is opaque.
            pixels[i] = has_alpha ? premultiplied_pixel(p[0], p[1], p[2], p[3]) : pack(255, p[1], p[2], p[3]);
        }
        break;
    }
    default:
        return make_error(ErrorKind::Unsupported, "lossless bitmap format " + std::to_string(tag.format) + " is unknown");
    }
    return std::make_shared<Bitmap const>(width, height, std::move(pixels));
}

}
