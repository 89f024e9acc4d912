// One table of (version, value, bytes) for the records tags share. The reader test reads the
// bytes and expects the value; the writer test writes the value and expects the bytes.

#include "flash/swf/records.h"
#include "flash/swf/tag_io.h"

#include <gtest/gtest.h>

using namespace flash;
using namespace flash::swf;

namespace {

// The wrappers give values that share a C++ type their own variant alternative, so read_value and
// write_value pick the right function from the type alone. Cxform and Color also carry the alpha
// flag or format the bytes use.
struct Cxform {
    WithAlpha alpha;
    ColorTransform value;
    friend bool operator==(Cxform const&, Cxform const&) = default;
};
struct Color {
    ColorFormat format;
    Rgba value;
    friend bool operator==(Color const&, Color const&) = default;
};
struct Encoded {
    std::uint32_t value;
    friend bool operator==(Encoded const&, Encoded const&) = default;
};
// Fixed16 and Fixed8 both hold a double; they differ only in which fixed-point reader and writer
// they select.
struct Fixed16 {
    double value;
    friend bool operator==(Fixed16 const&, Fixed16 const&) = default;
};
struct Fixed8 {
    double value;
    friend bool operator==(Fixed8 const&, Fixed8 const&) = default;
};
struct Text {
    std::string value;
    friend bool operator==(Text const&, Text const&) = default;
};
using ClipActions = std::vector<ClipAction>;

using RecordValue = std::variant<Rect, Matrix, Cxform, Color, Encoded, Fixed16, Fixed8, Text, FillStyle, LineStyle,
                                 Filter, ShapeOutline, ClipActions, SoundInfo>;

// `version` is the shape version for styles and outlines, the SWF version for clip actions.
struct RecordCase {
    char const* name;
    int version;
    RecordValue value;
    // The exact encoding: the writer must produce it, and the reader must consume all of it.
    Bytes bytes;
    friend void PrintTo(RecordCase const& row, std::ostream* out) { *out << row.name; }
};

constexpr Rgba red { 255, 0, 0, 255 };
constexpr Rgba half_blue { 0, 0, 255, 128 };

// Arguments run x_min, x_max, y_min, y_max, the order Rect is built in; all values are in twips.
Rect rect(std::int32_t x_min, std::int32_t x_max, std::int32_t y_min, std::int32_t y_max)
{
    return { Twips(x_min), Twips(x_max), Twips(y_min), Twips(y_max) };
}

// A linear gradient with a translated matrix, reflect spread, linear-RGB interpolation and two
// stops at ratios 0 and 255. Its row uses shape version 3.
FillStyle gradient_style()
{
    FillStyle style;
    style.kind = FillKind::LinearGradient;
    style.gradient.matrix = Matrix::translate(200, -100);
    style.gradient.spread = SpreadMode::Reflect;
    style.gradient.interpolation = InterpolationMode::LinearRgb;
    style.gradient.records = { { 0, red }, { 255, half_blue } };
    return style;
}

// A focal gradient with a single stop at ratio 128 and focal point -0.5. Its row uses shape
// version 4.
FillStyle focal_style()
{
    FillStyle style;
    style.kind = FillKind::FocalGradient;
    style.gradient.records = { { 128, red } };
    style.gradient.focal_point = -0.5;
    return style;
}

// A clipped bitmap fill for character 5 with a non-identity matrix.
FillStyle bitmap_style()
{
    FillStyle style;
    style.kind = FillKind::ClippedBitmap;
    style.bitmap_id = 5;
    style.bitmap_matrix = { 20, 0, 0, 20, 100, 200 };
    return style;
}

// Sets only width and color, leaving every other field at its default.
LineStyle line(std::uint16_t width, Rgba color)
{
    LineStyle style;
    style.width = width;
    style.color = color;
    return style;
}

// Sets caps, a miter join with its limit, the three flags, and a fill in place of a plain color,
// so its row at shape version 4 covers the extended line style.
LineStyle line2_with_fill()
{
    LineStyle style;
    style.width = 40;
    style.start_cap = CapStyle::None;
    style.join = JoinStyle::Miter;
    style.no_h_scale = true;
    style.pixel_hinting = true;
    style.no_close = true;
    style.end_cap = CapStyle::Square;
    style.miter_limit = 3;
    style.fill = [] {
        FillStyle fill;
        fill.color = half_blue;
        return fill;
    }();
    return style;
}

// A move to (100, -40) selecting fill style 1, then three straight edges (horizontal, vertical,
// general) and one curved edge.
ShapeOutline outline()
{
    StyleChange start;
    start.move_to = Point { Twips(100), Twips(-40) };
    start.fill_style1 = 1;
    return { { start, StraightEdge { Twips(20), Twips(0) }, StraightEdge { Twips(0), Twips(-30) },
               StraightEdge { Twips(5), Twips(7) }, CurvedEdge { Twips(10), Twips(10), Twips(10), Twips(-10) } } };
}

// Half-transparent black with angle 0.5; all other fields keep their defaults.
Filter drop_shadow()
{
    DropShadowFilter filter;
    filter.color = { 0, 0, 0, 128 };
    filter.angle = 0.5;
    return filter;
}

// Sets both colors, angle, distance, strength and on_top; the rest stay at their defaults.
Filter bevel()
{
    BevelFilter filter;
    filter.highlight_color = { 255, 255, 255, 255 };
    filter.shadow_color = { 0, 0, 0, 255 };
    filter.angle = 0.5;
    filter.distance = 2;
    filter.strength = 1.5;
    filter.on_top = true;
    return filter;
}

// A 1 x 1 matrix, so the single cell 2.0 matches the matrix_x * matrix_y cell count.
Filter convolution()
{
    ConvolutionFilter filter;
    filter.matrix_x = 1;
    filter.matrix_y = 1;
    filter.matrix = { 2.0f };
    filter.default_color = red;
    return filter;
}

// Sync stop, three loops and a one-point envelope; the fields left unset keep their defaults.
SoundInfo looping_sound()
{
    SoundInfo info;
    info.sync_stop = true;
    info.loop_count = 3;
    info.envelope = std::vector { SoundEnvelopePoint { 44100, 32768, 0 } };
    return info;
}

std::vector<RecordCase> const& record_cases()
{
    // Static, so the table is built once and ValuesIn copies the rows from it.
    static std::vector<RecordCase> const cases {
        { "rect of a 550x400 stage", 0, rect(0, 11000, 0, 8000), { 0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00 } },
        { "empty rect", 0, rect(0, 0, 0, 0), { 0x00 } },
        { "rect with negative edges", 0, rect(-20, 20, -40, 40), { 0x3E, 0xC2, 0x96, 0x14, 0x00 } },
        { "identity matrix", 0, Matrix {}, { 0x00 } },
        { "translation", 0, Matrix::translate(200, -100), { 0x12, 0xC8, 0xCE, 0x00 } },
        { "scale, skew and translation", 0, Matrix { 2, 0.25, -0.25, 0.5, -1, 3 },
          { 0xCD, 0x00, 0x00, 0x08, 0x00, 0x0C, 0x10, 0x00, 0x30, 0x00, 0x07, 0xD8 } },
        { "cxform multiplying", 0, Cxform { WithAlpha::No, { 128, 256, 256, 256, 0, 0, 0, 0 } }, { 0x68, 0x80, 0x40, 0x10, 0x00 } },
        { "cxform adding", 0, Cxform { WithAlpha::No, { 256, 256, 256, 256, -255, 0, 16, 0 } }, { 0xA6, 0x02, 0x00, 0x08, 0x00 } },
        { "cxform with alpha", 0, Cxform { WithAlpha::Yes, { 256, 256, 256, 128, 0, 0, 0, -64 } },
          { 0xE9, 0x00, 0x40, 0x10, 0x02, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00 } },
        { "identity cxform with alpha", 0, Cxform { WithAlpha::Yes, {} }, { 0x00 } },
        { "rgb", 0, Color { ColorFormat::Rgb, { 1, 2, 3, 255 } }, { 0x01, 0x02, 0x03 } },
        { "rgba", 0, Color { ColorFormat::Rgba, { 1, 2, 3, 4 } }, { 0x01, 0x02, 0x03, 0x04 } },
        { "argb", 0, Color { ColorFormat::Argb, { 1, 2, 3, 4 } }, { 0x04, 0x01, 0x02, 0x03 } },
        { "encoded u32 zero", 0, Encoded { 0 }, { 0x00 } },
        { "encoded u32 in one byte", 0, Encoded { 127 }, { 0x7F } },
        { "encoded u32 in two bytes", 0, Encoded { 128 }, { 0x80, 0x01 } },
        { "encoded u32 maximum", 0, Encoded { 0xFFFFFFFF }, { 0xFF, 0xFF, 0xFF, 0xFF, 0x0F } },
        { "fixed 16.16", 0, Fixed16 { 1.5 }, { 0x00, 0x80, 0x01, 0x00 } },
        { "negative fixed 8.8", 0, Fixed8 { -1.5 }, { 0x80, 0xFE } },
        { "string", 0, Text { "abc" }, { 0x61, 0x62, 0x63, 0x00 } },
        { "solid fill in DefineShape", 1, FillStyle { FillKind::Solid, red }, { 0x00, 0xFF, 0x00, 0x00 } },
        { "solid fill in DefineShape3", 3, FillStyle { FillKind::Solid, half_blue }, { 0x00, 0x00, 0x00, 0xFF, 0x80 } },
        { "linear gradient", 3, gradient_style(),
          { 0x10, 0x12, 0xC8, 0xCE, 0x00, 0x52, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x80 } },
        { "focal gradient", 4, focal_style(), { 0x13, 0x00, 0x01, 0x80, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0xFF } },
        { "clipped bitmap fill", 3, bitmap_style(),
          { 0x41, 0x05, 0x00, 0xD9, 0x40, 0x00, 0x05, 0x00, 0x00, 0x09, 0x32, 0x32, 0x00 } },
        { "line style", 1, line(20, red), { 0x14, 0x00, 0xFF, 0x00, 0x00 } },
        { "line style with alpha", 3, line(20, half_blue), { 0x14, 0x00, 0x00, 0x00, 0xFF, 0x80 } },
        { "line style 2 with miter and fill", 4, line2_with_fill(),
          { 0x28, 0x00, 0x6D, 0x06, 0x00, 0x03, 0x00, 0x00, 0x00, 0xFF, 0x80 } },
        { "shape outline", 1, outline(),
          { 0x10, 0x15, 0x0C, 0x9B, 0x1D, 0x05, 0x34, 0x62, 0xCA, 0xAF, 0x1A, 0x94, 0xAB, 0x00 } },
        { "drop shadow filter", 0, drop_shadow(),
          { 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x80, 0x00, 0x00,
            0x00, 0x00, 0x04, 0x00, 0x00, 0x01, 0x21 } },
        { "blur filter", 0, Filter { BlurFilter { 2, 2, 3 } }, { 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x18 } },
        { "bevel filter, highlight first", 0, bevel(),
          { 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00,
            0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x80, 0x01, 0x31 } },
        { "convolution filter", 0, convolution(),
          { 0x05, 0x01, 0x01, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0xFF, 0x00,
            0x00, 0xFF, 0x03 } },
        { "clip actions before SWF 6", 5, ClipActions { { clip_event::EnterFrame, 0, { 0x07, 0x00 } } },
          { 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00 } },
        { "clip actions with a key", 6, ClipActions { { clip_event::EnterFrame | clip_event::KeyPress, 0x41, { 0x07, 0x00 } } },
          { 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x41, 0x07, 0x00,
            0x00, 0x00, 0x00, 0x00 } },
        { "sound info with loops and envelope", 0, looping_sound(),
          { 0x2C, 0x03, 0x00, 0x01, 0x44, 0xAC, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00 } },
    };
    return cases;
}

// The row's value is used only for its type, plus the alpha flag or format of Cxform and Color,
// which the bytes cannot tell the reader.
Result<RecordValue> read_value(ByteReader& reader, RecordCase const& row)
{
    ReadContext context;
    // Only clip actions read the version from the context; styles and outlines get row.version as
    // their shape version argument.
    context.swf_version = static_cast<std::uint8_t>(row.version);
    // Every alternative except SoundInfo has its own branch, so the final else serves SoundInfo. A
    // new alternative in RecordValue needs its own branch here and in write_value.
    return std::visit([&](auto const& expected) -> Result<RecordValue> {
        using T = std::decay_t<decltype(expected)>;
        if constexpr (std::is_same_v<T, Rect>)
            return RecordValue(TRY(read_rect(reader)));
        else if constexpr (std::is_same_v<T, Matrix>)
            return RecordValue(TRY(read_matrix(reader)));
        else if constexpr (std::is_same_v<T, Cxform>)
            return RecordValue(Cxform { expected.alpha, TRY(read_color_transform(reader, expected.alpha)) });
        else if constexpr (std::is_same_v<T, Color>)
            return RecordValue(Color { expected.format, TRY(read_color(reader, expected.format)) });
        else if constexpr (std::is_same_v<T, Encoded>)
            return RecordValue(Encoded { TRY(reader.read_encoded_u32()) });
        else if constexpr (std::is_same_v<T, Fixed16>)
            return RecordValue(Fixed16 { TRY(reader.read_fixed16()) });
        else if constexpr (std::is_same_v<T, Fixed8>)
            return RecordValue(Fixed8 { TRY(reader.read_fixed8()) });
        else if constexpr (std::is_same_v<T, Text>)
            return RecordValue(Text { TRY(reader.read_string()) });
        else if constexpr (std::is_same_v<T, FillStyle>)
            return RecordValue(TRY(read_fill_style(reader, row.version, context)));
        else if constexpr (std::is_same_v<T, LineStyle>)
            return RecordValue(TRY(read_line_style(reader, row.version, context)));
        else if constexpr (std::is_same_v<T, Filter>)
            return RecordValue(TRY(read_filter(reader)));
        else if constexpr (std::is_same_v<T, ShapeOutline>)
            return RecordValue(TRY(read_shape_outline(reader, row.version, context)));
        else if constexpr (std::is_same_v<T, ClipActions>)
            return RecordValue(TRY(read_clip_actions(reader, context)));
        else
            return RecordValue(TRY(read_sound_info(reader, context)));
    }, row.value);
}

// Mirrors read_value with one branch per alternative. Its context's version is used only for clip
// actions.
Bytes write_value(RecordCase const& row)
{
    ByteWriter writer;
    WriteContext context;
    context.swf_version = static_cast<std::uint8_t>(row.version);
    std::visit([&](auto const& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, Rect>)
            write_rect(writer, value);
        else if constexpr (std::is_same_v<T, Matrix>)
            write_matrix(writer, value);
        else if constexpr (std::is_same_v<T, Cxform>)
            write_color_transform(writer, value.value, value.alpha);
        else if constexpr (std::is_same_v<T, Color>)
            write_color(writer, value.value, value.format);
        else if constexpr (std::is_same_v<T, Encoded>)
            writer.write_encoded_u32(value.value);
        else if constexpr (std::is_same_v<T, Fixed16>)
            writer.write_fixed16(value.value);
        else if constexpr (std::is_same_v<T, Fixed8>)
            writer.write_fixed8(value.value);
        else if constexpr (std::is_same_v<T, Text>)
            writer.write_string(value.value);
        else if constexpr (std::is_same_v<T, FillStyle>)
            write_fill_style(writer, value, row.version);
        else if constexpr (std::is_same_v<T, LineStyle>)
            write_line_style(writer, value, row.version);
        else if constexpr (std::is_same_v<T, Filter>)
            write_filter(writer, value);
        else if constexpr (std::is_same_v<T, ShapeOutline>)
            write_shape_outline(writer, value, row.version);
        else if constexpr (std::is_same_v<T, ClipActions>)
            write_clip_actions(writer, value, context);
        else
            write_sound_info(writer, value);
    }, row.value);
    return writer.take();
}

