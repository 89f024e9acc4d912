#pragma once
// Shared steps of the bitmap decoders.

#include "flash/swf/result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace flash::render {

// Refuses sizes past max_bitmap_side / max_bitmap_pixels, and empty bitmaps.
Result<void> check_bitmap_size(std::int64_t width, std::int64_t height);

// Makes one well-formed JPEG stream out of what SWF files hold: a stream of tables followed by
// one of the image (DefineBits with JPEGTables, or both in one tag), and the stray end-of-image /
// start-of-image pair that old encoders put at the front.
Result<std::vector<std::uint8_t>> join_jpeg_streams(std::span<std::uint8_t const>);

}
