// Checks the committed pictures and cues against the numbers the window's design relies on.
// The files are read byte by byte here, not through an image library, so that header
// details (bit depth, row order, density) are checked too.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Builds a path under the source tree's assets folder from the YINBIAO_SOURCE_DIR macro, so the
// tests read the committed files and not copies next to the test binary.
std::string asset(std::string const& name)
{
    return std::string(YINBIAO_SOURCE_DIR) + "/assets/" + name;
}

std::vector<std::uint8_t> read_all(std::string const& path)
{
    // A missing or unreadable file gives an empty vector rather than an error; the size checks in
    // the callers turn that into a failure.
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Little-endian read: bytes 36 00 00 00 give 54. vector::at throws on a read past the end instead
// of reading beyond the buffer.
std::uint32_t u32(std::vector<std::uint8_t> const& b, std::size_t at)
{
    // The top byte is widened to uint32 before its shift by 24, because a uint8 promotes to int
    // and a shift into the sign bit of an int overflows.
    return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | std::uint32_t(b.at(at + 3)) << 24;
}

// Little-endian 16-bit read, built the same way as u32.
std::uint16_t u16(std::vector<std::uint8_t> const& b, std::size_t at)
{
    return std::uint16_t(b.at(at) | b.at(at + 1) << 8);
}

struct Rgb {
    int r, g, b;
    bool operator==(Rgb const&) const = default;
};

// A 24-bit bitmap with the header fields the window needs; pixels addressed from the top.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
    std::size_t offset = 0;

    // Maps top-down coordinates onto the bottom-up rows that a positive height means.
    Rgb at(int x, int y) const
    {
        // Each row is padded to a multiple of four bytes: a width of 90 needs 270 bytes and gets
        // 272, while a width of 16 needs exactly 48.
        std::size_t const stride = (std::size_t(width) * 3 + 3) / 4 * 4;
        // Row y from the top is stored at row height-1-y from the start, so y=0 is the last row in
        // the file.
        std::size_t const p = offset + std::size_t(height - 1 - y) * stride + std::size_t(x) * 3;
        // Pixels are stored blue, green, red, so the bytes are read back in reverse.
        return { bytes.at(p + 2), bytes.at(p + 1), bytes.at(p) };
    }
};

Bitmap load_bitmap(std::string const& name)
{
    Bitmap bmp;
    bmp.bytes = read_all(asset(name));
    // 54 bytes is the 14-byte file header plus the 40-byte info header; a shorter file leaves
    // width and height at zero, so the caller's ASSERT on the width fails.
    EXPECT_GE(bmp.bytes.size(), 54u) << name;
    if (bmp.bytes.size() < 54)
        return bmp;
    EXPECT_EQ(bmp.bytes[0], 'B');
    EXPECT_EQ(bmp.bytes[1], 'M');
    // The size field in the file header must equal the real file length.
    EXPECT_EQ(u32(bmp.bytes, 2), bmp.bytes.size()) << name;
    // An info header size of 40 is the plain BITMAPINFOHEADER, which has no extra fields.
    EXPECT_EQ(u32(bmp.bytes, 14), 40u) << name;
    bmp.width = int(u32(bmp.bytes, 18));
    bmp.height = int(u32(bmp.bytes, 22));  // positive: rows stored bottom-up
    EXPECT_EQ(u16(bmp.bytes, 26), 1) << name;
    EXPECT_EQ(u16(bmp.bytes, 28), 24) << name;
    EXPECT_EQ(u32(bmp.bytes, 30), 0u) << name << ": compressed";
    // Horizontal and vertical density, in pixels per metre.
    EXPECT_EQ(u32(bmp.bytes, 38), 2834u) << name;
    EXPECT_EQ(u32(bmp.bytes, 42), 2834u) << name;
    EXPECT_EQ(u32(bmp.bytes, 46), 0u) << name << ": has a palette";
    bmp.offset = u32(bmp.bytes, 10);
    // The pixels must start right after the two headers, with no gap and no colour table.
    EXPECT_EQ(bmp.offset, 54u) << name;
    std::size_t const stride = (std::size_t(bmp.width) * 3 + 3) / 4 * 4;
    // No bytes may follow the last row: a 90 × 18 unit picture is 54 + 272 × 18 = 4950 bytes.
    EXPECT_EQ(bmp.bytes.size(), bmp.offset + stride * std::size_t(bmp.height)) << name;
    return bmp;
}

