#pragma once
// Decoded bitmap characters: premultiplied RGBA pixels, decoded once when a movie loads.

#include "flash/swf/result.h"
#include "flash/swf/tags.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace flash::render {

// Bitmaps wider or taller than this, or with more pixels in all, are refused before allocating.
inline constexpr int max_bitmap_side = 8191;
inline constexpr std::int64_t max_bitmap_pixels = 16 * 1024 * 1024;

class Bitmap {
public:
    Bitmap(int width, int height, std::vector<std::uint32_t> premultiplied_argb);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // One 0xAARRGGBB value per pixel, premultiplied, rows top to bottom.
    std::vector<std::uint32_t> const& pixels() const { return m_pixels; }
    // Changes with every Bitmap, so backends can cache their own copies by it.
    std::uint64_t serial() const { return m_serial; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
    std::uint64_t m_serial;
};

// DefineBits (with the movie's JPEGTables, null when there are none), DefineBitsJPEG2/3/4.
Result<std::shared_ptr<Bitmap const>> decode_bitmap(swf::DefineBitsJpeg const&, swf::JpegTables const* tables);
// DefineBitsLossless / DefineBitsLossless2.
Result<std::shared_ptr<Bitmap const>> decode_bitmap(swf::DefineBitsLossless const&);

}
