// Shapes: fill and line styles, gradients, edge records, DefineShape 1–4 and DefineMorphShape 1–2.

#include "flash/swf/records.h"
#include "flash/swf/tag_io.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace flash::swf {

namespace {

// DefineShape3 and later store colours with alpha; versions 1 and 2 store RGB.
ColorFormat shape_color_format(int shape_version)
{
    return shape_version >= 3 ? ColorFormat::Rgba : ColorFormat::Rgb;
}

bool is_known_fill_kind(std::uint8_t type)
{
    // Any byte that is not one of the listed FillKind codes gives false, so read_fill_style and
    // read_morph_fill_style stop instead of guessing a layout.
    switch (static_cast<FillKind>(type)) {
    case FillKind::Solid:
    case FillKind::LinearGradient:
    case FillKind::RadialGradient:
    case FillKind::FocalGradient:
    case FillKind::RepeatingBitmap:
    case FillKind::ClippedBitmap:
    case FillKind::NonSmoothedRepeatingBitmap:
    case FillKind::NonSmoothedClippedBitmap:
        return true;
    }
    return false;
}

// ---- Gradients -------------------------------------------------------------------------

struct GradientHead {
    SpreadMode spread;
    InterpolationMode interpolation;
    std::size_t count;
};

// One byte: spread in 2 bits, interpolation in 2 bits, stop count in 4 bits, so at most 15 stops.
Result<GradientHead> read_gradient_head(ByteReader& reader)
{
    BitReader bits(reader);
    GradientHead head;
    head.spread = static_cast<SpreadMode>(TRY(bits.read_ub(2)));
    head.interpolation = static_cast<InterpolationMode>(TRY(bits.read_ub(2)));
    head.count = TRY(bits.read_ub(4));
    return head;
}

void write_gradient_head(ByteWriter& writer, Gradient const& gradient)
{
    BitWriter bits(writer);
    bits.write_ub(2, static_cast<std::uint32_t>(gradient.spread));
    bits.write_ub(2, static_cast<std::uint32_t>(gradient.interpolation));
    // The count is capped the same way write_gradient and write_morph_fill_style cap the records
    // they write, so the header always matches the body.
    bits.write_ub(4, static_cast<std::uint32_t>(std::min(gradient.records.size(), limits::max_gradient_records)));
}

// The matrix is not read here; it comes before the head and read_fill_style reads it itself.
Result<Gradient> read_gradient(ByteReader& reader, FillKind kind, int shape_version)
{
    Gradient gradient;
    auto head = TRY(read_gradient_head(reader));
    gradient.spread = head.spread;
    gradient.interpolation = head.interpolation;
    for (std::size_t i = 0; i < head.count; ++i) {
        GradientRecord record;
        record.ratio = TRY(reader.read_u8());
        record.color = TRY(read_color(reader, shape_color_format(shape_version)));
        gradient.records.push_back(record);
    }
    // Only focal gradients carry a focal point, after the stops.
    if (kind == FillKind::FocalGradient)
        gradient.focal_point = TRY(reader.read_fixed8());
    return gradient;
}

void write_gradient(ByteWriter& writer, Gradient const& gradient, FillKind kind, int shape_version)
{
    write_gradient_head(writer, gradient);
    auto count = std::min(gradient.records.size(), limits::max_gradient_records);
    for (std::size_t i = 0; i < count; ++i) {
        writer.write_u8(gradient.records[i].ratio);
        write_color(writer, gradient.records[i].color, shape_color_format(shape_version));
    }
    if (kind == FillKind::FocalGradient)
        writer.write_fixed8(gradient.focal_point);
}

// ---- Style arrays ----------------------------------------------------------------------

enum class ExtendedCount : std::uint8_t { No, Yes };

// In the extended form a first byte of 0xFF means a 16-bit count follows; without extension 0xFF
// is the count 255.
Result<std::size_t> read_style_count(ByteReader& reader, ExtendedCount extended)
{
    std::size_t count = TRY(reader.read_u8());
    if (count == 0xFF && extended == ExtendedCount::Yes)
        count = TRY(reader.read_u16());
    // Counts above limits::max_styles are refused before any style is read.
    TRY(check_count(reader, count, limits::max_styles, "styles"));
    return count;
}

void write_style_count(ByteWriter& writer, std::size_t count, ExtendedCount extended)
{
    // A count of exactly 255 must also take the escape, since a lone 0xFF byte would be read as
    // the escape; 255 becomes 0xFF followed by 255 in 16 bits.
    if (count >= 0xFF && extended == ExtendedCount::Yes) {
        writer.write_u8(0xFF);
        writer.write_u16(static_cast<std::uint16_t>(std::min<std::size_t>(count, 0xFFFF)));
    } else {
        // Without extension the count is capped at 255.
        writer.write_u8(static_cast<std::uint8_t>(std::min<std::size_t>(count, 0xFF)));
    }
}

// How many of `count` styles the count field can say.
std::size_t writable_style_count(std::size_t count, ExtendedCount extended)
{
    // Example: 300 fills in a DefineShape gives 255. Callers use the result both as the written
    // count and as the loop bound, so the count matches the styles that follow.
    return std::min<std::size_t>(count, extended == ExtendedCount::Yes ? 0xFFFF : 0xFF);
}

ExtendedCount fill_count_extension(int shape_version)
{
    // Fill counts take the 16-bit escape from DefineShape2 on; line counts always do, as the calls
    // below show.
    return shape_version >= 2 ? ExtendedCount::Yes : ExtendedCount::No;
}

Result<StyleChange::NewStyles> read_style_arrays(ByteReader& reader, int shape_version, ReadContext& context)
{
    StyleChange::NewStyles styles;
    auto fill_count = TRY(read_style_count(reader, fill_count_extension(shape_version)));
    for (std::size_t i = 0; i < fill_count; ++i) {
        // Each style is charged to the ReadContext via spend_records before it is read, the same
        // way each shape record is.
        TRY(context.spend_records(reader));
        styles.fills.push_back(TRY(read_fill_style(reader, shape_version, context)));
    }
    auto line_count = TRY(read_style_count(reader, ExtendedCount::Yes));
    for (std::size_t i = 0; i < line_count; ++i) {
        TRY(context.spend_records(reader));
        styles.lines.push_back(TRY(read_line_style(reader, shape_version, context)));
    }
    return styles;
}

void write_style_arrays(ByteWriter& writer, std::vector<FillStyle> const& fills, std::vector<LineStyle> const& lines, int shape_version)
{
    // Only the writable prefix of each array is written, matching the count field.
    auto fill_count = writable_style_count(fills.size(), fill_count_extension(shape_version));
    write_style_count(writer, fill_count, fill_count_extension(shape_version));
    for (std::size_t i = 0; i < fill_count; ++i)
        write_fill_style(writer, fills[i], shape_version);
    auto line_count = writable_style_count(lines.size(), ExtendedCount::Yes);
    write_style_count(writer, line_count, ExtendedCount::Yes);
    for (std::size_t i = 0; i < line_count; ++i)
        write_line_style(writer, lines[i], shape_version);
}

// ---- Shape records ---------------------------------------------------------------------

// Reads records up to the end record. The fill and line index widths come first, and again
// after each set of new style arrays.
Result<std::vector<ShapeRecord>> read_shape_records(ByteReader& reader, int shape_version, ReadContext& context)
{
    std::vector<ShapeRecord> records;
    // The style arrays start on a byte boundary. Holding the BitReader in an optional lets it be
    // dropped before the byte reads and a fresh one started afterwards.
    std::optional<BitReader> bits;
    bits.emplace(reader);
    // These widths apply to the fill and line indices until the next new style arrays.
    int fill_bits = static_cast<int>(TRY(bits->read_ub(4)));
    int line_bits = static_cast<int>(TRY(bits->read_ub(4)));
    for (;;) {
        bool is_edge = TRY(bits->read_flag());
        if (is_edge) {
            bool straight = TRY(bits->read_flag());
            // The 4-bit field stores the width minus 2, so deltas use 2 to 17 bits.
            int nbits = static_cast<int>(TRY(bits->read_ub(4))) + 2;
            if (straight) {
                StraightEdge edge;
                bool general = TRY(bits->read_flag());
                // A general line has both deltas; otherwise a second flag picks dy alone when set,
                // or dx alone when clear.
                bool vertical = !general && TRY(bits->read_flag());
                if (general || !vertical)
                    edge.dx = Twips(TRY(bits->read_sb(nbits)));
                if (general || vertical)
                    edge.dy = Twips(TRY(bits->read_sb(nbits)));
                records.emplace_back(edge);
            } else {
                CurvedEdge edge;
                edge.control_dx = Twips(TRY(bits->read_sb(nbits)));
                edge.control_dy = Twips(TRY(bits->read_sb(nbits)));
                edge.anchor_dx = Twips(TRY(bits->read_sb(nbits)));
                edge.anchor_dy = Twips(TRY(bits->read_sb(nbits)));
                records.emplace_back(edge);
            }
        } else {
            // Five flags: 0x01 move, 0x02 fill 0, 0x04 fill 1, 0x08 line, 0x10 new styles. All
            // clear is the end record.
            auto flags = TRY(bits->read_ub(5));
            if (flags == 0)
                break;
            StyleChange change;
            if (flags & 0x01) {
                // A move has its own 5-bit width, independent of the edge widths.
                int nbits = static_cast<int>(TRY(bits->read_ub(5)));
                Point point;
                point.x = Twips(TRY(bits->read_sb(nbits)));
                point.y = Twips(TRY(bits->read_sb(nbits)));
                change.move_to = point;
            }
            // Index fields use the widths in force before this record's own new arrays.
            if (flags & 0x02)
                change.fill_style0 = TRY(bits->read_ub(fill_bits));
            if (flags & 0x04)
                change.fill_style1 = TRY(bits->read_ub(fill_bits));
            if (flags & 0x08)
                change.line_style = TRY(bits->read_ub(line_bits));
            if (flags & 0x10) {
                // Bit reading ends here so the arrays are read as bytes; new index widths follow
                // them in a fresh bit group.
                bits.reset();
                change.new_styles = TRY(read_style_arrays(reader, shape_version, context));
                bits.emplace(reader);
                fill_bits = static_cast<int>(TRY(bits->read_ub(4)));
                line_bits = static_cast<int>(TRY(bits->read_ub(4)));
            }
            records.emplace_back(std::move(change));
        }
        // The record-count limit and the context's spend_records are checked after every record,
        // style changes included.
        TRY(check_count(reader, records.size(), limits::max_shape_records, "shape records"));
        TRY(context.spend_records(reader));
    }
    return records;
}

// The widths of the style indices from record `begin` on: wide enough for the arrays in force
// and for every index written with them, up to and including the next record with new arrays
// (its indices come before its arrays, in the old widths).
std::pair<int, int> index_bits(std::span<ShapeRecord const> records, std::size_t begin, std::size_t fill_count, std::size_t line_count)
{
    // Start from the array sizes, since 1-based indices reach the count.
    std::uint32_t max_fill = static_cast<std::uint32_t>(fill_count);
    std::uint32_t max_line = static_cast<std::uint32_t>(line_count);
    for (std::size_t i = begin; i < records.size(); ++i) {
        auto const* change = std::get_if<StyleChange>(&records[i]);
        if (!change)
            continue;
        // Example: with 3 fills in force and a later change using fill index 5, the fill width is
        // taken for 5.
        max_fill = std::max({ max_fill, change->fill_style0.value_or(0), change->fill_style1.value_or(0) });
        max_line = std::max(max_line, change->line_style.value_or(0));
        // Stop after the record with new arrays: its own indices count, but records after it use
        // widths computed afresh.
        if (change->new_styles)
            break;
    }
    // Capped at 15 because each width is stored in 4 bits.
    return { std::min(unsigned_bits(max_fill), 15), std::min(unsigned_bits(max_line), 15) };
}

// The widest delta an edge record holds: 4 bits of width, plus 2.
constexpr int max_edge_bits = 17;

bool fits_edge(std::int64_t value)
{
    // Deltas from -65536 to 65535 fit in 17 bits.
    return value >= -(std::int64_t(1) << (max_edge_bits - 1)) && value < (std::int64_t(1) << (max_edge_bits - 1));
}

void write_edge_head(BitWriter& bits, bool straight, int nbits)
{
    bits.write_flag(true);
    bits.write_flag(straight);
    // The field holds the width minus 2, matching the reader's + 2.
    bits.write_ub(4, nbits - 2);
}

void write_straight_edge(BitWriter& bits, std::int32_t dx, std::int32_t dy)
{
    if (!fits_edge(dx) || !fits_edge(dy)) {
        // Too long for one record: the same line as several shorter ones.
        std::int64_t longest = std::max(std::abs(std::int64_t(dx)), std::abs(std::int64_t(dy)));
        // Pieces of at most 65535 in magnitude fit in either sign. Example: dx = 200000, dy = 0
        // gives 200000 / 65535 + 1 = 4 pieces of 50000.
        std::int64_t pieces = longest / ((std::int64_t(1) << (max_edge_bits - 1)) - 1) + 1;
        for (std::int64_t i = 0; i < pieces; ++i) {
            auto part = [&](std::int64_t total) {
                // Differences of running totals sum to exactly total, so the pen ends where a
                // single edge would put it, whatever the rounding.
                return static_cast<std::int32_t>(total * (i + 1) / pieces - total * i / pieces);
            };
            write_straight_edge(bits, part(dx), part(dy));
        }
        return;
    }
    // A zero-length edge takes the vertical branch with dy = 0.
    bool general = dx != 0 && dy != 0;
    // At least 2, since the head stores the width minus 2.
    int nbits = std::max({ 2, signed_bits(dx), signed_bits(dy) });
    write_edge_head(bits, true, nbits);
    bits.write_flag(general);
    if (general) {
        bits.write_sb(nbits, dx);
        bits.write_sb(nbits, dy);
    } else if (dx == 0) {
        bits.write_flag(true);
        bits.write_sb(nbits, dy);
    } else {
        bits.write_flag(false);
        bits.write_sb(nbits, dx);
    }
}

// 64-bit arguments let the split halves carry sums of two 32-bit deltas without overflow.
void write_curved_edge(BitWriter& bits, std::int64_t cx, std::int64_t cy, std::int64_t ax, std::int64_t ay)
{
    if (!fits_edge(cx) || !fits_edge(cy) || !fits_edge(ax) || !fits_edge(ay)) {
        // Too long for one record: split the curve in half (de Casteljau), in absolute points.
        std::int64_t p1x = cx, p1y = cy, p2x = cx + ax, p2y = cy + ay;
        auto half = [](std::int64_t a, std::int64_t b) { return static_cast<std::int64_t>(std::llround((a + b) / 2.0)); };
        std::int64_t q0x = half(0, p1x), q0y = half(0, p1y);
        std::int64_t q1x = half(p1x, p2x), q1y = half(p1y, p2y);
        // q0 and q1 are the midpoints of the two legs and m the midpoint of those; the first half
        // runs (0, 0), q0, m, and the second m, q1, p2.
        std::int64_t mx = half(q0x, q1x), my = half(q0y, q1y);
        // Example: control (100000, 0) and anchor (100000, 0) give halves with control and anchor
        // deltas of (50000, 0) each.
        write_curved_edge(bits, q0x, q0y, mx - q0x, my - q0y);
        // The second half's deltas are taken relative to m and q1, so the end point stays p2
        // exactly even after rounding.
        write_curved_edge(bits, q1x - mx, q1y - my, p2x - q1x, p2y - q1y);
        return;
    }
    // Each value has passed fits_edge, so the 32-bit casts keep it.
    auto c_x = static_cast<std::int32_t>(cx), c_y = static_cast<std::int32_t>(cy);
    auto a_x = static_cast<std::int32_t>(ax), a_y = static_cast<std::int32_t>(ay);
    int nbits = std::max({ 2, signed_bits(c_x), signed_bits(c_y), signed_bits(a_x), signed_bits(a_y) });
    write_edge_head(bits, false, nbits);
    bits.write_sb(nbits, c_x);
    bits.write_sb(nbits, c_y);
    bits.write_sb(nbits, a_x);
    bits.write_sb(nbits, a_y);
}

// fill_count and line_count are the sizes of the arrays in force when the records begin; they only
// widen the index fields.
void write_shape_records(ByteWriter& writer, std::span<ShapeRecord const> records, int shape_version,
                         std::size_t fill_count, std::size_t line_count)
{
    std::optional<BitWriter> bits;
    bits.emplace(writer);
    // Widths go before the first record and again after each new set of arrays.
    auto [fill_bits, line_bits] = index_bits(records, 0, fill_count, line_count);
    bits->write_ub(4, fill_bits);
    bits->write_ub(4, line_bits);
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto const& record = records[i];
        if (auto const* edge = std::get_if<StraightEdge>(&record)) {
            write_straight_edge(*bits, edge->dx.value, edge->dy.value);
        } else if (auto const* curve = std::get_if<CurvedEdge>(&record)) {
            write_curved_edge(*bits, curve->control_dx.value, curve->control_dy.value, curve->anchor_dx.value, curve->anchor_dy.value);
        } else {
            auto const& change = std::get<StyleChange>(record);
            std::uint32_t flags = (change.move_to ? 0x01 : 0) | (change.fill_style0 ? 0x02 : 0)
                | (change.fill_style1 ? 0x04 : 0) | (change.line_style ? 0x08 : 0) | (change.new_styles ? 0x10 : 0);
            bits->write_flag(false);
            bits->write_ub(5, flags);
            if (change.move_to) {
                // Clamped to 31 bits so the width fits the 5-bit field.
                auto x = clamp_to_signed_bits(change.move_to->x.value, 31);
                auto y = clamp_to_signed_bits(change.move_to->y.value, 31);
                int nbits = std::max(signed_bits(x), signed_bits(y));
                bits->write_ub(5, nbits);
                bits->write_sb(nbits, x);
                bits->write_sb(nbits, y);
            }
            if (change.fill_style0)
                bits->write_ub(fill_bits, *change.fill_style0);
            if (change.fill_style1)
                bits->write_ub(fill_bits, *change.fill_style1);
            if (change.line_style)
                bits->write_ub(line_bits, *change.line_style);
            // The arrays are written as bytes after this record's indices, which were written in
            // the old widths; the new widths come next.
            if (change.new_styles) {
                bits.reset();
                write_style_arrays(writer, change.new_styles->fills, change.new_styles->lines, shape_version);
                bits.emplace(writer);
                // Widths for what follows are computed from record i + 1 with the new array sizes.
                std::tie(fill_bits, line_bits) = index_bits(records, i + 1, change.new_styles->fills.size(), change.new_styles->lines.size());
                bits->write_ub(4, fill_bits);
                bits->write_ub(4, line_bits);
            }
        }
    }
    // End record: a non-edge flag and five clear style flags.
    bits->write_flag(false);
    bits->write_ub(5, 0);
}