// Inclusive column range of one oval.
struct Columns {
    int first, last;
};

// The expected shape of one unit picture: its height, the colour of its background and the column
// range of each oval.
struct UnitCase {
    int unit;
    int height;
    Rgb background;
    std::vector<Columns> ovals;
};

Rgb const amber { 255, 204, 0 };
// Four ovals about twenty columns wide, shared by most of the units.
std::vector<Columns> const four { { 1, 20 }, { 24, 43 }, { 47, 66 }, { 69, 88 } };

// Only unit 6 has a different background and only unit 7 is one row shorter; units 2, 4, 12 and 13
// lay out two or three ovals of their own.
std::vector<UnitCase> const unit_cases = {
    { 1, 18, amber, four },
    { 2, 18, amber, { { 2, 22 }, { 34, 53 }, { 66, 86 } } },
    { 3, 18, amber, four },
    { 4, 18, amber, { { 2, 20 }, { 35, 54 }, { 69, 87 } } },
    { 5, 18, amber, four },
    { 6, 18, { 255, 207, 15 }, four },
    { 7, 17, amber, four },
    { 8, 18, amber, four },
    { 9, 18, amber, four },
    { 10, 18, amber, four },
    { 11, 18, amber, four },
    { 12, 18, amber, { { 14, 33 }, { 55, 74 } } },
    { 13, 18, amber, { { 5, 23 }, { 36, 54 }, { 65, 83 } } },
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(UnitCase const& c, std::ostream* out)
{
    *out << "unit " << c.unit;
}

// Amber (255, 204, 0) fails the last clause because 204 < 255 − 8; pure yellow passes; the green
// fill (0, 102, 0) fails on red.
bool is_glyph(Rgb p)
{
    // Yellow over the green fill; the amber background and its blends are redder than green.
    return p.r > 200 && p.g > 200 && p.b < 100 && p.g >= p.r - 8;
}

class UnitPicture : public testing::TestWithParam<UnitCase> {};

TEST_P(UnitPicture, MatchesTheDesign)
{
    UnitCase const& c = GetParam();
    Bitmap const bmp = load_bitmap("unit" + std::to_string(c.unit) + ".bmp");
    ASSERT_EQ(bmp.width, 90);
    ASSERT_EQ(bmp.height, c.height);
    EXPECT_EQ(bmp.at(0, 0), c.background);

    // Everything that is not background belongs to an oval: its columns and rows 2 to 16.
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x) {
            // The background is the colour of the upper-left pixel, so for unit 6 its own lighter
            // shade counts as background.
            if (bmp.at(x, y) == c.background)
                continue;
            bool inside = false;
            for (auto const& oval : c.ovals)
                inside |= x >= oval.first && x <= oval.last;
            EXPECT_TRUE(inside && y >= 2 && y <= 16) << "stray pixel at " << x << "," << y;
        }

    for (auto const& oval : c.ovals) {
        // Sentinels: if an oval had no pixels, bottom would stay at -1 and top at the height, so
        // the height checks below fail.
        int top = bmp.height, bottom = -1, left = bmp.width, right = -1;
        bool fill = false, rim = false, glyph = false;
        for (int y = 0; y < bmp.height; ++y)
            for (int x = oval.first; x <= oval.last; ++x) {
                Rgb const p = bmp.at(x, y);
                if (p == c.background)
                    continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
                // The fill is matched exactly; the rim allows a band of dark greens so that
                // blended edge pixels count.
                fill |= p == Rgb { 0, 102, 0 };
                rim |= p.r < 20 && p.b < 20 && p.g >= 65 && p.g <= 85;
                if (is_glyph(p)) {
                    glyph = true;
                    EXPECT_TRUE(y >= 3 && y <= 14) << "glyph outside rows 3-14 at " << x << "," << y;
                }
            }
        // Labels the expectations that follow with the oval's column range.
        SCOPED_TRACE("oval " + std::to_string(oval.first) + "-" + std::to_string(oval.last));
        EXPECT_TRUE(fill);
        EXPECT_TRUE(rim);
        EXPECT_TRUE(glyph);
        // The table's ranges must be the exact outer columns of each oval, not merely columns that
        // contain it.
        EXPECT_EQ(left, oval.first);
        EXPECT_EQ(right, oval.last);
        // Each oval spans 13 to 15 rows, inside the band of rows 2 to 16 checked above.
        EXPECT_GE(bottom - top + 1, 13);
        EXPECT_LE(bottom - top + 1, 15);
    }
}

