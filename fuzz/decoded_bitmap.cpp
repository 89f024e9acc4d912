/*
 * Aborts through FUZZ_CHECK when a decoded bitmap breaks its size limits, its pixel count or its
 * premultiplication. Because each check aborts, the per-pixel loop only runs once the count
 * matches width × height.
 */
#include "fuzz/decoded_bitmap.h"

#include "fuzz/finding.h"

namespace flash::fuzz {

void check_decoded_bitmap(render::Bitmap const& bitmap)
{
    FUZZ_CHECK(bitmap.width() > 0 && bitmap.height() > 0, "a decoded bitmap has no pixels");
    FUZZ_CHECK(bitmap.width() <= render::max_bitmap_side && bitmap.height() <= render::max_bitmap_side,
               "a decoded bitmap is larger than the limit");
    FUZZ_CHECK(bitmap.pixels().size() == static_cast<std::size_t>(bitmap.width()) * bitmap.height(),
               "a decoded bitmap's pixel count does not match its size");
    for (std::uint32_t const pixel : bitmap.pixels()) {
        // Alpha sits in the top byte. For example, 0x80FF0000 fails, because its 0xFF channel is
        // above alpha 0x80.
        std::uint32_t const alpha = pixel >> 24;
        FUZZ_CHECK(((pixel >> 16) & 0xFF) <= alpha && ((pixel >> 8) & 0xFF) <= alpha && (pixel & 0xFF) <= alpha,
                   "a decoded bitmap has a colour brighter than its alpha");
    }
}

}