// ---- Line style flags (LINESTYLE2 and MORPHLINESTYLE2) --------------------------------

struct LineFlags {
    bool has_fill { false };
};

Result<LineFlags> read_line_flags(ByteReader& reader, LineStyle& style)
{
    BitReader bits(reader);
    LineFlags flags;
    // Sixteen bits: start cap 2, join 2, has fill, no horizontal scale, no vertical scale, pixel
    // hinting, 5 unused bits, no close, end cap 2.
    style.start_cap = static_cast<CapStyle>(TRY(bits.read_ub(2)));
    style.join = static_cast<JoinStyle>(TRY(bits.read_ub(2)));
    flags.has_fill = TRY(bits.read_flag());
    style.no_h_scale = TRY(bits.read_flag());
    style.no_v_scale = TRY(bits.read_flag());
    style.pixel_hinting = TRY(bits.read_flag());
    // The 5 unused bits are read and discarded to keep the positions in step.
    TRY(bits.read_ub(5));
    style.no_close = TRY(bits.read_flag());
    style.end_cap = static_cast<CapStyle>(TRY(bits.read_ub(2)));
    // The miter limit comes only with a miter join, after the flag bits.
    if (style.join == JoinStyle::Miter)
        style.miter_limit = TRY(reader.read_fixed8());
    return flags;
}