// Names the cases unit1 to unit13 instead of numbered indices.
INSTANTIATE_TEST_SUITE_P(Units, UnitPicture, testing::ValuesIn(unit_cases),
                         [](auto const& info) { return "unit" + std::to_string(info.param.unit); });

TEST(UnitPictures, AreAllDifferent)
{
    std::vector<std::vector<std::uint8_t>> seen;
    // Compares the whole files pair by pair, 78 comparisons for 13 units, so two units with the
    // same picture are caught even when both match their own design.
    for (auto const& c : unit_cases) {
        auto bytes = read_all(asset("unit" + std::to_string(c.unit) + ".bmp"));
        for (auto const& other : seen)
            EXPECT_NE(bytes, other) << "unit " << c.unit;
        seen.push_back(std::move(bytes));
    }
}

TEST(MarkerPicture, MatchesThePixelTable)
{
    Bitmap const bmp = load_bitmap("marker.bmp");
    ASSERT_EQ(bmp.width, 16);
    ASSERT_EQ(bmp.height, 16);
    Rgb const yellow { 255, 255, 0 }, olive { 140, 131, 16 }, black { 0, 0, 0 }, light { 249, 242, 8 };
    // Row, then one letter per column: . background, o olive, # black, l light yellow.
    std::array<char const*, 16> const rows = {
        "................", "................", "......o.........", "......oo........",
        "......ooo.......", "......o#oo......", "......o##oo.....", "......o###ool...",
        "......o####ll...", "......o###ll....", "......o##ll.....", "......o#ll......",
        "......oll.......", ".......l........", "................", "................",
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            char const kind = rows[std::size_t(y)][x];
            // Any other letter, including '.', expects yellow, so the marker's background is
            // yellow.
            Rgb const expected = kind == 'o' ? olive : kind == '#' ? black : kind == 'l' ? light : yellow;
            EXPECT_EQ(bmp.at(x, y), expected) << "pixel " << x << "," << y;
        }
}

