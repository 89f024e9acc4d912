#pragma once
// Writing a SWF file: the mirror of ByteReader and BitReader. The writer chooses the smallest
// bit widths that hold each value; values beyond what a field can hold are clamped to its range.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace flash::swf {

class ByteWriter {
public:
    void write_u8(std::uint8_t);
    void write_u16(std::uint16_t);
    void write_u32(std::uint32_t);
    void write_i16(std::int16_t value) { write_u16(static_cast<std::uint16_t>(value)); }
    void write_i32(std::int32_t value) { write_u32(static_cast<std::uint32_t>(value)); }
    void write_f32(float);
    void write_fixed16(double);
    void write_fixed8(double);
    void write_encoded_u32(std::uint32_t);
    void write_bytes(std::span<std::uint8_t const>);
    // A NUL-terminated STRING; the text ends at its first NUL, as a reader would see it.
    void write_string(std::string_view);
    void write_raw_string(std::string_view text);

    // Overwrites bytes already written (the position must lie inside them), for lengths and
    // offsets known only afterwards.
    void patch_u16(std::size_t position, std::uint16_t);
    void patch_u32(std::size_t position, std::uint32_t);

    std::size_t size() const { return m_bytes.size(); }
    std::vector<std::uint8_t> const& bytes() const { return m_bytes; }
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Bit fields, most significant bit first; flush() (or the destructor) pads to a whole byte.
class BitWriter {
public:
    explicit BitWriter(ByteWriter& bytes) : m_bytes(bytes) { }
    ~BitWriter() { flush(); }
    BitWriter(BitWriter const&) = delete;
    BitWriter& operator=(BitWriter const&) = delete;

    void write_ub(int bits, std::uint32_t value);
    void write_sb(int bits, std::int32_t value);
    void write_flag(bool value) { write_ub(1, value ? 1 : 0); }
    void flush();

private:
    ByteWriter& m_bytes;
    std::uint8_t m_current { 0 };
    int m_bits_used { 0 };
};

// The fewest bits an unsigned or signed field needs for a value (0 for 0).
int unsigned_bits(std::uint32_t);
int signed_bits(std::int32_t);
// Fixed-point conversions, rounded to the nearest step and clamped to the field's range.
std::int32_t to_fixed16(double);
std::int16_t to_fixed8(double);
std::int32_t clamp_to_signed_bits(std::int64_t value, int bits);

}