void write_line_flags(ByteWriter& writer, LineStyle const& style, bool has_fill)
{
    {
        // The inner block ends the BitWriter's scope before the miter limit goes to the byte
        // writer, so the flag bits come first.
        BitWriter bits(writer);
        bits.write_ub(2, static_cast<std::uint32_t>(style.start_cap));
        bits.write_ub(2, static_cast<std::uint32_t>(style.join));
        bits.write_flag(has_fill);
        bits.write_flag(style.no_h_scale);
        bits.write_flag(style.no_v_scale);
        bits.write_flag(style.pixel_hinting);
        bits.write_ub(5, 0);
        bits.write_flag(style.no_close);
        bits.write_ub(2, static_cast<std::uint32_t>(style.end_cap));
    }
    if (style.join == JoinStyle::Miter)
        writer.write_fixed8(style.miter_limit);
}

// ---- Morph styles ----------------------------------------------------------------------

Result<MorphFillStyle> read_morph_fill_style(ByteReader& reader, ReadContext&)
{
    MorphFillStyle style;
    auto type = TRY(reader.read_u8());
    if (!is_known_fill_kind(type))
        return reader.error(ErrorKind::Invalid, "unknown fill style type " + std::to_string(type));
    // Start and end share one type byte, so both halves always have the same kind.
    style.start.kind = style.end.kind = static_cast<FillKind>(type);
    if (style.start.kind == FillKind::Solid) {
        // Morph colours always carry alpha, whatever the version.
        style.start.color = TRY(read_color(reader, ColorFormat::Rgba));
        style.end.color = TRY(read_color(reader, ColorFormat::Rgba));
    } else if (style.start.is_gradient()) {
        style.start.gradient.matrix = TRY(read_matrix(reader));
        style.end.gradient.matrix = TRY(read_matrix(reader));
        // One head serves both gradients, so they share spread, interpolation and stop count.
        auto head = TRY(read_gradient_head(reader));
        for (auto* gradient : { &style.start.gradient, &style.end.gradient }) {
            gradient->spread = head.spread;
            gradient->interpolation = head.interpolation;
        }
        // Each stop is stored as a start record then an end record, interleaved, not as two lists.
        for (std::size_t i = 0; i < head.count; ++i) {
            GradientRecord start;
            GradientRecord end;
            start.ratio = TRY(reader.read_u8());
            start.color = TRY(read_color(reader, ColorFormat::Rgba));
            end.ratio = TRY(reader.read_u8());
            end.color = TRY(read_color(reader, ColorFormat::Rgba));
            style.start.gradient.records.push_back(start);
            style.end.gradient.records.push_back(end);
        }
        if (style.start.kind == FillKind::FocalGradient) {
            style.start.gradient.focal_point = TRY(reader.read_fixed8());
            style.end.gradient.focal_point = TRY(reader.read_fixed8());
        }
    } else {
        // One bitmap id serves both halves; only the matrices differ.
        style.start.bitmap_id = style.end.bitmap_id = TRY(reader.read_u16());
        style.start.bitmap_matrix = TRY(read_matrix(reader));
        style.end.bitmap_matrix = TRY(read_matrix(reader));
    }
    return style;
}