TEST(ProgramIcon, HoldsSixOpaqueImages)
{
    auto const ico = read_all(asset("yinbiao.ico"));
    // The 6-byte icon header plus one 16-byte directory entry for each of the six images.
    ASSERT_GE(ico.size(), 6u + 6 * 16);
    EXPECT_EQ(u16(ico, 0), 0);
    // Type 1 marks an icon, not a cursor.
    EXPECT_EQ(u16(ico, 2), 1);
    ASSERT_EQ(u16(ico, 4), 6);
    struct Expected {
        int size, bits;
    };
    // Directory order: 48, 32 and 16 pixels at 8 bits, then the same three sizes at 32 bits.
    Expected const expected[] = { { 48, 8 }, { 32, 8 }, { 16, 8 }, { 48, 32 }, { 32, 32 }, { 16, 32 } };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("image " + std::to_string(i + 1));
        std::size_t const entry = 6 + std::size_t(i) * 16;
        int const size = expected[i].size, bits = expected[i].bits;
        EXPECT_EQ(ico[entry], size);
        EXPECT_EQ(ico[entry + 1], size);
        EXPECT_EQ(u16(ico, entry + 6), bits);
        std::size_t const at = u32(ico, entry + 12);
        std::size_t const length = u32(ico, entry + 8);
        ASSERT_LE(at + length, ico.size());
        // Each image must be a DIB with a 40-byte info header, not an embedded PNG.
        EXPECT_EQ(u32(ico, at), 40u);
        EXPECT_EQ(int(u32(ico, at + 4)), size);
        // A DIB in an icon counts both the colour rows and the AND-mask rows, so its height is
        // twice its width.
        EXPECT_EQ(int(u32(ico, at + 8)), 2 * size);
        EXPECT_EQ(u16(ico, at + 14), bits);
        // An 8-bit image carries 256 colour table entries of four bytes each.
        std::size_t const palette = bits == 8 ? 256 * 4 : 0;
        std::size_t const colour_stride = (std::size_t(size) * bits / 8 + 3) / 4 * 4;
        // The mask holds one bit per pixel, and each row is padded to 32 bits: 48 pixels give 8
        // bytes and 16 give 4.
        std::size_t const mask_stride = (std::size_t(size) + 31) / 32 * 4;
        std::size_t const pixels = at + 40 + palette;
        std::size_t const mask = pixels + colour_stride * std::size_t(size);
        // For example, 48 at 8 bits is 40 + 1024 + 48 × 48 + 8 × 48 = 3752 bytes.
        ASSERT_EQ(length, 40 + palette + colour_stride * size + mask_stride * size);
        // A zero AND-mask bit keeps the colour pixel, so an all-zero mask means no pixel is
        // see-through.
        for (std::size_t m = mask; m < mask + mask_stride * std::size_t(size); ++m)
            ASSERT_EQ(ico[m], 0) << "transparent pixel in the mask";

        // The field shades from pale cream at the upper left to orange at the lower right,
        // and black letters stand on it.
        auto pixel = [&](int x, int y) -> Rgb {
            std::size_t const row = pixels + std::size_t(size - 1 - y) * colour_stride;
            if (bits == 32) {
                std::size_t const p = row + std::size_t(x) * 4;
                EXPECT_EQ(ico[p + 3], 255);
                return { ico[p + 2], ico[p + 1], ico[p] };
            }
            // pixels − palette is the start of the colour table; the stored byte picks one
            // four-byte entry there.
            std::size_t const p = pixels - palette + 4 * ico[row + std::size_t(x)];
            return { ico[p + 2], ico[p + 1], ico[p] };
        };
        int dark = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                Rgb const p = pixel(x, y);
                dark += p.r < 60 && p.g < 60 && p.b < 60;
            }
        // Letters must cover more than a tenth of the image, for example 230 of the 2304 pixels at
        // 48.
        EXPECT_GT(dark, size * size / 10);
        // The sample points are kept off the border: 48 gives points 9 and 38, and 16 gives 3 and
        // 12.
        int const near = size / 6 + 1, far = size - 1 - near;
        Rgb const upper_left = pixel(near, near), lower_right = pixel(far, far);
        // Blue falls by more than 60 from cream to orange while red stays high at both points.
        EXPECT_GT(upper_left.b, lower_right.b + 60);
        EXPECT_GT(upper_left.r, 230);
        EXPECT_GT(lower_right.r, 220);
    }
}

struct CueCase {
    char const* file;
    double shortest_seconds;
    double longest_seconds;
};

void PrintTo(CueCase const& c, std::ostream* out)
{
    *out << c.file;
}

class Cue : public testing::TestWithParam<CueCase> {};

TEST_P(Cue, IsAReadableSoundOfSaneLength)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(asset(GetParam().file).c_str(), SFM_READ, &info);
    // With a null handle, sf_strerror reports why the last sf_open failed.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // Samples are interleaved, so the buffer holds frames × channels values.
    std::vector<short> samples(std::size_t(info.frames * info.channels));
    sf_read_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    double const seconds = double(info.frames) / info.samplerate;
    EXPECT_GE(seconds, GetParam().shortest_seconds);
    EXPECT_LE(seconds, GetParam().longest_seconds);
    int peak = 0;
    for (short s : samples)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 3000) << "too quiet to hear";
    // A peak at 32767 is taken to mean the sound reaches full scale and clips.
    EXPECT_LT(peak, 32767) << "clipped";
    // The last sample must be near silence, or stopping the sound at that point would be audible.
    EXPECT_LT(std::abs(int(samples.back())), 100) << "ends with a click";
}

INSTANTIATE_TEST_SUITE_P(Cues, Cue,
                         testing::Values(CueCase { "click.wav", 0.03, 0.15 }, CueCase { "Dead.wav", 0.3, 1.0 }),
                         [](auto const& info) { return std::string(info.param.file).substr(0, 4) == "clic" ? "click" : "dead"; });

}
