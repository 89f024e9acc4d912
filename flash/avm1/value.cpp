#include "flash/avm1/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace flash::avm1 {

namespace {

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
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string text = buffer;
    auto e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string sign = value < 0 ? "-" : "";
    if (exponent >= 15 || exponent < -5)
        return sign + trim_mantissa(text.substr(0, e)) + (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    std::string fixed;
    if (exponent >= 0)
        fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    else
        fixed = "0." + std::string(-exponent - 1, '0') + digits;
    return sign + trim_mantissa(fixed);
}

double string_to_number(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    text.remove_prefix(i);
    if (text.empty())
        return std::numeric_limits<double>::quiet_NaN();
    bool negative = false;
    std::string_view body = text;
    if (body[0] == '-' || body[0] == '+') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        double result = 0;
        for (char c : body.substr(2)) {
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return std::numeric_limits<double>::quiet_NaN();
            result = result * 16 + digit;
        }
        return negative ? -result : result;
    }
    // Only digits, one point and an exponent: strtod alone would also take "inf" and "nan".
    bool digits = false;
    std::size_t k = 0;
    while (k < body.size() && body[k] >= '0' && body[k] <= '9')
        ++k, digits = true;
    if (k < body.size() && body[k] == '.') {
        ++k;
        while (k < body.size() && body[k] >= '0' && body[k] <= '9')
            ++k, digits = true;
    }
    if (!digits)
        return std::numeric_limits<double>::quiet_NaN();
    if (k < body.size() && (body[k] == 'e' || body[k] == 'E')) {
        ++k;
        if (k < body.size() && (body[k] == '-' || body[k] == '+'))
            ++k;
        bool exponent_digits = false;
        while (k < body.size() && body[k] >= '0' && body[k] <= '9')
            ++k, exponent_digits = true;
        if (!exponent_digits)
            return std::numeric_limits<double>::quiet_NaN();
    }
    if (k != body.size())
        return std::numeric_limits<double>::quiet_NaN();
    std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

double string_to_number_swf4(std::string_view text)
{
    std::string copy(text);
    char* end = nullptr;
    double result = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str() || std::isnan(result) || std::isinf(result))
        return 0;
    return result;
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

std::u16string utf8_to_utf16(std::string_view text)
{
    std::u16string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        char32_t code = 0xFFFD;
        int length = 1;
        if (byte < 0x80) {
            code = byte;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
        }
        if (length > 1) {
            if (i + length > text.size()) {
                length = 1;
            } else {
                code = byte & (0x7F >> length);
                for (int k = 1; k < length; ++k)
                    code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
        }
        i += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code));
        }
    }
    return result;
}

std::string utf16_to_utf8(std::u16string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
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
            result.push_back(static_cast<char>(0xF0 | (code >> 18)));
            result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return result;
}

}