void write_morph_fill_style(ByteWriter& writer, MorphFillStyle const& style)
{
    writer.write_u8(static_cast<std::uint8_t>(style.start.kind));
    if (style.start.kind == FillKind::Solid) {
        write_color(writer, style.start.color, ColorFormat::Rgba);
        write_color(writer, style.end.color, ColorFormat::Rgba);
    } else if (style.start.is_gradient()) {
        write_matrix(writer, style.start.gradient.matrix);
        write_matrix(writer, style.end.gradient.matrix);
        // Spread, interpolation and count come from the start gradient; the end gradient's own
        // values are not written.
        write_gradient_head(writer, style.start.gradient);
        auto count = std::min(style.start.gradient.records.size(), limits::max_gradient_records);
        for (std::size_t i = 0; i < count; ++i) {
            auto const& start = style.start.gradient.records[i];
            // An end gradient with fewer stops borrows the start stop at that position, keeping
            // the interleaved pairs complete.
            auto end = i < style.end.gradient.records.size() ? style.end.gradient.records[i] : start;
            writer.write_u8(start.ratio);
            write_color(writer, start.color, ColorFormat::Rgba);
            writer.write_u8(end.ratio);
            write_color(writer, end.color, ColorFormat::Rgba);
        }
        if (style.start.kind == FillKind::FocalGradient) {
            writer.write_fixed8(style.start.gradient.focal_point);
            writer.write_fixed8(style.end.gradient.focal_point);
        }
    } else {
        writer.write_u16(style.start.bitmap_id);
        write_matrix(writer, style.start.bitmap_matrix);
        write_matrix(writer, style.end.bitmap_matrix);
    }
}

