#pragma once
// PayloadReader: bounded little-endian reads from an action's payload. Reading past the end
// sets the failed flag and yields zeros, so a handler checks once at the end.

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace flash::avm1 {

class PayloadReader {
public:
    explicit PayloadReader(std::span<std::uint8_t const> bytes) : m_bytes(bytes) { }

    bool failed() const { return m_failed; }
    bool at_end() const { return m_offset >= m_bytes.size(); }
    std::size_t offset() const { return m_offset; }

    std::uint8_t u8()
    {
        if (!available(1))
            return 0;
        return m_bytes[m_offset++];
    }
    std::uint16_t u16()
    {
        if (!available(2))
            return 0;
        std::uint16_t value = m_bytes[m_offset] | (m_bytes[m_offset + 1] << 8);
        m_offset += 2;
        return value;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32()
    {
        if (!available(4))
            return 0;
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | m_bytes[m_offset + i];
        m_offset += 4;
        return value;
    }
    float f32()
    {
        std::uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Push's doubles store the high 32 bits first, each half little-endian.
    double swapped_f64()
    {
        std::uint64_t high = u32();
        std::uint64_t low = u32();
        std::uint64_t bits = (high << 32) | low;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A zero-terminated string; an unterminated one runs to the end of the payload.
    std::string_view cstring()
    {
        if (m_offset > m_bytes.size()) {
            m_failed = true;
            return {};
        }
        auto const* start = reinterpret_cast<char const*>(m_bytes.data() + m_offset);
        std::size_t limit = m_bytes.size() - m_offset;
        std::size_t length = 0;
        while (length < limit && start[length] != '\0')
            ++length;
        if (length == limit) {
            m_failed = true;
            m_offset = m_bytes.size();
            return { start, length };
        }
        m_offset += length + 1;
        return { start, length };
    }

private:
    bool available(std::size_t count)
    {
        if (m_offset + count > m_bytes.size()) {
            m_failed = true;
            m_offset = m_bytes.size();
            return false;
        }
        return true;
    }

    std::span<std::uint8_t const> m_bytes;
    std::size_t m_offset { 0 };
    bool m_failed { false };
};

}
