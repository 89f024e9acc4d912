#pragma once
// Reading a SWF file: ByteReader takes little-endian values from a bounded span, BitReader takes
// bit fields (most significant bit first) from a ByteReader. Reading past the end of the span is
// an error carrying the byte offset in the file, never a read out of bounds.

#include "flash/swf/result.h"

#include <cstdint>
#include <span>
#include <string>

namespace flash::swf {

class ByteReader {
public:
    // base_offset is where data starts in the (decompressed) file, for error messages.
    explicit ByteReader(std::span<std::uint8_t const> data, std::int64_t base_offset = 0)
        : m_data(data), m_base_offset(base_offset) { }

    std::size_t size() const { return m_data.size(); }
    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_data.size() - m_position; }
    bool at_end() const { return m_position == m_data.size(); }
    std::int64_t offset() const { return m_base_offset + static_cast<std::int64_t>(m_position); }

    Result<std::uint8_t> read_u8();
    Result<std::uint16_t> read_u16();
    Result<std::uint32_t> read_u32();
    Result<std::int16_t> read_i16();
    Result<std::int32_t> read_i32();
    Result<float> read_f32();
    Result<double> read_fixed16();   // FIXED: 16.16 signed
    Result<double> read_fixed8();    // FIXED8: 8.8 signed
    Result<std::uint32_t> read_encoded_u32();

    Result<std::span<std::uint8_t const>> read_bytes(std::size_t count);
    std::span<std::uint8_t const> read_rest();
    // A NUL-terminated STRING, without its NUL.
    Result<std::string> read_string();
    // `length` bytes as a string, as-is (DefineFont2 and DefineFontInfo names).
    Result<std::string> read_fixed_string(std::size_t length);

    // The next `length` bytes as a reader of their own; this reader moves past them.
    Result<ByteReader> read_sub_reader(std::size_t length);
    // A reader over [start, start + length) of this reader's span, wherever the position is.
    Result<ByteReader> slice(std::size_t start, std::size_t length) const;

    Error error(ErrorKind, std::string message) const;

private:
    Result<void> need(std::size_t count) const;

    std::span<std::uint8_t const> m_data;
    std::size_t m_position { 0 };
    std::int64_t m_base_offset { 0 };
};

// Bit fields start at the byte the ByteReader stands on; once the bit reader is done, the byte
// reader continues at the next whole byte, which is the padding the format asks for.
class BitReader {
public:
    explicit BitReader(ByteReader& bytes) : m_bytes(bytes) { }

    Result<std::uint32_t> read_ub(int bits);
    Result<std::int32_t> read_sb(int bits);
    Result<double> read_fb(int bits);   // 16.16 fixed
    Result<bool> read_flag();

private:
    ByteReader& m_bytes;
    std::uint8_t m_current { 0 };
    int m_bits_left { 0 };
};

}