Result<MorphLineStyle> read_morph_line_style(ByteReader& reader, int morph_version, ReadContext& context)
{
    MorphLineStyle style;
    style.start.width = TRY(reader.read_u16());
    style.end.width = TRY(reader.read_u16());
    bool has_fill = false;
    if (morph_version >= 2) {
        // Version 2 has one set of flags for both halves: they go into start, start is copied to
        // end, and end's own width is put back.
        has_fill = TRY(read_line_flags(reader, style.start)).has_fill;
        auto width = style.end.width;
        style.end = style.start;
        style.end.width = width;
    }
    // In version 1 has_fill stays false, so there are always two RGBA colours.
    if (has_fill) {
        auto fill = TRY(read_morph_fill_style(reader, context));
        style.start.fill = fill.start;
        style.end.fill = fill.end;
    } else {
        style.start.color = TRY(read_color(reader, ColorFormat::Rgba));
        style.end.color = TRY(read_color(reader, ColorFormat::Rgba));
    }
    return style;
}

void write_morph_line_style(ByteWriter& writer, MorphLineStyle const& style, int morph_version)
{
    writer.write_u16(style.start.width);
    writer.write_u16(style.end.width);
    // A stroke fill can only be written in version 2; version 1 falls back to the two colours.
    bool has_fill = morph_version >= 2 && style.start.fill.has_value();
    if (morph_version >= 2)
        write_line_flags(writer, style.start, has_fill);
    if (has_fill) {
        // A missing end fill reuses the start fill.
        write_morph_fill_style(writer, { *style.start.fill, style.end.fill.value_or(*style.start.fill) });
    } else {
        write_color(writer, style.start.color, ColorFormat::Rgba);
        write_color(writer, style.end.color, ColorFormat::Rgba);
    }
}

}

