/*
 * Converts SWF string bytes to and from UTF-8 according to the movie's version. From version 6,
 * both directions only validate UTF-8 and replace each malformed byte with U+FFFD. Below version
 * 6, pure ASCII passes through unchanged and other text goes through a per-thread iconv converter
 * between UTF-8 and CP936. Failures are replaced with a substitute rather than reported.
 */
#include "flash/swf/strings.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace flash::swf {

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";
constexpr int first_utf8_version = 6;

bool is_ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8_sequence_length(std::string_view text)
{
    // Precondition: text is non-empty. sanitize_utf8 and the converter only call this on input
    // that has bytes left.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto lead = byte(0);
    std::size_t length;
    // low and high bound only the second byte; later bytes must lie in 0x80 to 0xBF. Example: E0
    // 80 80 returns 0 because 0x80 is below 0xA0.
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;   // overlong
        if (lead == 0xED)
            high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;   // overlong
        if (lead == 0xF4)
            high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

std::string sanitize_utf8(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        auto length = utf8_sequence_length(text);
        // A bad sequence consumes exactly one byte, so scanning resumes at the next byte. For
        // example, 41 FF 42 becomes A, U+FFFD, B.
        if (length == 0) {
            result += replacement_character;
            length = 1;
        } else {
            result.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return result;
}

// One iconv conversion per thread and direction, opened on first use.
class Converter {
public:
    Converter(char const* to, char const* from) : m_handle(iconv_open(to, from)) { }
    ~Converter()
    {
        if (m_handle != invalid())
            iconv_close(m_handle);
    }
    Converter(Converter const&) = delete;
    Converter& operator=(Converter const&) = delete;

    // Converts `input`; at a byte that does not convert, appends `substitute` and skips `skip(rest)` bytes.
    template<typename Skip>
    std::string convert(std::string_view input, std::string_view substitute, Skip skip)
    {
        std::string output;
        // If iconv_open failed, nothing can convert, so each skip-sized step of the input becomes
        // one substitute.
        if (m_handle == invalid()) {
            for (std::size_t i = 0; i < input.size(); i += skip(input.substr(i)))
                output += substitute;
            return output;
        }
        // Resets any shift state left in this thread's handle by an earlier call.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        char buffer[1024];
        while (!input.empty()) {
            char* in = const_cast<char*>(input.data());
            std::size_t in_left = input.size();
            char* out = buffer;
            std::size_t out_left = sizeof buffer;
            auto status = iconv(m_handle, &in, &in_left, &out, &out_left);
            // errno is saved at once, before later calls can overwrite it.
            int error = errno;
            output.append(buffer, out - buffer);
            input.remove_prefix(input.size() - in_left);
            // E2BIG only means the 1024-byte buffer filled, so the loop continues with the rest.
            // Any other failure emits the substitute, skips the offending input and resets the
            // handle.
            if (status == static_cast<std::size_t>(-1) && error != E2BIG && !input.empty()) {
                output += substitute;
                input.remove_prefix(std::min(input.size(), skip(input)));
                iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return output;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_handle;
};

std::size_t skip_one_byte(std::string_view)
{
    return 1;
}

std::size_t skip_one_character(std::string_view text)
{
    // This never returns 0, so a malformed byte still advances the loop by one.
    return std::max<std::size_t>(1, utf8_sequence_length(text));
}

}

std::string decode_string(std::string_view bytes, int swf_version)
{
    if (swf_version >= first_utf8_version)
        return sanitize_utf8(bytes);
    if (is_ascii(bytes))
        return std::string(bytes);
    // Each thread opens its converter on its first call and closes it at thread exit. Converter
    // cannot be copied, so the handle is closed once.
    thread_local Converter from_ansi("UTF-8", "CP936");
    return from_ansi.convert(bytes, replacement_character, skip_one_byte);
}

std::string encode_string(std::string_view utf8, int swf_version)
{
    if (swf_version >= first_utf8_version)
        return sanitize_utf8(utf8);
    if (is_ascii(utf8))
        return std::string(utf8);
    thread_local Converter to_ansi("CP936", "UTF-8");
    // Encoding substitutes '?' and skips a whole UTF-8 character, while decoding substitutes
    // U+FFFD per byte.
    return to_ansi.convert(utf8, "?", skip_one_character);
}

}
