/*
 * Serialises a Movie into SWF file bytes. write_movie writes the frame size, rate and a frame
 * count recounted from ShowFrame tags into a body buffer, then write_tag_list emits every tag.
 * write_tag renders each body into its own ByteWriter first so its length is known before the
 * short or long header is chosen. DefineSprite bodies recurse through write_tag_list. The file
 * header is written last, followed by the body raw, zlib-deflated or LZMA-compressed.
 */
#include "flash/swf/movie_writer.h"

#include "flash/swf/compression.h"
#include "flash/swf/records.h"
#include "flash/swf/tag_io.h"

#include <algorithm>
#include <cmath>

namespace flash::swf {

namespace {

// Counts ShowFrame tags at this level only, not inside sprites, and caps the count at 0xFFFF;
// stored frame counts are never used.
std::uint16_t count_frames(std::vector<Tag> const& tags)
{
    auto frames = std::count_if(tags.begin(), tags.end(), [](Tag const& tag) { return std::holds_alternative<ShowFrame>(tag.body); });
    return static_cast<std::uint16_t>(std::min<std::ptrdiff_t>(frames, 0xFFFF));
}

// Bitmap tags always get the long header: the historic player expected it there.
bool needs_long_header(std::uint16_t code)
{
    switch (code) {
    case 6: case 20: case 21: case 35: case 36: case 90:
        return true;
    default:
        return false;
    }
}

// UnknownTag bytes are written back verbatim; every other body type goes to its write_<stem>
// through the chain FLASH_SWF_PARSED_TAGS generates.
void write_body(ByteWriter& writer, TagBody const& body, WriteContext const& context)
{
    std::visit([&](auto const& value) {
        using Body = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Body, UnknownTag>)
            writer.write_bytes(value.data);
#define FLASH_SWF_WRITE_CASE(code_, name_, Body_, version_, stem_) \
        else if constexpr (std::is_same_v<Body, Body_>)              \
            write_##stem_(writer, value, context);
        FLASH_SWF_PARSED_TAGS(FLASH_SWF_WRITE_CASE)
#undef FLASH_SWF_WRITE_CASE
    }, body);
}

}

void write_tag(ByteWriter& writer, Tag const& tag, WriteContext const& context)
{
    auto code = tag_code(tag.body);
    ByteWriter body;
    write_body(body, tag.body, context);
    // A length of 63 or more needs the long form, since 0x3F in the 6-bit field means a 32-bit
    // length follows; 62 bytes fit the short form, 63 do not.
    if (body.size() >= 0x3F || needs_long_header(code)) {
        writer.write_u16(static_cast<std::uint16_t>(code << 6 | 0x3F));
        writer.write_u32(static_cast<std::uint32_t>(body.size()));
    } else {
        writer.write_u16(static_cast<std::uint16_t>(code << 6 | body.size()));
    }
    writer.write_bytes(body.bytes());
}

void write_tag_list(ByteWriter& writer, std::vector<Tag> const& tags, WriteContext const& context)
{
    for (auto const& tag : tags)
        write_tag(writer, tag, context);
}

void write_define_sprite(ByteWriter& writer, DefineSprite const& sprite, WriteContext const& context)
{
    writer.write_u16(sprite.id);
    // The sprite's frame count is recounted from its tags, not taken from frame_count.
    writer.write_u16(count_frames(sprite.tags));
    write_tag_list(writer, sprite.tags, context);
}

Bytes write_movie(Movie const& movie, Compression compression)
{
    WriteContext context;
    context.swf_version = movie.header.version;
    ByteWriter body;
    write_rect(body, movie.header.frame_size);
    // Converted to 8.8 fixed point, rounded and clamped to 16 bits; 29.97 fps gives 7672.32,
    // written as 7672.
    body.write_u16(static_cast<std::uint16_t>(std::clamp(std::lround(movie.header.frame_rate * 256.0), 0L, 0xFFFFL)));
    body.write_u16(count_frames(movie.tags));
    write_tag_list(body, movie.tags, context);

    std::optional<LzmaStream> lzma;
    if (compression == Compression::Lzma) {
        lzma = compress_lzma(body.bytes());
        // If LZMA compression fails the movie is written uncompressed, and the signature below
        // follows that choice.
        if (!lzma)
            compression = Compression::None;
    }
    ByteWriter file;
    char const signature = compression == Compression::Zlib ? 'C' : compression == Compression::Lzma ? 'Z' : 'F';
    file.write_u8(static_cast<std::uint8_t>(signature));
    file.write_u8('W');
    file.write_u8('S');
    file.write_u8(movie.header.version);
    // The stated length is the uncompressed size plus the 8-byte header for every compression, as
    // the reader expects.
    file.write_u32(static_cast<std::uint32_t>(body.size() + 8));
    switch (compression) {
    case Compression::None:
        file.write_bytes(body.bytes());
        break;
    case Compression::Zlib:
        file.write_bytes(deflate_zlib(body.bytes()));
        break;
    case Compression::Lzma:
        // Compressed length, then properties, then data: the 17-byte layout read_movie expects,
        // with properties at offset 12.
        file.write_u32(static_cast<std::uint32_t>(lzma->data.size()));
        file.write_bytes(lzma->properties);
        file.write_bytes(lzma->data);
        break;
    }
    return file.take();
}

}
