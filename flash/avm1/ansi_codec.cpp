/*
 * Converts text between the CP936 code page and UTF-8 with iconv, returning pure-ASCII input
 * unchanged. AnsiCodec opens one descriptor for each direction when constructed and closes those
 * that opened when destroyed. Both directions go through convert, which writes through a 256-byte
 * buffer and, when iconv makes no progress, appends a replacement and steps over the bad input.
 */
#include "flash/avm1/ansi_codec.h"

#include <iconv.h>

namespace flash::avm1 {

namespace {

constexpr char const* code_page = "CP936";
iconv_t const invalid = reinterpret_cast<iconv_t>(-1);

bool is_ascii(std::string_view text)
{
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

// Converts with iconv, replacing what cannot be converted and stepping over it.
std::string convert(void* handle, std::string_view input, std::string_view replacement, std::size_t skip_width)
{
    auto cd = static_cast<iconv_t>(handle);
    // If iconv_open failed, the input is returned unconverted instead of failing.
    if (cd == invalid)
        return std::string(input);
    // Resets the shift state so nothing left from an earlier call affects this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string output;
    output.reserve(input.size() * 2);
    char* in = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    char buffer[256];
    while (in_left > 0) {
        char* out = buffer;
        std::size_t out_left = sizeof buffer;
        std::size_t result = iconv(cd, &in, &in_left, &out, &out_left);
        output.append(buffer, out - buffer);
        // The replacement is used only when the call wrote nothing and input remains. A call
        // stopped only by a full buffer just loops again.
        if (result == static_cast<std::size_t>(-1) && out_left == sizeof buffer && in_left > 0) {
            // Nothing converted: an invalid or unconvertible sequence; replace one unit.
            output += replacement;
            std::size_t step = 1;
            if (skip_width > 1) {
                auto lead = static_cast<unsigned char>(*in);
                // With skip_width above 1 the input is UTF-8, and a whole sequence is stepped over
                // according to its lead byte: 0xE4 skips 3 bytes. For code page input one byte is
                // skipped.
                step = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            }
            step = step > in_left ? in_left : step;
            in += step;
            in_left -= step;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return output;
}

}

AnsiCodec::AnsiCodec()
    : m_decoder(iconv_open("UTF-8", code_page))
    , m_encoder(iconv_open(code_page, "UTF-8"))
{
}

AnsiCodec::~AnsiCodec()
{
    if (static_cast<iconv_t>(m_decoder) != invalid)
        iconv_close(static_cast<iconv_t>(m_decoder));
    if (static_cast<iconv_t>(m_encoder) != invalid)
        iconv_close(static_cast<iconv_t>(m_encoder));
}

std::string AnsiCodec::to_utf8(std::string_view ansi)
{
    if (is_ascii(ansi))
        return std::string(ansi);
    return convert(m_decoder, ansi, "\xEF\xBF\xBD", 1);
}

std::string AnsiCodec::from_utf8(std::string_view utf8)
{
    if (is_ascii(utf8))
        return std::string(utf8);
    return convert(m_encoder, utf8, "?", 4);
}

}
