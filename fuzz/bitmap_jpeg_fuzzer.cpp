// DefineBits, DefineBitsJPEG2/3/4 (the tag input layout) decoded as the player decodes them when a
// movie loads: JPEG streams with split tables and stray markers, alpha planes, PNG and GIF data.
// For DefineBits the body's first JPEG stream (up to its end-of-image marker) stands in for the
// movie's JPEGTables.

#include "fuzz/decoded_bitmap.h"
#include "fuzz/tag_input.h"

#include "flash/render/bitmap.h"
#include "flash/swf/tag_io.h"

#include <algorithm>
#include <array>

using namespace flash;
using namespace flash::fuzz;

namespace {

std::optional<swf::JpegTables> take_tables(swf::DefineBitsJpeg& tag)
{
    constexpr std::array<std::uint8_t, 2> end_of_image { 0xFF, 0xD9 };
    auto const end = std::search(tag.image_data.begin(), tag.image_data.end(), end_of_image.begin(), end_of_image.end());
    if (end == tag.image_data.end())
        return std::nullopt;
    swf::JpegTables tables { swf::Bytes(tag.image_data.begin(), end + 2) };
    tag.image_data.erase(tag.image_data.begin(), end + 2);
    return tables;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto input = tag_input({ data, size });
    if (!input || !input->is_one_of({ codes::DefineBits, codes::DefineBitsJPEG2, codes::DefineBitsJPEG3, codes::DefineBitsJPEG4 }))
        return 0;
    swf::ReadContext context;
    auto reader = input->reader();
    auto tag = swf::read_define_bits_jpeg(reader, input->body_version(), context);
    if (tag.is_error())
        return 0;
    std::optional<swf::JpegTables> tables;
    if (input->code == codes::DefineBits)
        tables = take_tables(tag.value());
    auto bitmap = render::decode_bitmap(tag.value(), tables ? &*tables : nullptr);
    if (!bitmap.is_error())
        check_decoded_bitmap(*bitmap.value());
    return 0;
}