// ---- Public parts ----------------------------------------------------------------------

Result<FillStyle> read_fill_style(ByteReader& reader, int shape_version, ReadContext&)
{
    FillStyle style;
    auto type = TRY(reader.read_u8());
    if (!is_known_fill_kind(type))
        return reader.error(ErrorKind::Invalid, "unknown fill style type " + std::to_string(type));
    style.kind = static_cast<FillKind>(type);
    if (style.kind == FillKind::Solid) {
        style.color = TRY(read_color(reader, shape_color_format(shape_version)));
    } else if (style.is_gradient()) {
        style.gradient.matrix = TRY(read_matrix(reader));
        // read_gradient returns a new Gradient with a default matrix, so the matrix read just
        // before is saved and restored.
        auto matrix = style.gradient.matrix;
        style.gradient = TRY(read_gradient(reader, style.kind, shape_version));
        style.gradient.matrix = matrix;
    } else {
        style.bitmap_id = TRY(reader.read_u16());
        style.bitmap_matrix = TRY(read_matrix(reader));
    }
    return style;
}

void write_fill_style(ByteWriter& writer, FillStyle const& style, int shape_version)
{
    writer.write_u8(static_cast<std::uint8_t>(style.kind));
    if (style.kind == FillKind::Solid) {
        write_color(writer, style.color, shape_color_format(shape_version));
    } else if (style.is_gradient()) {
        write_matrix(writer, style.gradient.matrix);
        write_gradient(writer, style.gradient, style.kind, shape_version);
    } else {
        writer.write_u16(style.bitmap_id);
        write_matrix(writer, style.bitmap_matrix);
    }
}

