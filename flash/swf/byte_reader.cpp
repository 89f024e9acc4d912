/*
 * Implements ByteReader and BitReader. Every fixed-size read first calls need(), which returns a
 * Truncated error tagged with the file offset when too few bytes remain, so the position only
 * moves past data that exists. Multi-byte integers are put together little-endian, one byte at a
 * time, and the signed, float and fixed-point reads reinterpret or scale the unsigned ones.
 * Sub-readers and slices carry a base offset, so their errors still give positions in the whole
 * file. BitReader pulls whole bytes from its ByteReader only when it needs them and hands out
 * their bits from the most significant end.
 */
#include "flash/swf/byte_reader.h"

#include <bit>
#include <cstring>

namespace flash::swf {

Error ByteReader::error(ErrorKind kind, std::string message) const
{
    auto error = make_error(kind, std::move(message));
    error.offset = offset();
    return error;
}

Result<void> ByteReader::need(std::size_t count) const
{
    if (count > remaining())
        return error(ErrorKind::Truncated, "unexpected end of data");
    return {};
}

Result<std::uint8_t> ByteReader::read_u8()
{
    TRY(need(1));
    return m_data[m_position++];
}

Result<std::uint16_t> ByteReader::read_u16()
{
    TRY(need(2));
    std::uint16_t value = m_data[m_position] | (m_data[m_position + 1] << 8);
    m_position += 2;
    return value;
}

Result<std::uint32_t> ByteReader::read_u32()
{
    TRY(need(4));
    std::uint32_t value = 0;
    // The bytes are taken from highest to lowest; for example, 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | m_data[m_position + i];
    m_position += 4;
    return value;
}

Result<std::int16_t> ByteReader::read_i16()
{
    return static_cast<std::int16_t>(TRY(read_u16()));
}

Result<std::int32_t> ByteReader::read_i32()
{
    return static_cast<std::int32_t>(TRY(read_u32()));
}

Result<float> ByteReader::read_f32()
{
    return std::bit_cast<float>(TRY(read_u32()));
}

Result<double> ByteReader::read_fixed16()
{
    // Example: the raw value 0x00018000 is 98304 / 65536 = 1.5.
    return TRY(read_i32()) / 65536.0;
}

Result<double> ByteReader::read_fixed8()
{
    return TRY(read_i16()) / 256.0;
}

Result<std::uint32_t> ByteReader::read_encoded_u32()
{
    std::uint32_t value = 0;
    // Up to five 7-bit groups, lowest first; a set high bit means another byte follows. For
    // example, 0xAC 0x02 gives 0x2C | 2 << 7 = 300.
    for (int i = 0; i < 5; ++i) {
        auto byte = TRY(read_u8());
        value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80))
            break;
    }
    return value;
}

Result<std::span<std::uint8_t const>> ByteReader::read_bytes(std::size_t count)
{
    TRY(need(count));
    auto bytes = m_data.subspan(m_position, count);
    m_position += count;
    return bytes;
}

std::span<std::uint8_t const> ByteReader::read_rest()
{
    auto bytes = m_data.subspan(m_position);
    m_position = m_data.size();
    return bytes;
}

Result<std::string> ByteReader::read_string()
{
    auto rest = m_data.subspan(m_position);
    // The search stays within the unread bytes; if there is no NUL, the position does not move.
    auto const* nul = static_cast<std::uint8_t const*>(std::memchr(rest.data(), 0, rest.size()));
    if (!nul)
        return error(ErrorKind::Truncated, "string without its terminating NUL");
    std::size_t length = nul - rest.data();
    std::string text(reinterpret_cast<char const*>(rest.data()), length);
    // The extra byte steps over the NUL.
    m_position += length + 1;
    return text;
}

Result<std::string> ByteReader::read_fixed_string(std::size_t length)
{
    auto bytes = TRY(read_bytes(length));
    return std::string(reinterpret_cast<char const*>(bytes.data()), bytes.size());
}

Result<ByteReader> ByteReader::read_sub_reader(std::size_t length)
{
    // The offset is taken before the read, so the sub-reader's errors point into the file at its
    // first byte.
    auto start_offset = offset();
    auto bytes = TRY(read_bytes(length));
    return ByteReader(bytes, start_offset);
}

Result<ByteReader> ByteReader::slice(std::size_t start, std::size_t length) const
{
    // This is written as length > size - start so that start + length cannot overflow.
    if (start > m_data.size() || length > m_data.size() - start)
        return error(ErrorKind::Invalid, "offset points outside its tag");
    return ByteReader(m_data.subspan(start, length), m_base_offset + static_cast<std::int64_t>(start));
}

Result<std::uint32_t> BitReader::read_ub(int bits)
{
    if (bits < 0 || bits > 32)
        return m_bytes.error(ErrorKind::Invalid, "bit field wider than 32 bits");
    // A 64-bit accumulator keeps shifts safe for a full 32-bit field.
    std::uint64_t value = 0;
    while (bits > 0) {
        if (m_bits_left == 0) {
            m_current = TRY(m_bytes.read_u8());
            m_bits_left = 8;
        }
        int take = bits < m_bits_left ? bits : m_bits_left;
        // This takes the highest bits still unread in the current byte; for example, 0xB4 with 8
        // bits left and take 3 gives 0b101 = 5, leaving 5 bits.
        std::uint32_t chunk = (m_current >> (m_bits_left - take)) & ((1u << take) - 1);
        value = (value << take) | chunk;
        m_bits_left -= take;
        bits -= take;
    }
    return static_cast<std::uint32_t>(value);
}

Result<std::int32_t> BitReader::read_sb(int bits)
{
    std::int64_t value = TRY(read_ub(bits));
    // This sign-extends from the field's top bit; for example, a 3-bit value 0b110 = 6 becomes 6 -
    // 8 = -2.
    if (bits > 0 && (value >> (bits - 1)) & 1)
        value -= std::int64_t(1) << bits;
    return static_cast<std::int32_t>(value);
}

Result<double> BitReader::read_fb(int bits)
{
    return TRY(read_sb(bits)) / 65536.0;
}

Result<bool> BitReader::read_flag()
{
    return TRY(read_ub(1)) != 0;
}

}