// Empty fixture that TEST_P needs to run over RecordCase rows.
class RecordTable : public testing::TestWithParam<RecordCase> { };

// Keeps letters and digits and turns every other character into '_', so "rect of a 550x400 stage"
// becomes rect_of_a_550x400_stage.
std::string case_name(testing::TestParamInfo<RecordCase> const& info)
{
    std::string name;
    for (char c : std::string_view(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}

TEST_P(RecordTable, ReaderReadsTheValue)
{
    auto const& row = GetParam();
    ByteReader reader(row.bytes);
    auto value = read_value(reader, row);
    ASSERT_FALSE(value.is_error()) << value.error().to_string();
    EXPECT_TRUE(value.value() == row.value);
    // The reader must consume every byte, so one that stops early fails here even when the value
    // matches.
    EXPECT_TRUE(reader.at_end()) << reader.remaining() << " bytes left";
}

TEST_P(RecordTable, WriterWritesTheBytes)
{
    auto const& row = GetParam();
    // A byte-for-byte comparison against the table.
    EXPECT_EQ(write_value(row), row.bytes);
}

TEST_P(RecordTable, EveryShorterInputIsTruncated)
{
    auto const& row = GetParam();
    // Tries every strict prefix, from empty up to one byte short; for the one-byte empty rect,
    // only the empty prefix runs. Each prefix must either fail as Truncated or read a different
    // value, never the full one.
    for (std::size_t length = 0; length < row.bytes.size(); ++length) {
        ByteReader reader(std::span(row.bytes).first(length));
        auto value = read_value(reader, row);
        if (value.is_error())
            EXPECT_EQ(value.error().kind, ErrorKind::Truncated) << length;
        else
            EXPECT_FALSE(value.value() == row.value) << length;
    }
}

// Runs all three tests once for each row of the table.
INSTANTIATE_TEST_SUITE_P(Records, RecordTable, testing::ValuesIn(record_cases()), case_name);
