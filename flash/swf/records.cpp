/*
 * Reads and writes the bit-packed SWF records that tag code builds on. Each reader opens a
 * BitReader over the ByteReader for one record. Each writer opens a BitWriter, picks the smallest
 * width that holds every value of a group, and writes the fields in the order its reader takes
 * them. Writers clamp values first, so a width always fits its 5- or 4-bit count field. Colours
 * are plain bytes with no bit packing.
 */
#include "flash/swf/records.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace flash::swf {

namespace {

// Widths of the fields that hold a bit count.
constexpr int max_nbits_5 = 31;
// A 5-bit count field holds widths up to 31, a 4-bit one up to 15.
constexpr int max_nbits_4 = 15;

std::int32_t twips_field(double value)
{
    // The first clamp keeps the double within the range llround can return; the second brings it
    // into a 31-bit signed field.
    return clamp_to_signed_bits(std::llround(std::clamp(value, -4e9, 4e9)), max_nbits_5);
}

std::int32_t fixed_field(double value)
{
    // The value to_fixed16 gives, clamped to 31 bits so its width fits the 5-bit field.
    return clamp_to_signed_bits(to_fixed16(value), max_nbits_5);
}

}

Result<Rect> read_rect(ByteReader& reader)
{
    BitReader bits(reader);
    // One width serves all four coordinates.
    int nbits = static_cast<int>(TRY(bits.read_ub(5)));
    Rect rect;
    rect.x_min = Twips(TRY(bits.read_sb(nbits)));
    rect.x_max = Twips(TRY(bits.read_sb(nbits)));
    rect.y_min = Twips(TRY(bits.read_sb(nbits)));
    rect.y_max = Twips(TRY(bits.read_sb(nbits)));
    return rect;
}

void write_rect(ByteWriter& writer, Rect const& rect)
{
    std::array values { rect.x_min.value, rect.x_max.value, rect.y_min.value, rect.y_max.value };
    int nbits = 0;
    for (auto& value : values) {
        // Clamping before measuring keeps nbits at most 31, so it fits the 5-bit field written
        // below.
        value = clamp_to_signed_bits(value, max_nbits_5);
        nbits = std::max(nbits, signed_bits(value));
    }
    BitWriter bits(writer);
    bits.write_ub(5, nbits);
    for (auto value : values)
        bits.write_sb(nbits, value);
}

Result<Matrix> read_matrix(ByteReader& reader)
{
    BitReader bits(reader);
    Matrix matrix;
    // Scale and rotate each have a presence flag; when absent the Matrix keeps its defaults. The
    // translate pair has no flag and is always present.
    if (TRY(bits.read_flag())) {
        int nbits = static_cast<int>(TRY(bits.read_ub(5)));
        matrix.a = TRY(bits.read_fb(nbits));
        matrix.d = TRY(bits.read_fb(nbits));
    }
    if (TRY(bits.read_flag())) {
        int nbits = static_cast<int>(TRY(bits.read_ub(5)));
        matrix.b = TRY(bits.read_fb(nbits));
        matrix.c = TRY(bits.read_fb(nbits));
    }
    int nbits = static_cast<int>(TRY(bits.read_ub(5)));
    matrix.tx = TRY(bits.read_sb(nbits));
    matrix.ty = TRY(bits.read_sb(nbits));
    return matrix;
}

void write_matrix(ByteWriter& writer, Matrix const& matrix)
{
    BitWriter bits(writer);
    // Both values of a pair share one width: the larger of the two.
    auto write_pair = [&](std::int32_t first, std::int32_t second) {
        int nbits = std::max(signed_bits(first), signed_bits(second));
        bits.write_ub(5, nbits);
        bits.write_sb(nbits, first);
        bits.write_sb(nbits, second);
    };
    // Scale is left out only when both factors are exactly 1, so reading back leaves a and d at 1.
    bool has_scale = matrix.a != 1 || matrix.d != 1;
    bits.write_flag(has_scale);
    if (has_scale)
        write_pair(fixed_field(matrix.a), fixed_field(matrix.d));
    bool has_rotate = matrix.b != 0 || matrix.c != 0;
    bits.write_flag(has_rotate);
    if (has_rotate)
        write_pair(fixed_field(matrix.b), fixed_field(matrix.c));
    // Translation is written even when zero, since read_matrix always reads it.
    write_pair(twips_field(matrix.tx), twips_field(matrix.ty));
}