Result<LineStyle> read_line_style(ByteReader& reader, int shape_version, ReadContext& context)
{
    LineStyle style;
    style.width = TRY(reader.read_u16());
    // Before version 4 a line style is just width and colour: RGB in versions 1 and 2, RGBA in 3.
    if (shape_version < 4) {
        style.color = TRY(read_color(reader, shape_color_format(shape_version)));
        return style;
    }
    auto flags = TRY(read_line_flags(reader, style));
    // A version-4 line is painted by either a fill style or an RGBA colour, chosen by the flag
    // bit.
    if (flags.has_fill)
        style.fill = TRY(read_fill_style(reader, shape_version, context));
    else
        style.color = TRY(read_color(reader, ColorFormat::Rgba));
    return style;
}

void write_line_style(ByteWriter& writer, LineStyle const& style, int shape_version)
{
    writer.write_u16(style.width);
    if (shape_version < 4) {
        write_color(writer, style.color, shape_color_format(shape_version));
        return;
    }
    write_line_flags(writer, style, style.fill.has_value());
    if (style.fill)
        write_fill_style(writer, *style.fill, shape_version);
    else
        write_color(writer, style.color, ColorFormat::Rgba);
}

Result<ShapeOutline> read_shape_outline(ByteReader& reader, int shape_version, ReadContext& context)
{
    return ShapeOutline { TRY(read_shape_records(reader, shape_version, context)) };
}

void write_shape_outline(ByteWriter& writer, ShapeOutline const& outline, int shape_version)
{
    // An outline has no style arrays of its own, so the index widths come only from the indices in
    // its records.
    write_shape_records(writer, outline.records, shape_version, 0, 0);
}

// ---- DefineShape 1–4 -------------------------------------------------------------------

Result<ShapeDef> read_shape_def(ByteReader& reader, int version, ReadContext& context)
{
    ShapeDef shape;
    shape.version = version;
    shape.id = TRY(reader.read_u16());
    shape.bounds = TRY(read_rect(reader));
    // Version 4 adds edge bounds and a flags byte: 0x04 fill winding rule, 0x02 non-scaling
    // strokes, 0x01 scaling strokes.
    if (version >= 4) {
        shape.edge_bounds = TRY(read_rect(reader));
        auto flags = TRY(reader.read_u8());
        shape.uses_fill_winding_rule = flags & 0x04;
        shape.uses_non_scaling_strokes = flags & 0x02;
        shape.uses_scaling_strokes = flags & 0x01;
    }
    auto styles = TRY(read_style_arrays(reader, version, context));
    shape.fills = std::move(styles.fills);
    shape.lines = std::move(styles.lines);
    shape.records = TRY(read_shape_records(reader, version, context));
    return shape;
}

void write_shape_def(ByteWriter& writer, ShapeDef const& shape, WriteContext const&)
{
    writer.write_u16(shape.id);
    write_rect(writer, shape.bounds);
    if (shape.version >= 4) {
        write_rect(writer, shape.edge_bounds);
        writer.write_u8((shape.uses_fill_winding_rule ? 0x04 : 0) | (shape.uses_non_scaling_strokes ? 0x02 : 0)
                        | (shape.uses_scaling_strokes ? 0x01 : 0));
    }
    write_style_arrays(writer, shape.fills, shape.lines, shape.version);
    // The full array sizes set the starting index widths of the records.
    write_shape_records(writer, shape.records, shape.version, shape.fills.size(), shape.lines.size());
}

