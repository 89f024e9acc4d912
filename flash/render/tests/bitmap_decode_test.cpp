/*
 * Drives decode_bitmap with tags built in memory and checks the premultiplied ARGB pixels it
 * returns. JPEGs come from libjpeg in several forms: whole, split into tables and image, behind a
 * stray marker pair, or with a deflated alpha plane. PNG and GIF streams travel in JPEG tags, and
 * lossless tags cover each pixel format. Parameter tables of corrupt inputs must yield an error of
 * a stated ErrorKind instead of a crash. deflate and argb build the inputs and expected values.
 */
#include "flash/render/bitmap.h"
#include "flash/render/bitmap_decoding.h"
#include "flash/render/tests/gui_app.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <zlib.h>

namespace flash::render {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes deflate(Bytes const& raw)
{
    // compressBound gives the worst-case size. compress writes the real size back into `size`, and
    // the vector is then trimmed to it. A zlib failure is recorded as a test failure without
    // stopping.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    out.resize(size);
    return out;
}

// Matches the 0xAARRGGBB layout in which Bitmap pixels are compared.
std::uint32_t argb(int a, int r, int g, int b) { return (std::uint32_t(a) << 24) | (r << 16) | (g << 8) | b; }

// A 16×8 JPEG: left half red, right half blue, at high quality.
Bytes encode_jpeg()
{
    int const width = 16, height = 8;
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // jpeg_mem_dest makes libjpeg allocate this buffer. It is copied out and released with
    // std::free only after the compressor is destroyed.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // High quality keeps decoded colours near pure red and blue, inside the tolerance of 6 that
    // expect_red_blue allows.
    jpeg_set_quality(&info, 98, TRUE);
    jpeg_start_compress(&info, TRUE);
    // A single row serves every scanline: columns 0–7 red, 8–15 blue.
    std::vector<std::uint8_t> row(width * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = x < 8 ? 255 : 0;
        row[x * 3 + 1] = 0;
        row[x * 3 + 2] = x < 8 ? 0 : 255;
    }
    // Writes the same row until next_scanline reaches all 8 rows.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Splits a JPEG into a tables stream (SOI, DQT, DHT, EOI) and an image stream (SOI, the rest).
std::pair<Bytes, Bytes> split_tables(Bytes const& jpeg)
{
    Bytes tables { 0xFF, 0xD8 };
    Bytes image { 0xFF, 0xD8 };
    // Both outputs already start with SOI, so reading begins past the input's own SOI.
    std::size_t pos = 2;
    // A segment is a two-byte marker plus a big-endian length that counts itself but not the
    // marker, so it spans 2 + length bytes. Quantisation (DB) and Huffman (C4) segments go to the
    // tables stream and all others to the image stream.
    while (pos + 4 <= jpeg.size()) {
        std::uint8_t const marker = jpeg[pos + 1];
        std::size_t const length = (jpeg[pos + 2] << 8) | jpeg[pos + 3];
        Bytes& target = marker == 0xDB || marker == 0xC4 ? tables : image;
        // Scan data after SOS carries no length, so everything from here to the end, EOI included,
        // goes to the image unsplit.
        if (marker == 0xDA) {
            image.insert(image.end(), jpeg.begin() + pos, jpeg.end());
            break;
        }
        target.insert(target.end(), jpeg.begin() + pos, jpeg.begin() + pos + 2 + length);
        pos += 2 + length;
    }
    // The tables stream ends with its own EOI.
    tables.insert(tables.end(), { 0xFF, 0xD9 });
    return { tables, image };
}

void expect_near(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    // Each of the four bytes is compared on its own within the tolerance, and both words are
    // printed in hex on failure.
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int((actual >> shift) & 0xFF), int((expected >> shift) & 0xFF), tolerance) << std::hex << actual << " vs " << expected;
}

void expect_red_blue(Bitmap const& bitmap, int alpha = 255)
{
    ASSERT_EQ(bitmap.width(), 16);
    ASSERT_EQ(bitmap.height(), 8);
    // Samples row 3 at column 2 (red half) and column 13 (blue half). Because colours are
    // premultiplied, a red pixel at alpha 128 is expected as (128, 128, 0, 0).
    expect_near(bitmap.pixels()[3 * 16 + 2], argb(alpha, alpha, 0, 0), 6);
    expect_near(bitmap.pixels()[3 * 16 + 13], argb(alpha, 0, 0, alpha), 6);
}

TEST(JpegDecoding, WholeStreamInDefineBitsJpeg2)
{
    swf::DefineBitsJpeg tag { 1, 2, encode_jpeg() };
    // No movie-wide tables are passed, so the tag's own data must be complete.
    auto result = decode_bitmap(tag, nullptr);
    ASSERT_FALSE(result.is_error()) << result.error().message;
    expect_red_blue(*result.value());
}

TEST(JpegDecoding, DefineBitsTakesTheMoviesTables)
{
    // Here the image stream holds no tables, so decoding succeeds only by using jpeg_tables.
    auto [tables, image] = split_tables(encode_jpeg());
    swf::DefineBitsJpeg tag { 1, 1, image };
    swf::JpegTables jpeg_tables { tables };
    auto result = decode_bitmap(tag, &jpeg_tables);
    ASSERT_FALSE(result.is_error()) << result.error().message;
    expect_red_blue(*result.value());
}

TEST(JpegDecoding, TablesAndImageInOneTagWithTheStrayMarkerPairInFront)
{
    auto [tables, image] = split_tables(encode_jpeg());
    // The data starts with EOI then SOI, and the tables stream adds its own SOI…EOI before the
    // image. The decoder has to get past both.
    Bytes data { 0xFF, 0xD9, 0xFF, 0xD8 };
    data.insert(data.end(), tables.begin(), tables.end());
    data.insert(data.end(), image.begin(), image.end());
    swf::DefineBitsJpeg tag { 1, 2, data };
    auto result = decode_bitmap(tag, nullptr);
    ASSERT_FALSE(result.is_error()) << result.error().message;
    expect_red_blue(*result.value());
}

TEST(JpegDecoding, AlphaPlaneOfJpeg3ClampsPremultipliedColours)
{
    // Alpha 128 for all 16 × 8 pixels.
    Bytes alpha(16 * 8, 128);
    swf::DefineBitsJpeg tag { 1, 3, encode_jpeg(), deflate(alpha) };
    auto result = decode_bitmap(tag, nullptr);
    ASSERT_FALSE(result.is_error()) << result.error().message;
    expect_red_blue(*result.value(), 128);
}

TEST(JpegDecoding, ShortAlphaPlaneIsAnError)
{
    // Covers only 4 of the 8 rows: 64 bytes for 128 pixels.
    Bytes alpha(16 * 4, 255);
    swf::DefineBitsJpeg tag { 1, 3, encode_jpeg(), deflate(alpha) };
    EXPECT_TRUE(decode_bitmap(tag, nullptr).is_error());
}

struct BadJpeg {
    char const* name;
    Bytes data;
};

class CorruptJpeg : public testing::TestWithParam<BadJpeg> { };

TEST_P(CorruptJpeg, IsAnErrorNotACrash)
{
    swf::DefineBitsJpeg tag { 1, 2, GetParam().data };
    EXPECT_TRUE(decode_bitmap(tag, nullptr).is_error());
}

Bytes truncated_header()
{
    Bytes jpeg = encode_jpeg();
    // 40 bytes cuts the stream inside its header segments, before any scan.
    jpeg.resize(40);
    return jpeg;
}

Bytes huge_dimensions()
{
    // Width and height in the frame header set to 65000.
    Bytes jpeg = encode_jpeg();
    // After an FF C0 frame marker come a two-byte length and a precision byte, then height at
    // i+5..i+6 and width at i+7..i+8, both big-endian. The bound i + 8 < size keeps those writes
    // in range.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = 0xFD;
            jpeg[i + 6] = jpeg[i + 8] = 0xE8;
            break;
        }
    }
    return jpeg;
}

