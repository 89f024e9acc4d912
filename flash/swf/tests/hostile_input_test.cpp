// Truncated, corrupt and hostile files: each ends in an error or a warning, never a crash, an
// out-of-bounds read or an unbounded allocation (run these under the asan preset too).

#include "flash/swf/byte_writer.h"
#include "flash/swf/compression.h"
#include "flash/swf/swf.h"
#include "tag_samples.h"
#include "test_printers.h"

#include <gtest/gtest.h>

#include <random>

using namespace flash;
using namespace flash::swf;

namespace {

// Builds a tag in its file form. The 16-bit header holds code << 6 in the upper bits and the body
// length in the low six bits. For 63 or more bytes, the low six bits are 0x3F and a 32-bit length
// follows. For example, code 1 with an empty body gives the header value 0x40.
Bytes raw_tag(std::uint16_t code, Bytes const& body)
{
    ByteWriter writer;
    if (body.size() < 0x3F) {
        writer.write_u16(static_cast<std::uint16_t>(code << 6 | body.size()));
    } else {
        writer.write_u16(static_cast<std::uint16_t>(code << 6 | 0x3F));
        writer.write_u32(static_cast<std::uint32_t>(body.size()));
    }
    writer.write_bytes(body);
    return writer.take();
}

// The part after the 8-byte header: an empty stage, 12 fps, one frame, then the tags.
Bytes movie_body(std::vector<Bytes> const& tags)
{
    Bytes body { 0x00, 0x00, 0x0C, 0x01, 0x00 };
    for (auto const& tag : tags)
        body.insert(body.end(), tag.begin(), tag.end());
    return body;
}

// Writes the 8-byte header: the signature letter, 'W', 'S', the version, then a 32-bit file length
// that callers may set to any value, whether it matches or not.
Bytes header(char signature, std::uint32_t file_length, std::uint8_t version = 6)
{
    ByteWriter writer;
    writer.write_u8(static_cast<std::uint8_t>(signature));
    writer.write_u8('W');
    writer.write_u8('S');
    writer.write_u8(version);
    writer.write_u32(file_length);
    return writer.take();
}

// An uncompressed file whose header length matches the file: the body size plus the 8 header
// bytes.
Bytes fws(std::vector<Bytes> const& tags, std::uint8_t version = 6)
{
    auto body = movie_body(tags);
    auto file = header('F', static_cast<std::uint32_t>(body.size() + 8), version);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Unlike fws, the header length is whatever the caller claims, and only the part after the header
// is deflated, so a case can make the claim disagree with the stream.
Bytes cws(Bytes const& body, std::uint32_t claimed_length)
{
    auto file = header('C', claimed_length);
    auto compressed = deflate_zlib(body);
    file.insert(file.end(), compressed.begin(), compressed.end());
    return file;
}

Bytes show_frame() { return raw_tag(1, {}); }

// Bytes zlib cannot shrink, so that half a stream still decompresses to something.
Bytes noise(std::size_t size)
{
    // A fixed seed keeps the bytes, and so each case built from them, the same on every run.
    std::mt19937 random(7);
    Bytes bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// Bytes zlib codes with Huffman tables, so that garbage in the stream is noticed.
Bytes pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * i % 251 % 17);
    return bytes;
}
Bytes end_tag() { return raw_tag(0, {}); }

// Each pass wraps the tag built so far in a new tag 39 body after four leading bytes, so depth
// layers sit around a lone End tag. Depth 0 returns just the End tag.
Bytes nested_sprites(int depth)
{
    Bytes tag = end_tag();
    for (int i = 0; i < depth; ++i) {
        Bytes body { static_cast<std::uint8_t>(i + 1), 0x00, 0x01, 0x00 };
        body.insert(body.end(), tag.begin(), tag.end());
        tag = raw_tag(39, body);
    }
    return tag;
}

Bytes many_tags(std::size_t count)
{
    // Starts from a file with no tags and appends count ShowFrame tags, so only the number of tags
    // is out of the ordinary.
    Bytes file = fws({});
    for (std::size_t i = 0; i < count; ++i) {
        auto tag = show_frame();
        file.insert(file.end(), tag.begin(), tag.end());
    }
    return file;
}

// A DefineShape with `edges` horizontal edges of 1 twip.
Bytes shape_with_edges(std::size_t edges)
{
    ByteWriter body;
    body.write_u16(1);
    body.write_u8(0);            // empty bounds
    body.write_u8(0);            // no fills
    body.write_u8(0);            // no lines
    {
        // Both style bit counts are zero. Each edge then takes 10 bits, so three edges take 8 + 30
        // + 6 bits with the closing record. The inner block ends the BitWriter's life before the
        // body is taken.
        BitWriter bits(body);
        bits.write_ub(4, 0);
        bits.write_ub(4, 0);
        for (std::size_t i = 0; i < edges; ++i) {
            bits.write_ub(2, 0b11);  // straight edge
            bits.write_ub(4, 0);     // 2-bit deltas
            bits.write_ub(2, 0b00);  // horizontal
            bits.write_sb(2, 1);
        }
        // A non-edge record with no flags set, which ends the outline.
        bits.write_ub(6, 0);
    }
    return raw_tag(2, body.take());
}

Bytes zlib_bomb_file(std::uint32_t claimed_length)
{
    auto body = movie_body({ show_frame() });
    body.resize(8u << 20, 0);   // zeros read as End tags; they compress to almost nothing
    return cws(body, claimed_length);
}

enum class Outcome { Error, Warning };

// `kind` is that of the error or of the first warning; `message` is part of the error's or of
// some warning's message.
struct HostileCase {
    char const* name;
    // Builds the file afresh each time the case runs.
    Bytes (*make)();
    // Chooses which half of EndsInAnErrorOrWarning checks the read: the returned error or the
    // warning list.
    Outcome outcome;
    ErrorKind kind;
    char const* message;
    friend void PrintTo(HostileCase const& row, std::ostream* out) { *out << row.name; }
};

std::vector<HostileCase> const& hostile_cases()
{
    // Built once, on the first call; ValuesIn copies the rows from here when the suite is
    // instantiated.
    static std::vector<HostileCase> const cases {
        { "empty file", [] { return Bytes {}; }, Outcome::Error, ErrorKind::Invalid, "not a SWF file" },
        { "not a SWF", [] { return Bytes { 'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0 }; }, Outcome::Error, ErrorKind::Invalid, "not a SWF file" },
        { "signature only", [] { return Bytes { 'F', 'W', 'S' }; }, Outcome::Error, ErrorKind::Truncated, "unexpected end of data" },
        { "header without a stage", [] { return header('F', 8); }, Outcome::Error, ErrorKind::Truncated, "unexpected end of data" },
        { "file length below the header", [] { return header('F', 4); }, Outcome::Error, ErrorKind::Invalid, "file length in the header is too small" },
        { "header claiming 4 GiB", [] { return cws(movie_body({}), 0xFFFFFFFF); }, Outcome::Error, ErrorKind::Limit, "movie larger than the reader allows" },
        { "LZMA header cut short", [] { return header('Z', 100, 13); }, Outcome::Error, ErrorKind::Truncated, "LZMA header cut short" },
        { "compressed stream cut short",
          [] {
              // The noise tag barely compresses, so halving the file cuts the stream partway
              // through the 3000-byte tag. The row expects a warning, not an error.
              auto file = cws(movie_body({ raw_tag(12, noise(3000)), show_frame() }), 3100);
              file.resize(file.size() / 2);
              return file;
          },
          Outcome::Warning, ErrorKind::Truncated, "compressed data is cut short" },
        { "corrupt compressed stream",
          [] {
              // Keeps two thirds of the stream for the patterned tag and appends 64 bytes of 0xFF.
              // This gives data the inflater can see is corrupt, not merely short.
              auto file = cws(movie_body({ raw_tag(12, pattern(3000)), show_frame() }), 3100);
              file.resize(file.size() * 2 / 3);
              file.insert(file.end(), 64, 0xFF);
              return file;
          },
          Outcome::Warning, ErrorKind::Truncated, "compressed data is corrupt" },
        { "tag length past the end", [] {
              // The 100-byte body needs the long header, so the tag takes 2 + 4 + 100 = 106 bytes.
              // Cutting 50 leaves its length promising more than remains.
              auto file = fws({ show_frame(), raw_tag(12, Bytes(100, 0)) });
              file.resize(file.size() - 50);
              return file;
          },
          Outcome::Warning, ErrorKind::Truncated, "tag runs past the end of the file" },
        { "tag header cut in half",
          [] {
              auto file = fws({ show_frame() });
              // One lone byte after the last tag: half of a two-byte tag header.
              file.push_back(0x40);
              return file;
          },
          Outcome::Warning, ErrorKind::Truncated, "unexpected end of data" },
        { "long tag length cut short",
          [] {
              auto file = fws({ show_frame() });
              // A header whose low six bits mark a long length, followed by only one of the four
              // length bytes.
              file.insert(file.end(), { 0x3F, 0x03, 0x10 });
              return file;
          },
          Outcome::Warning, ErrorKind::Truncated, "unexpected end of data" },
        { "absurd fill style count", [] { return fws({ raw_tag(22, { 1, 0, 0, 0xFF, 0xFF, 0xFF, 0x00 }) }); },
          Outcome::Error, ErrorKind::Limit, "too many styles (65535)" },
        { "fill styles promised but missing", [] { return fws({ raw_tag(22, { 1, 0, 0, 0xFF, 0x00, 0x0F, 0x00 }) }); },
          Outcome::Warning, ErrorKind::Truncated, "unexpected end of data" },
        { "unknown fill style type", [] { return fws({ raw_tag(2, { 1, 0, 0, 1, 0x77, 0, 0, 0 }) }); },
          Outcome::Warning, ErrorKind::Invalid, "unknown fill style type 119" },
        { "sprites nested too deeply", [] { return fws({ nested_sprites(limits::max_sprite_nesting + 2) }); },
          Outcome::Error, ErrorKind::Limit, "sprites nested too deeply" },
        { "more tags than allowed", [] { return many_tags(limits::max_tags + 1); }, Outcome::Error, ErrorKind::Limit, "movie has more tags than the reader allows" },
        { "shape with too many edges", [] { return fws({ shape_with_edges(limits::max_shape_records + 1) }); },
          Outcome::Error, ErrorKind::Limit, "too many shape records" },
        { "text with 255-bit glyph indices",
          [] { return fws({ raw_tag(11, { 1, 0, 0, 0, 0xFF, 0, 0x88, 1, 0, 0x10, 0, 1, 0xFF, 0xFF, 0, 0 }) }); },
          Outcome::Warning, ErrorKind::Invalid, "bit field wider than 32 bits" },
        { "font glyph offsets out of order",
          [] { return fws({ raw_tag(10, { 1, 0, 6, 0, 2, 0, 1, 0, 0x10, 0, 0x10, 0 }) }); },
          Outcome::Warning, ErrorKind::Invalid, "glyph offsets out of order" },
        { "morph end edges past the tag",
          [] { return fws({ raw_tag(46, { 1, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0 }) }); },
          Outcome::Warning, ErrorKind::Invalid, "end edges offset points past the tag" },
        { "button actions past the tag", [] { return fws({ raw_tag(34, { 1, 0, 0, 0x40, 0, 0 }) }); },
          Outcome::Warning, ErrorKind::Invalid, "offset points outside its tag" },
        { "string without its NUL", [] { return fws({ raw_tag(43, { 'a', 'b', 'c' }) }); },
          Outcome::Warning, ErrorKind::Truncated, "string without its terminating NUL" },
        { "convolution matrix too large",
          [] {
              // Character and matrix, then a filter list of one 255 x 255 convolution.
              Bytes place { 0x04 | 0x02, 0x01, 1, 0, 1, 0, 0x00, 1, 5, 0xFF, 0xFF };
              // Pads the filter's remaining fields with 20 zero bytes. The header gets version 8
              // instead of fws's default of 6.
              place.resize(place.size() + 20, 0);
              return fws({ raw_tag(70, place) }, 8);
          },
          Outcome::Error, ErrorKind::Limit, "too many convolution cells (65025)" },
    };
    return cases;
}

// Empty fixture; TEST_P needs a class to parameterize.
class HostileInput : public testing::TestWithParam<HostileCase> { };

// gtest accepts only letters, digits and underscores in parameter names, so every other character
// becomes '_'. For example, "text with 255-bit glyph indices" becomes
// text_with_255_bit_glyph_indices. Names must stay distinct after this.
std::string case_name(testing::TestParamInfo<HostileCase> const& info)
{
    std::string name;
    for (char c : std::string_view(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// One tag of each sample, with every End sample dropped and a single End appended, so the only End
// is the last tag. The stage is 11000 x 8000 twips.
Movie sample_movie()
{
    Movie movie;
    movie.header.version = 10;
    movie.header.frame_size = { Twips(0), Twips(11000), Twips(0), Twips(8000) };
    for (auto const& sample : samples::tag_samples()) {
        if (!std::holds_alternative<End>(sample.body))
            movie.tags.push_back(Tag { sample.body });
    }
    movie.tags.push_back(Tag { End {} });
    return movie;
}

bool is_prefix(std::vector<Tag> const& prefix, std::vector<Tag> const& whole)
{
    // The size check comes first because three-iterator std::equal reads as many elements of whole
    // as prefix holds.
    return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

}

TEST_P(HostileInput, EndsInAnErrorOrWarning)
{
    auto const& row = GetParam();
    auto file = row.make();
    auto read = read_movie(file);
    // An Error row must fail with the row's kind and a message containing the row's text.
    if (row.outcome == Outcome::Error) {
        ASSERT_TRUE(read.is_error());
        EXPECT_EQ(read.error().kind, row.kind) << read.error().to_string();
        EXPECT_NE(read.error().message.find(row.message), std::string::npos) << read.error().to_string();
        return;
    }
    // A Warning row must read, and its first warning must have the row's kind and lie past the
    // 8-byte header. The row's text may appear in any of the warnings.
    ASSERT_FALSE(read.is_error()) << read.error().to_string();
    auto const& warnings = read.value().warnings;
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.front().kind, row.kind) << warnings.front().to_string();
    EXPECT_GE(warnings.front().offset, 8);
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](Error const& warning) {
        return warning.message.find(row.message) != std::string::npos;
    })) << warnings.front().to_string();
}

// Runs EndsInAnErrorOrWarning once per row, named by case_name.
INSTANTIATE_TEST_SUITE_P(Files, HostileInput, testing::ValuesIn(hostile_cases()), case_name);

TEST(HostileInput, ErrorsNameTheTagAndOffset)
{
    // The bad shape follows a ShowFrame, so the expected offset also has to count that earlier
    // tag.
    auto file = fws({ show_frame(), raw_tag(2, { 1, 0, 0, 1, 0x77, 0, 0, 0 }) });
    auto read = read_movie(file);
    ASSERT_FALSE(read.is_error());
    // Exactly one warning: the unknown fill type spoils only its own tag.
    ASSERT_EQ(read.value().warnings.size(), 1u);
    auto const& warning = read.value().warnings[0];
    EXPECT_EQ(warning.tag_code, 2);
    // Header, stage, ShowFrame, tag header, id, bounds, count: the offset just after the bad type.
    EXPECT_EQ(warning.offset, 8 + 5 + 2 + 2 + 2 + 1 + 1 + 1);
    EXPECT_EQ(warning.to_string(), "unknown fill style type 119 (tag 2 at byte 22)");
}

TEST(HostileInput, MalformedTagIsKeptRawAndReadingGoesOn)
{
    Bytes bad_body { 1, 0, 0, 1, 0x77, 0, 0, 0 };
    // The shape with an unknown fill type comes first. It must come back as an UnknownTag with
    // code 2 and the untouched body, followed by the tags after it.
    auto file = fws({ raw_tag(2, bad_body), show_frame(), end_tag() });
    auto read = read_movie(file);
    ASSERT_FALSE(read.is_error());
    std::vector<Tag> expected { Tag { UnknownTag { 2, bad_body } }, Tag { ShowFrame {} }, Tag { End {} } };
    EXPECT_EQ(read.value().movie.tags, expected);
}

TEST(HostileInput, ZlibBombStopsAtTheClaimedSize)
{
    // The body is 8 MiB of mostly zeros but compresses to under 1 MiB, while the header claims 1
    // MiB.
    auto bomb = zlib_bomb_file(1u << 20);
    EXPECT_LT(bomb.size(), 1u << 20);
    // The claimed length includes the 8-byte header, so the inflater is capped at (1 << 20) - 8
    // bytes. It must stop at exactly that size without reporting a problem.
    auto decompressed = inflate_zlib(std::span(bomb).subspan(8), (1u << 20) - 8);
    EXPECT_EQ(decompressed.bytes.size(), (1u << 20) - 8);
    EXPECT_TRUE(decompressed.problem.empty());
    auto read = read_movie(bomb);
    ASSERT_FALSE(read.is_error());
    // The zero padding reads as End tags, yet only one End follows the ShowFrame in the result.
    EXPECT_EQ(read.value().movie.tags, (std::vector { Tag { ShowFrame {} }, Tag { End {} } }));
}

TEST(HostileInput, LzmaDictionaryClaimIsCapped)
{
    MovieBuilder builder;
    builder.show_frame();
    auto file = builder.write(Compression::Lzma);
    // Dictionary size: the four bytes after the first property byte.
    for (int i = 13; i < 17; ++i)
        file[i] = 0xFF;
    // Even with the dictionary size set to all ones, the read must succeed and give the builder's
    // tags.
    auto read = read_movie(file);
    ASSERT_FALSE(read.is_error()) << read.error().to_string();
    EXPECT_EQ(read.value().movie.tags, builder.build().tags);
}

TEST(HostileInput, EveryTruncationKeepsTheTagsBeforeTheCut)
{
    auto movie = sample_movie();
    auto file = write_movie(movie, Compression::None);
    // 8 header bytes, then 9 bytes for the rect of this 11000 x 8000 stage and 4 bytes for frame
    // rate and frame count. Any shorter file must fail.
    constexpr std::size_t header_end = 8 + 9 + 4;
    for (std::size_t length = 0; length < file.size(); ++length) {
        auto read = read_movie(std::span(file).first(length));
        if (length < header_end) {
            EXPECT_TRUE(read.is_error()) << length;
            continue;
        }
        ASSERT_FALSE(read.is_error()) << length << ": " << read.error().to_string();
        // Every cut past the header must read, keeping a run of tags that matches the start of the
        // movie. It must also lose at least one tag, since even the last cut drops part of the
        // final End.
        EXPECT_TRUE(is_prefix(read.value().movie.tags, movie.tags)) << length;
        EXPECT_LT(read.value().movie.tags.size(), movie.tags.size()) << length;
    }
}

TEST(HostileInput, EveryTruncationOfACompressedFileReads)
{
    auto movie = sample_movie();
    for (auto compression : { Compression::Zlib, Compression::Lzma }) {
        auto file = write_movie(movie, compression);
        // Starts at 17 and steps by 7 to sample cut points. A cut may fail outright, but any read
        // that succeeds must keep a prefix of the tags and report a warning.
        for (std::size_t length = 17; length < file.size(); length += 7) {
            auto read = read_movie(std::span(file).first(length));
            if (read.is_error())
                continue;
            EXPECT_TRUE(is_prefix(read.value().movie.tags, movie.tags)) << length;
            EXPECT_FALSE(read.value().warnings.empty()) << length;
        }
    }
}

TEST(HostileInput, FlippedBytesNeverCrashAndWhatIsReadCanBeWritten)
{
    auto file = write_movie(sample_movie(), Compression::None);
    std::mt19937 random(1234);
    std::size_t readable = 0;
    for (int round = 0; round < 3000; ++round) {
        auto damaged = file;
        // One to eight bytes per round get random values at random positions from 21 on, which is
        // 8 + 9 + 4: the header and stage are never touched. The fixed seed repeats the same
        // rounds on every run.
        int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i)
            damaged[21 + random() % (damaged.size() - 21)] = static_cast<std::uint8_t>(random());
        auto read = read_movie(damaged);
        if (read.is_error())
            continue;
        ++readable;
        // Whatever was read, warnings aside, must write out to a file that reads again without
        // error.
        auto rewritten = write_movie(read.value().movie, Compression::None);
        EXPECT_FALSE(read_movie(rewritten).is_error()) << round;
    }
    // More than 2000 of the 3000 damaged files must still read.
    EXPECT_GT(readable, 2000u);
}
