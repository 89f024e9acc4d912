/*
 * Parses SWF file bytes into a ParsedMovie. read_movie checks the signature, reads version and
 * stated length against the limits, takes the body as is or decompresses it, reads frame size,
 * rate and count, and hands the rest to read_tag_list. read_tag_list splits the stream into tag
 * headers and bodies and dispatches each body through read_tag_body; a DefineSprite body loops
 * back into read_tag_list. One ReadContext is threaded through all calls, carrying the shared tag
 * and record budgets, the sprite depth and the warnings. Limit errors abort the read; other body
 * errors become UnknownTag entries plus a warning.
 */
#include "flash/swf/movie_reader.h"

#include "flash/swf/compression.h"
#include "flash/swf/records.h"
#include "flash/swf/tag_io.h"

#include <array>

namespace flash::swf {

namespace {

constexpr std::size_t header_size = 8;        // signature, version, file length
// The LZMA form adds a 4-byte compressed length and 5 property bytes, so the properties sit at
// offsets 12 to 16.
constexpr std::size_t lzma_header_size = 17;  // + compressed length and LZMA properties

// Only fields still negative (unset) are filled, so a code and offset set closer to the failure
// are kept.
Error with_tag(Error error, std::uint16_t code, std::int64_t offset)
{
    if (error.tag_code < 0)
        error.tag_code = code;
    if (error.offset < 0)
        error.offset = offset;
    return error;
}

Result<Tag> read_tag_body(std::uint16_t code, ByteReader& body, ReadContext& context)
{
    // The cases come from FLASH_SWF_PARSED_TAGS; each calls read_<stem> with the version listed
    // for its code.
    switch (code) {
#define FLASH_SWF_READ_CASE(code_, name_, Body_, version_, stem_) \
    case code_:                                                    \
        return Tag { TRY(read_##stem_(body, version_, context)) };
        FLASH_SWF_PARSED_TAGS(FLASH_SWF_READ_CASE)
#undef FLASH_SWF_READ_CASE
    default:
        // Codes not in the list keep their whole body as bytes.
        return Tag { UnknownTag { code, to_bytes(body.read_rest()) } };
    }
}

}

Result<void> ReadContext::spend_records(ByteReader const& reader, std::size_t count)
{
    // On failure records_left is left as it was; with 10 left, a count of 11 fails and 10 remain.
    if (count > records_left)
        return reader.error(ErrorKind::Limit, "movie has more records than the reader allows");
    records_left -= count;
    return {};
}

Result<void> check_count(ByteReader const& reader, std::size_t count, std::size_t limit, char const* what)
{
    // A count equal to the limit is allowed.
    if (count > limit)
        return reader.error(ErrorKind::Limit, std::string("too many ") + what + " (" + std::to_string(count) + ")");
    return {};
}

Result<std::vector<Tag>> read_tag_list(ByteReader& reader, ReadContext& context)
{
    std::vector<Tag> tags;
    while (!reader.at_end()) {
        auto tag_offset = reader.offset();
        auto code_and_length = reader.read_u16();
        if (code_and_length.is_error()) {
            // A missing tag header means the stream is cut off; the tags read so far are kept.
            context.warnings.push_back(code_and_length.release_error());
            break;
        }
        // The upper 10 bits are the code and the lower 6 the length; 0x0043 gives code 1 with
        // length 3, and a length field of 0x3F means a 32-bit length follows.
        std::uint16_t code = code_and_length.value() >> 6;
        std::size_t length = code_and_length.value() & 0x3F;
        if (length == 0x3F) {
            auto long_length = reader.read_u32();
            if (long_length.is_error()) {
                context.warnings.push_back(with_tag(long_length.release_error(), code, tag_offset));
                break;
            }
            length = long_length.value();
        }
        // Checked here so the sub-reader below is only asked for a length that fits in what
        // remains.
        if (length > reader.remaining()) {
            auto warning = reader.error(ErrorKind::Truncated, "tag runs past the end of the file");
            context.warnings.push_back(with_tag(warning, code, tag_offset));
            break;
        }
        // The budget is shared by the movie and all its sprites, and running out is an error
        // rather than a warning.
        if (context.tags_left == 0)
            return with_tag(reader.error(ErrorKind::Limit, "movie has more tags than the reader allows"), code, tag_offset);
        --context.tags_left;

        auto body = reader.read_sub_reader(length).release_value();
        // A copy taken before parsing, read from on failure so the whole body is kept even when
        // parsing stopped partway.
        auto raw = body;
        auto tag = read_tag_body(code, body, context);
        if (tag.is_error()) {
            auto error = with_tag(tag.release_error(), code, tag_offset);
            // Limit errors are returned rather than kept, so exceeding a budget inside a sprite
            // fails the whole movie.
            if (error.kind == ErrorKind::Limit)
                return error;
            context.warnings.push_back(std::move(error));
            tags.push_back(Tag { UnknownTag { code, to_bytes(raw.read_rest()) } });
        } else {
            tags.push_back(tag.release_value());
        }
        // Code 0 ends the list even if bytes follow; the End tag itself is already kept.
        if (code == 0)
            break;
    }
    return tags;
}

Result<DefineSprite> read_define_sprite(ByteReader& reader, int, ReadContext& context)
{
    DefineSprite sprite;
    sprite.id = TRY(reader.read_u16());
    sprite.frame_count = TRY(reader.read_u16());
    // Checked after the id and frame count are read, so a too-deep sprite's error carries the
    // offset after those fields.
    if (context.sprite_depth >= limits::max_sprite_nesting)
        return reader.error(ErrorKind::Limit, "sprites nested too deeply");
    ++context.sprite_depth;
    auto tags = read_tag_list(reader, context);
    // Lowered before TRY so an error in the child list leaves the depth as it was.
    --context.sprite_depth;
    sprite.tags = TRY(std::move(tags));
    return sprite;
}

Result<ParsedMovie> read_movie(std::span<std::uint8_t const> file)
{
    ByteReader header_reader(file);
    auto signature = header_reader.read_bytes(3);
    // Bytes 1 and 2 must be W and S; byte 0 chooses the compression below.
    if (signature.is_error() || signature.value()[1] != 'W' || signature.value()[2] != 'S')
        return make_error(ErrorKind::Invalid, "not a SWF file");
    ParsedMovie parsed;
    auto& header = parsed.movie.header;
    switch (signature.value()[0]) {
    case 'F': header.compression = Compression::None; break;
    case 'C': header.compression = Compression::Zlib; break;
    case 'Z': header.compression = Compression::Lzma; break;
    default: return make_error(ErrorKind::Invalid, "not a SWF file");
    }
    header.version = TRY(header_reader.read_u8());
    header.file_length = TRY(header_reader.read_u32());
    // Both the stated length and the actual file size are capped, as a compressed file's stated
    // length says nothing about its own size.
    if (header.file_length > limits::max_movie_bytes || file.size() > limits::max_movie_bytes)
        return header_reader.error(ErrorKind::Limit, "movie larger than the reader allows");
    // Without this check the subtraction below would wrap around.
    if (header.file_length < header_size)
        return header_reader.error(ErrorKind::Invalid, "file length in the header is too small");

    std::size_t expected = header.file_length - header_size;
    Decompressed decompressed;
    std::span<std::uint8_t const> body;
    if (header.compression == Compression::None) {
        // An uncompressed body is taken to the end of the file, whatever file_length states.
        body = file.subspan(header_size);
    } else if (header.compression == Compression::Zlib) {
        decompressed = inflate_zlib(file.subspan(header_size), expected);
        body = decompressed.bytes;
    } else {
        // The file must hold the 17 LZMA header bytes; the stored compressed length at bytes 8 to
        // 11 is not used.
        if (file.size() < lzma_header_size)
            return make_error(ErrorKind::Truncated, "LZMA header cut short");
        std::array<std::uint8_t, 5> properties;
        std::copy_n(file.begin() + 12, properties.size(), properties.begin());
        decompressed = decompress_lzma(properties, file.subspan(lzma_header_size), expected);
        body = decompressed.bytes;
    }

    ReadContext context;
    context.swf_version = header.version;
    // header_size is the body's position in the file, matching the offset computed for the
    // decompression warning below.
    ByteReader reader(body, header_size);
    header.frame_size = TRY(read_rect(reader));
    // 8.8 fixed point: 0x1800 (6144) gives 24 fps.
    header.frame_rate = TRY(reader.read_u16()) / 256.0;
    header.frame_count = TRY(reader.read_u16());
    parsed.movie.tags = TRY(read_tag_list(reader, context));
    parsed.warnings = std::move(context.warnings);
    // A decompression problem is added after all tag warnings, at the file offset where the
    // decompressed data ran out; 1000 decompressed bytes give offset 1008.
    if (!decompressed.problem.empty()) {
        auto warning = make_error(ErrorKind::Truncated, decompressed.problem);
        warning.offset = static_cast<std::int64_t>(header_size + decompressed.bytes.size());
        parsed.warnings.push_back(std::move(warning));
    }
    return parsed;
}

}