// The last argument names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P(Table, CorruptJpeg,
                         testing::Values(BadJpeg { "empty", {} }, BadJpeg { "garbage", { 1, 2, 3, 4, 5, 6, 7, 8 } },
                                         BadJpeg { "truncated_header", truncated_header() },
                                         BadJpeg { "no_scan", { 0xFF, 0xD8, 0xFF, 0xD9 } },
                                         BadJpeg { "huge_dimensions", huge_dimensions() }),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(JpegDecoding, TooLargeIsALimitError)
{
    swf::DefineBitsJpeg tag { 1, 2, huge_dimensions() };
    auto const result = decode_bitmap(tag, nullptr);
    ASSERT_TRUE(result.is_error());
    // Oversized dimensions must be reported as a Limit error, not merely as some error.
    EXPECT_EQ(result.error().kind, ErrorKind::Limit);
}

TEST(ImageDecoding, PngInDefineBitsJpeg2KeepsItsAlpha)
{
    // A GUI application object is set up before Qt image code runs.
    test::ensure_gui_app();
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(0, 255, 0, 255));
    // Pixel (1,1) is fully transparent and (2,1) is blue at alpha 102. In the 3-wide output they
    // are indices 4 and 5, so premultiplication turns them into all zeros and (102, 0, 0, 102).
    image.setPixelColor(1, 1, QColor(255, 0, 0, 0));
    image.setPixelColor(2, 1, QColor(0, 0, 255, 102));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    swf::DefineBitsJpeg tag { 1, 2, Bytes(png.begin(), png.end()) };
    auto result = decode_bitmap(tag, nullptr);
    ASSERT_FALSE(result.is_error()) << result.error().message;
    auto const& pixels = result.value()->pixels();
    EXPECT_EQ(pixels[0], argb(255, 0, 255, 0));
    EXPECT_EQ(pixels[4], argb(0, 0, 0, 0));
    EXPECT_EQ(pixels[5], argb(102, 0, 0, 102));
}