// ---- DefineMorphShape 1–2 --------------------------------------------------------------

Result<MorphShapeDef> read_morph_shape_def(ByteReader& reader, int version, ReadContext& context)
{
    MorphShapeDef morph;
    morph.version = version;
    morph.id = TRY(reader.read_u16());
    morph.start_bounds = TRY(read_rect(reader));
    morph.end_bounds = TRY(read_rect(reader));
    if (version >= 2) {
        morph.start_edge_bounds = TRY(read_rect(reader));
        morph.end_edge_bounds = TRY(read_rect(reader));
        auto flags = TRY(reader.read_u8());
        morph.uses_non_scaling_strokes = flags & 0x02;
        morph.uses_scaling_strokes = flags & 0x01;
    }
    // The offset counts from the byte after this field, which offset_base records.
    std::size_t end_edges_offset = TRY(reader.read_u32());
    std::size_t offset_base = reader.position();

    auto fill_count = TRY(read_style_count(reader, ExtendedCount::Yes));
    for (std::size_t i = 0; i < fill_count; ++i) {
        TRY(context.spend_records(reader));
        morph.fills.push_back(TRY(read_morph_fill_style(reader, context)));
    }
    auto line_count = TRY(read_style_count(reader, ExtendedCount::Yes));
    for (std::size_t i = 0; i < line_count; ++i) {
        TRY(context.spend_records(reader));
        morph.lines.push_back(TRY(read_morph_line_style(reader, version, context)));
    }
    // Morph edges are read as DefineShape4 records for version 2 and DefineShape3 records for
    // version 1.
    int shape_version = version >= 2 ? 4 : 3;
    morph.start_edges = TRY(read_shape_outline(reader, shape_version, context));
    // With a nonzero offset, the end edges start at offset_base + offset and run to the end of the
    // tag; example: base 30 and offset 120 put them at byte 150. An offset of 0 reads them
    // straight after the start edges.
    if (end_edges_offset != 0) {
        auto start = offset_base + end_edges_offset;
        // Offsets past the end are refused; one landing exactly at the end gives an empty slice,
        // and reading from it fails as truncated.
        if (start > reader.size())
            return reader.error(ErrorKind::Invalid, "end edges offset points past the tag");
        auto end_reader = TRY(reader.slice(start, reader.size() - start));
        morph.end_edges = TRY(read_shape_outline(end_reader, shape_version, context));
    } else {
        morph.end_edges = TRY(read_shape_outline(reader, shape_version, context));
    }
    return morph;
}

void write_morph_shape_def(ByteWriter& writer, MorphShapeDef const& morph, WriteContext const&)
{
    writer.write_u16(morph.id);
    write_rect(writer, morph.start_bounds);
    write_rect(writer, morph.end_bounds);
    if (morph.version >= 2) {
        write_rect(writer, morph.start_edge_bounds);
        write_rect(writer, morph.end_edge_bounds);
        writer.write_u8((morph.uses_non_scaling_strokes ? 0x02 : 0) | (morph.uses_scaling_strokes ? 0x01 : 0));
    }
    auto offset_position = writer.size();
    // Placeholder, patched once the start edges are written and their length is known.
    writer.write_u32(0);
    auto fill_count = writable_style_count(morph.fills.size(), ExtendedCount::Yes);
    write_style_count(writer, fill_count, ExtendedCount::Yes);
    for (std::size_t i = 0; i < fill_count; ++i)
        write_morph_fill_style(writer, morph.fills[i]);
    auto line_count = writable_style_count(morph.lines.size(), ExtendedCount::Yes);
    write_style_count(writer, line_count, ExtendedCount::Yes);
    for (std::size_t i = 0; i < line_count; ++i)
        write_morph_line_style(writer, morph.lines[i], morph.version);
    int shape_version = morph.version >= 2 ? 4 : 3;
    // The written counts, not the full array sizes, set the starting index widths here.
    write_shape_records(writer, morph.start_edges.records, shape_version, fill_count, line_count);
    // Distance from the byte after the offset field to the end edges, as read_morph_shape_def
    // measures it. Example: field at 20 and start edges ending at 170 give 146, and the reader's
    // 24 + 146 lands on 170.
    writer.patch_u32(offset_position, static_cast<std::uint32_t>(writer.size() - offset_position - 4));
    write_shape_outline(writer, morph.end_edges, shape_version);
}

}
