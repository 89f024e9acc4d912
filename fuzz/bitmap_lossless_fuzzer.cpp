// DefineBitsLossless 1–2 (the tag input layout) decoded as the player decodes them when a movie
// loads: colour-mapped, 15-bit and 32-bit pixels behind a zlib stream of exactly known size.

#include "fuzz/decoded_bitmap.h"
#include "fuzz/tag_input.h"

#include "flash/render/bitmap.h"
#include "flash/swf/tag_io.h"

using namespace flash;
using namespace flash::fuzz;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto input = tag_input({ data, size });
    if (!input || !input->is_one_of({ codes::DefineBitsLossless, codes::DefineBitsLossless2 }))
        return 0;
    swf::ReadContext context;
    auto reader = input->reader();
    auto tag = swf::read_define_bits_lossless(reader, input->body_version(), context);
    if (tag.is_error())
        return 0;
    auto bitmap = render::decode_bitmap(tag.value());
    if (!bitmap.is_error())
        check_decoded_bitmap(*bitmap.value());
    return 0;
}