Result<ColorTransform> read_color_transform(ByteReader& reader, WithAlpha with_alpha)
{
    BitReader bits(reader);
    // The add flag comes first in the bits, yet the multiply terms are read before the add terms.
    bool has_add = TRY(bits.read_flag());
    bool has_mult = TRY(bits.read_flag());
    // A single 4-bit width serves every term of both groups.
    int nbits = static_cast<int>(TRY(bits.read_ub(4)));
    ColorTransform transform;
    auto read = [&](std::int16_t& field) -> Result<void> {
        field = static_cast<std::int16_t>(TRY(bits.read_sb(nbits)));
        return {};
    };
    if (has_mult) {
        TRY(read(transform.r_mult));
        TRY(read(transform.g_mult));
        TRY(read(transform.b_mult));
        // With WithAlpha::No the alpha terms stay at their defaults.
        if (with_alpha == WithAlpha::Yes)
            TRY(read(transform.a_mult));
    }
    if (has_add) {
        TRY(read(transform.r_add));
        TRY(read(transform.g_add));
        TRY(read(transform.b_add));
        if (with_alpha == WithAlpha::Yes)
            TRY(read(transform.a_add));
    }
    return transform;
}

void write_color_transform(ByteWriter& writer, ColorTransform const& transform, WithAlpha with_alpha)
{
    bool alpha = with_alpha == WithAlpha::Yes;
    std::array<std::int32_t, 4> mult { transform.r_mult, transform.g_mult, transform.b_mult, transform.a_mult };
    std::array<std::int32_t, 4> add { transform.r_add, transform.g_add, transform.b_add, transform.a_add };
    // Without alpha only three channels are clamped, measured and written; the alpha fields are
    // ignored.
    std::size_t channels = alpha ? 4 : 3;
    bool has_mult = false;
    bool has_add = false;
    int nbits = 0;
    for (std::size_t i = 0; i < channels; ++i) {
        mult[i] = clamp_to_signed_bits(mult[i], max_nbits_4);
        add[i] = clamp_to_signed_bits(add[i], max_nbits_4);
        // Multiply terms are written only when some channel's multiplier differs from 256, add
        // terms only when some addend is not 0.
        has_mult |= mult[i] != 256;
        has_add |= add[i] != 0;
    }
    // The width counts only the groups that are written; with neither group it stays 0.
    for (std::size_t i = 0; i < channels; ++i) {
        if (has_mult)
            nbits = std::max(nbits, signed_bits(mult[i]));
        if (has_add)
            nbits = std::max(nbits, signed_bits(add[i]));
    }
    BitWriter bits(writer);
    // Same order read_color_transform expects: add flag, multiply flag, width, multiply terms,
    // then add terms.
    bits.write_flag(has_add);
    bits.write_flag(has_mult);
    bits.write_ub(4, nbits);
    for (std::size_t i = 0; has_mult && i < channels; ++i)
        bits.write_sb(nbits, mult[i]);
    for (std::size_t i = 0; has_add && i < channels; ++i)
        bits.write_sb(nbits, add[i]);
}

Result<Rgba> read_color(ByteReader& reader, ColorFormat format)
{
    Rgba color;
    // Argb puts alpha before red, Rgba after blue; Rgb has no alpha byte and leaves color.a as it
    // is.
    if (format == ColorFormat::Argb)
        color.a = TRY(reader.read_u8());
    color.r = TRY(reader.read_u8());
    color.g = TRY(reader.read_u8());
    color.b = TRY(reader.read_u8());
    if (format == ColorFormat::Rgba)
        color.a = TRY(reader.read_u8());
    return color;
}

void write_color(ByteWriter& writer, Rgba color, ColorFormat format)
{
    if (format == ColorFormat::Argb)
        writer.write_u8(color.a);
    writer.write_u8(color.r);
    writer.write_u8(color.g);
    writer.write_u8(color.b);
    if (format == ColorFormat::Rgba)
        writer.write_u8(color.a);
}

}
