/*
 * Converts between UTF-8 and UTF-32 for the display code, folds ASCII case for names matched
 * without case, and maps font codes of old fonts to code points through swf::decode_string.
 * utf8_to_utf32 never fails: each byte it cannot use becomes U+FFFD. append_utf8 likewise writes
 * U+FFFD for values that are not characters, so utf32_to_utf8 yields well-formed UTF-8 from any
 * input.
 */
#include "flash/display/text_encoding.h"

#include "flash/swf/strings.h"

namespace flash::display {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

}

// A code above 0xFF is split into a lead byte and a trail byte, so 0x8140 gives the bytes 0x81 and
// 0x40. The pair must decode to exactly one code point other than U+FFFD; otherwise the result is
// 0.
char32_t decode_ansi_code(std::uint16_t code)
{
    if (code == 0)
        return 0;
    std::string bytes;
    if (code > 0xFF)
        bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    auto text = utf8_to_utf32(swf::decode_string(bytes, 5));
    if (text.size() != 1 || text[0] == replacement_character)
        return 0;
    return text[0];
}

std::string fold_ascii_case(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

std::u32string utf8_to_utf32(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte fixes the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and
        // 11110xxx gives 4. A stray continuation byte, or 0xF8 and above, gives 0.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // A bad or truncated sequence uses up only one byte, so decoding starts again at the next
        // byte.
        if (length == 0 || i + length > utf8.size()) {
            out.push_back(replacement_character);
            ++i;
            continue;
        }
        // This keeps the lead byte's payload bits; for length 2 the mask 0x7F >> 2 is 0x1F. So C3
        // A9 gives 3, then (3 << 6) | 0x29 = U+00E9.
        char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code_point = (code_point << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        // For example, C0 80 decodes to 0, which is below 0x80, so it yields U+FFFD, and the lone
        // 0x80 that follows yields another.
        if (!valid || code_point < smallest[length] || code_point > 0x10FFFF
            || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
            out.push_back(replacement_character);
            ++i;
            continue;
        }
        out.push_back(code_point);
        i += length;
    }
    return out;
}

void append_utf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = replacement_character;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string utf32_to_utf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        append_utf8(out, c);
    return out;
}

}
