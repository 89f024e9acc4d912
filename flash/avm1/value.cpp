/*
 * Converts ActionScript numbers to and from text, and text between UTF-8 and UTF-16. Number
 * parsing has two rules: string_to_number rejects any text that is not wholly a number, while the
 * SWF 4 rule takes the longest decimal prefix. Both rules use decimal_length to measure that
 * prefix and strtod to read it. Number printing rounds to 15 significant digits, then picks fixed
 * or exponent form from the rounded exponent. StringData keeps a per-thread byte count, raised in
 * its constructor and lowered in its destructor.
 */
#include "flash/avm1/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace flash::avm1 {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Drops trailing zeros and then a bare point, but only when a point is present: "1.2500" becomes
// "1.25", "3.000" becomes "3", and "1500" is left alone.
std::string trim_mantissa(std::string digits)
{
    if (digits.find('.') == std::string::npos)
        return digits;
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (!digits.empty() && digits.back() == '.')
        digits.pop_back();
    return digits;
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of a decimal number (digits, point, exponent) at the start of text; 0 when none.
std::size_t decimal_length(std::string_view text)
{
    std::size_t k = 0;
    bool digits = false;
    while (k < text.size() && is_digit(text[k]))
        ++k, digits = true;
    if (k < text.size() && text[k] == '.') {
        ++k;
        while (k < text.size() && is_digit(text[k]))
            ++k, digits = true;
    }
    if (!digits)
        return 0;
    // An exponent is taken only when a digit follows its optional sign, so "1e" and "2e+" both
    // measure 1 and keep only the number before the letter.
    if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < text.size() && (text[e] == '-' || text[e] == '+'))
            ++e;
        if (e < text.size() && is_digit(text[e])) {
            while (e < text.size() && is_digit(text[e]))
                ++e;
            k = e;
        }
    }
    return k;
}

double parse_decimal(std::string_view text)
{
    std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

}

namespace {
// Thread-local, so each thread sums only the texts made on it; a StringData's text never changes
// after construction, so the size added equals the size removed.
thread_local std::size_t string_bytes = 0;
}

std::size_t live_string_bytes()
{
    return string_bytes;
}

StringData::StringData(std::string text)
    : m_text(std::move(text))
{
    string_bytes += m_text.size();
}

StringData::~StringData()
{
    string_bytes -= m_text.size();
}

bool StringData::is_ascii() const
{
    // m_ascii is -1 until the first call, then caches 1 or 0, so the text is scanned at most once.
    if (m_ascii < 0) {
        m_ascii = 1;
        for (unsigned char c : m_text) {
            if (c >= 0x80) {
                m_ascii = 0;
                break;
            }
        }
    }
    return m_ascii == 1;
}

std::string number_to_string(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return "0";
    // Round to 15 significant digits first, then choose the form by the rounded exponent.
    char buffer[64];
    // %.14e gives one digit, a point and 14 more, 15 significant digits in all, so rounding
    // happens before the exponent is read. For example, 999999999999999.9 rounds to
    // 1.00000000000000e+15 and therefore takes the exponent form.
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string text = buffer;
    auto e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string sign = value < 0 ? "-" : "";
    if (exponent >= 15 || exponent < -5)
        return sign + trim_mantissa(text.substr(0, e)) + (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
    // Removes the point to leave the 15 digits. For 1234.5, "1.23450000000000e+03" gives exponent
    // 3 and digits "123450000000000", and the fixed text "1234.50000000000" trims to "1234.5". For
    // 0.0001, exponent -4 puts three zeros after "0." ahead of the digits.
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    std::string fixed;
    if (exponent >= 0)
        fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    else
        fixed = "0." + std::string(-exponent - 1, '0') + digits;
    return sign + trim_mantissa(fixed);
}

std::string number_to_string_radix(double value, int radix)
{
    if (radix == 10 || radix < 2 || radix > 36 || !std::isfinite(value))
        return number_to_string(value);
    // The player printed the integral part as a 32-bit signed integer in other radixes.
    std::int32_t integer = to_int32(value);
    bool negative = integer < 0;
    // Negating in unsigned arithmetic lets -2147483648 yield magnitude 2147483648 without
    // overflow. For example, 255 in radix 16 gives "ff", and 2^32 + 5 wraps to 5 first.
    std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(integer) : static_cast<std::uint32_t>(integer);
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % radix]);
        magnitude /= radix;
    } while (magnitude);
    return negative ? "-" + digits : digits;
}

