/*
 * Turns fuzz input into one SWF tag and checks that it round-trips. tag_input splits off a
 * three-byte prefix holding the SWF version and the little-endian tag code; tag_input_bytes builds
 * that same layout. check_tag_round_trip wraps the body in a long-header record and reads it with
 * the tag-list reader at that version. It then writes the tag, reads it again, writes it again,
 * and requires both writings to be equal.
 */
#include "fuzz/tag_input.h"

#include "fuzz/finding.h"

#include "flash/swf/byte_writer.h"
#include "flash/swf/tag_codes.h"
#include "flash/swf/tag_io.h"

#include <algorithm>

namespace flash::fuzz {

namespace {

constexpr std::size_t prefix_size = 3;

// One tag as a tag list holds it; a long header always, so that any body length fits.
swf::Bytes tag_record(std::uint16_t code, std::span<std::uint8_t const> body)
{
    swf::ByteWriter writer;
    // The upper bits hold the code and 0x3F in the low six bits selects the long form. For
    // example, code 2 becomes 0xBF. Codes above 0x3FF would lose bits in the 16-bit shift, which
    // is why check_tag_round_trip rejects them first.
    writer.write_u16(static_cast<std::uint16_t>(code << 6 | 0x3F));
    writer.write_u32(static_cast<std::uint32_t>(body.size()));
    writer.write_bytes(body);
    return writer.take();
}

// Nothing when the list is refused as a whole (a limit) or holds no tag.
std::optional<swf::Tag> read_one_tag(std::span<std::uint8_t const> record, std::uint8_t swf_version)
{
    swf::ReadContext context;
    context.swf_version = swf_version;
    swf::ByteReader reader(record);
    auto tags = swf::read_tag_list(reader, context);
    if (tags.is_error() || tags.value().empty())
        return std::nullopt;
    // Only the first tag is kept; the record holds just one.
    return std::move(tags.value().front());
}

swf::Bytes written(swf::Tag const& tag, std::uint8_t swf_version)
{
    swf::ByteWriter writer;
    swf::write_tag(writer, tag, swf::WriteContext { swf_version });
    return writer.take();
}

}

bool TagInput::is_one_of(std::initializer_list<std::uint16_t> codes) const
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

int TagInput::body_version() const
{
    // Codes without a parsed body version give 0.
    return swf::parsed_tag_version(code).value_or(0);
}

std::optional<TagInput> tag_input(std::span<std::uint8_t const> data)
{
    if (data.size() < prefix_size)
        return std::nullopt;
    // The code is little-endian: bytes 0x02 then 0x01 give 0x0102. The body may be empty.
    return TagInput { data[0], static_cast<std::uint16_t>(data[1] | data[2] << 8), data.subspan(prefix_size) };
}

swf::Bytes tag_input_bytes(std::uint8_t swf_version, std::uint16_t code, std::span<std::uint8_t const> body)
{
    swf::Bytes bytes { swf_version, static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8) };
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

void check_tag_round_trip(TagInput const& input)
{
    // Codes that do not fit the tag header, or that have no parsed body, are skipped.
    if (input.code > 0x3FF || !swf::parsed_tag_version(input.code))
        return;
    auto tag = read_one_tag(tag_record(input.code, input.body), input.swf_version);
    // Bodies that read back as UnknownTag are not checked.
    if (!tag || std::holds_alternative<swf::UnknownTag>(tag->body))
        return;
    auto const first = written(*tag, input.swf_version);
    auto again = read_one_tag(first, input.swf_version);
    FUZZ_CHECK(again, "a written tag does not read back");
    FUZZ_CHECK(again->body.index() == tag->body.index(), "a written tag reads back as another kind");
    FUZZ_CHECK(written(*again, input.swf_version) == first, "a tag read back from its writing writes differently");
}

}
