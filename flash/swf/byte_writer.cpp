/*
 * Implements ByteWriter and BitWriter, the writing side of the readers. Integers are appended low
 * byte first, and fixed-point values are rounded and clamped to integers before writing. patch_u16
 * and patch_u32 overwrite bytes already written, for lengths and offsets known only later.
 * BitWriter collects bits most significant first and passes each full byte to its ByteWriter.
 * flush pads the last partial byte with zero bits, so it has to be called before byte writes
 * resume.
 */
#include "flash/swf/byte_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace flash::swf {

void ByteWriter::write_u8(std::uint8_t value)
{
    m_bytes.push_back(value);
}

void ByteWriter::write_u16(std::uint16_t value)
{
    m_bytes.push_back(value & 0xFF);
    m_bytes.push_back(value >> 8);
}

void ByteWriter::write_u32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back((value >> (8 * i)) & 0xFF);
}

void ByteWriter::write_f32(float value)
{
    write_u32(std::bit_cast<std::uint32_t>(value));
}

void ByteWriter::write_fixed16(double value)
{
    write_i32(to_fixed16(value));
}

void ByteWriter::write_fixed8(double value)
{
    write_i16(to_fixed8(value));
}

void ByteWriter::write_encoded_u32(std::uint32_t value)
{
    // Seven bits go out per byte, lowest first, with 0x80 set while more follow; 300 becomes 0xAC
    // 0x02, and zero becomes a single 0x00.
    do {
        std::uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        m_bytes.push_back(byte);
    } while (value);
}

void ByteWriter::write_bytes(std::span<std::uint8_t const> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void ByteWriter::write_string(std::string_view text)
{
    // The text is cut at its first NUL, so the terminator written after it is the first one a
    // reader finds.
    write_raw_string(text.substr(0, text.find('\0')));
    m_bytes.push_back(0);
}

void ByteWriter::write_raw_string(std::string_view text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void ByteWriter::patch_u16(std::size_t position, std::uint16_t value)
{
    // The position has to point at two bytes that are already written.
    m_bytes[position] = value & 0xFF;
    m_bytes[position + 1] = value >> 8;
}

void ByteWriter::patch_u32(std::size_t position, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes[position + i] = (value >> (8 * i)) & 0xFF;
}

void BitWriter::write_ub(int bits, std::uint32_t value)
{
    for (int bit = bits - 1; bit >= 0; --bit) {
        // Bits of value are shifted in from the highest requested bit down.
        m_current = static_cast<std::uint8_t>((m_current << 1) | ((value >> bit) & 1));
        if (++m_bits_used == 8) {
            m_bytes.write_u8(m_current);
            m_current = 0;
            m_bits_used = 0;
        }
    }
}

void BitWriter::write_sb(int bits, std::int32_t value)
{
    write_ub(bits, static_cast<std::uint32_t>(value));
}

void BitWriter::flush()
{
    if (m_bits_used == 0)
        return;
    // The bits used are moved to the top of the byte with zeros below; for example, three bits 101
    // give 0xA0.
    m_bytes.write_u8(static_cast<std::uint8_t>(m_current << (8 - m_bits_used)));
    m_current = 0;
    m_bits_used = 0;
}

int unsigned_bits(std::uint32_t value)
{
    return std::bit_width(value);
}

// This counts bits including the sign. 5 needs 4, -4 needs 3 (range -4..3), -1 needs 1, and zero
// needs none.
int signed_bits(std::int32_t value)
{
    if (value == 0)
        return 0;
    auto magnitude = static_cast<std::uint32_t>(value < 0 ? ~value : value);
    return std::bit_width(magnitude) + 1;
}

std::int32_t clamp_to_signed_bits(std::int64_t value, int bits)
{
    // For 4 bits the limit is 8, so values are clamped to -8..7.
    std::int64_t limit = std::int64_t(1) << (bits - 1);
    return static_cast<std::int32_t>(std::clamp(value, -limit, limit - 1));
}

std::int32_t to_fixed16(double value)
{
    // NaN becomes zero; other values are rounded and clamped to the int32 range, so 1.5 becomes
    // 98304.
    if (std::isnan(value))
        return 0;
    return static_cast<std::int32_t>(std::clamp(std::round(value * 65536.0), -2147483648.0, 2147483647.0));
}

std::int16_t to_fixed8(double value)
{
    // As above, on an 8.8 scale clamped to int16: 1.5 becomes 384.
    if (std::isnan(value))
        return 0;
    return static_cast<std::int16_t>(std::clamp(std::round(value * 256.0), -32768.0, 32767.0));
}

}