double string_to_number(std::string_view text, int swf_version)
{
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    text.remove_prefix(i);
    if (text.empty())
        return nan;
    bool negative = false;
    std::string_view body = text;
    if (body[0] == '-' || body[0] == '+') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    // Hexadecimal needs at least one digit after "0x", so "0x" alone falls through to the decimal
    // check and is NaN. Any non-hex character makes the whole value NaN; "-0x1F" gives -31.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        double result = 0;
        for (char c : body.substr(2)) {
            int digit = hex_digit(c);
            if (digit < 0)
                return nan;
            result = result * 16 + digit;
        }
        return negative ? -result : result;
    }
    // From SWF 6, a leading 0 followed only by digits 0–7 is octal: "017" gives 15, while "019"
    // fails the scan and is read as decimal 19. Before SWF 6, "017" is 17.
    if (swf_version >= 6 && body.size() > 1 && body[0] == '0') {
        bool octal = true;
        double result = 0;
        for (char c : body) {
            if (c < '0' || c > '7') {
                octal = false;
                break;
            }
            result = result * 8 + (c - '0');
        }
        if (octal)
            return negative ? -result : result;
    }
    std::size_t length = decimal_length(body);
    // The decimal must cover the whole rest, so trailing text or trailing white space, as in
    // "12px" or "12 ", gives NaN.
    if (length == 0 || length != body.size())
        return nan;
    double result = parse_decimal(body);
    return negative ? -result : result;
}

double string_to_number_swf4(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    text.remove_prefix(i);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::size_t length = decimal_length(text);
    // No numeric prefix, the empty string included, gives 0, not NaN: "12px" gives 12 and "abc"
    // gives 0.
    if (length == 0)
        return 0;
    double result = parse_decimal(text.substr(0, length));
    return negative ? -result : result;
}

std::int32_t to_int32(double value)
{
    return static_cast<std::int32_t>(to_uint32(value));
}

std::uint32_t to_uint32(double value)
{
    if (!std::isfinite(value))
        return 0;
    double truncated = std::trunc(value);
    // fmod keeps the sign of its operand, so negative results are moved into 0..2^32-1: -1 becomes
    // 4294967295, which to_int32 casts back to -1. NaN and the infinities give 0.
    double modulo = std::fmod(truncated, 4294967296.0);
    if (modulo < 0)
        modulo += 4294967296.0;
    return static_cast<std::uint32_t>(modulo);
}

std::string ascii_lowercase(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::string ascii_uppercase(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

std::u16string utf8_to_utf16(std::string_view text)
{
    std::u16string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        char32_t code = 0xFFFD;
        std::size_t length = 1;
        if (byte < 0x80)
            code = byte;
        else if ((byte & 0xE0) == 0xC0)
            length = 2;
        else if ((byte & 0xF0) == 0xE0)
            length = 3;
        else if ((byte & 0xF8) == 0xF0)
            length = 4;
        // A multibyte lead byte needs all its continuation bytes inside the text. Otherwise only
        // the lead byte is consumed and U+FFFD is emitted, so the next byte is tried as a fresh
        // start.
        if (length > 1) {
            bool valid = i + length <= text.size();
            for (std::size_t k = 1; valid && k < length; ++k)
                valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            if (!valid) {
                length = 1;
            } else {
                // 0x7F >> length keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for
                // three and 0x07 for four.
                code = byte & (0x7F >> length);
                for (std::size_t k = 1; k < length; ++k)
                    code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
        }
        i += length;
        // Code points above the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // which gives 0xD83D and 0xDE00. Values at or above 0x110000 become U+FFFD.
        if (code >= 0x10000 && code < 0x110000) {
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code >= 0x110000 ? 0xFFFD : code));
        }
    }
    return result;
}

std::string code_unit_to_utf8(std::uint32_t code)
{
    std::string result;
    if (code < 0x80) {
        result.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        result.push_back(static_cast<char>(0xC0 | (code >> 6)));
        result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        result.push_back(static_cast<char>(0xE0 | (code >> 12)));
        result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        result.push_back(static_cast<char>(0xF0 | ((code >> 18) & 0x07)));
        result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return result;
}

std::string utf16_to_utf8(std::u16string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        // Only a high unit directly followed by a low unit is combined into one code point. An
        // unpaired surrogate is written alone, as the three-byte sequence from code_unit_to_utf8.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        result += code_unit_to_utf8(code);
    }
    return result;
}

}