// A GIF written by hand: LZW with only literal codes, cleared every two so the code width stays at three bits.
Bytes two_by_two_gif()
{
    // The screen descriptor gives 2 × 2 little-endian and flags 0x81, a global colour table of
    // 2^(1+1) = 4 entries. The background index and aspect bytes follow.
    Bytes gif { 'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0 };
    gif.insert(gif.end(), { 255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255 });   // red, blue, green, white
    // Image descriptor at (0,0), 2 × 2, with no local colour table.
    gif.insert(gif.end(), { 0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0 });
    // With minimum code size 2, code 4 is clear, 5 is end and codes start 3 bits wide. Clearing
    // after each pair of literals keeps the table too small to widen the codes.
    std::vector<int> codes { 4, 0, 1, 4, 2, 3, 5 };
    Bytes packed;
    int bits = 0, count = 0;
    for (int code : codes) {
        // Codes are packed least-significant bit first, and each full byte is flushed.
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            packed.push_back(static_cast<std::uint8_t>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count)
        packed.push_back(static_cast<std::uint8_t>(bits));
    // Minimum code size, then a single sub-block whose length is the packed size.
    gif.push_back(2);
    gif.push_back(static_cast<std::uint8_t>(packed.size()));
    gif.insert(gif.end(), packed.begin(), packed.end());
    // Block terminator, then trailer.
    gif.insert(gif.end(), { 0, 0x3B });
    return gif;
}

TEST(ImageDecoding, GifInDefineBitsJpeg2)
{
    test::ensure_gui_app();
    swf::DefineBitsJpeg tag { 1, 2, two_by_two_gif() };
    auto result = decode_bitmap(tag, nullptr);
    ASSERT_FALSE(result.is_error()) << result.error().message;
    EXPECT_EQ(result.value()->pixels(), (std::vector<std::uint32_t> { argb(255, 255, 0, 0), argb(255, 0, 0, 255), argb(255, 0, 255, 0),
                                                                      argb(255, 255, 255, 255) }));
}

// `raw` is deflated when the tag is built. `expected` lists premultiplied pixels in row order.
struct LosslessCase {
    char const* name;
    int version;
    std::uint8_t format;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t table_size;
    Bytes raw;                              // before compression
    std::vector<std::uint32_t> expected;
};

class LosslessDecoding : public testing::TestWithParam<LosslessCase> { };

TEST_P(LosslessDecoding, ProducesPremultipliedPixels)
{
    auto const& c = GetParam();
    swf::DefineBitsLossless tag { 1, c.version, c.format, c.width, c.height, c.table_size, deflate(c.raw) };
    auto result = decode_bitmap(tag);
    ASSERT_FALSE(result.is_error()) << result.error().message;
    EXPECT_EQ(result.value()->width(), c.width);
    EXPECT_EQ(result.value()->pixels(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LosslessDecoding,
    testing::Values(
        // 3 pixels a row pad to 4; index 5 lies past the 2-entry table.
        LosslessCase { "colormapped_rgb", 1, 3, 3, 2, 2,
                       { 255, 0, 0, 0, 0, 255, /* rows */ 0, 1, 0, 9, 1, 1, 5, 9 },
                       { argb(255, 255, 0, 0), argb(255, 0, 0, 255), argb(255, 255, 0, 0), argb(255, 0, 0, 255), argb(255, 0, 0, 255),
                         argb(255, 0, 0, 0) } },
        LosslessCase { "colormapped_rgba", 2, 3, 2, 1, 2,
                       { 128, 0, 0, 128, 200, 10, 20, 100, /* row */ 0, 1, 9, 9 },
                       { argb(128, 128, 0, 0), argb(100, 100, 10, 20) } },
        // 15-bit: 0RRRRRGGGGGBBBBB big-endian; one pixel a row pads to 4 bytes.
        LosslessCase { "rgb15", 1, 4, 1, 2, 0, { 0x7C, 0x00, 9, 9, 0x03, 0xE0, 9, 9 }, { argb(255, 255, 0, 0), argb(255, 0, 255, 0) } },
        LosslessCase { "rgb24", 1, 5, 2, 1, 0, { 0, 1, 2, 3, 99, 250, 251, 252 }, { argb(255, 1, 2, 3), argb(255, 250, 251, 252) } },
        LosslessCase { "argb32", 2, 5, 2, 1, 0, { 128, 100, 50, 0, 0, 0, 0, 0 }, { argb(128, 100, 50, 0), argb(0, 0, 0, 0) } },
        LosslessCase { "argb32_brighter_than_alpha", 2, 5, 1, 1, 0, { 64, 255, 10, 64 }, { argb(64, 64, 10, 64) } }),
    [](auto const& info) { return std::string(info.param.name); });

struct BadLossless {
    char const* name;
    swf::DefineBitsLossless tag;
    ErrorKind kind;
};

class CorruptLossless : public testing::TestWithParam<BadLossless> { };

TEST_P(CorruptLossless, IsAnError)
{
    auto const result = decode_bitmap(GetParam().tag);
    ASSERT_TRUE(result.is_error());
    EXPECT_EQ(result.error().kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CorruptLossless,
    testing::Values(BadLossless { "too_wide", { 1, 1, 5, 9000, 1, 0, deflate(Bytes(4, 0)) }, ErrorKind::Limit },
                    BadLossless { "too_many_pixels", { 1, 1, 5, 8000, 8000, 0, deflate(Bytes(4, 0)) }, ErrorKind::Limit },
                    BadLossless { "empty", { 1, 1, 5, 0, 4, 0, deflate(Bytes(4, 0)) }, ErrorKind::Invalid },
                    BadLossless { "short_data", { 1, 1, 5, 4, 4, 0, deflate(Bytes(20, 0)) }, ErrorKind::Truncated },
                    BadLossless { "not_zlib", { 1, 1, 5, 1, 1, 0, Bytes { 1, 2, 3, 4, 5 } }, ErrorKind::Invalid },
                    BadLossless { "no_colour_table", { 1, 1, 3, 1, 1, 0, deflate(Bytes(8, 0)) }, ErrorKind::Invalid },
                    BadLossless { "unknown_format", { 1, 1, 7, 1, 1, 0, deflate(Bytes(8, 0)) }, ErrorKind::Unsupported }),
    [](auto const& info) { return std::string(info.param.name); });

}
}
