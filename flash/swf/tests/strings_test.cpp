/*
 * Checks decode_string and encode_string against rows of raw bytes and the UTF-8 text they stand
 * for. Movies before SWF 6 hold GBK and later ones UTF-8. Decoding is expected to reject bad input
 * piece by piece rather than fail. Encoding is checked both ways: characters GBK lacks and invalid
 * UTF-8 input each have their own expected output.
 */
#include "flash/swf/strings.h"

#include <gtest/gtest.h>

using flash::swf::decode_string;
using flash::swf::encode_string;

namespace {

struct StringCase {
    char const* name;
    int swf_version;
    std::string bytes;
    std::string utf8;
    // Lets gtest print just the row name when a case fails, instead of the raw bytes.
    friend void PrintTo(StringCase const& row, std::ostream* out) { *out << row.name; }
};

// Appended to expected outputs wherever decoding must reject input: one copy per GBK lead byte
// left without its trail or unused byte, and one per byte of a malformed UTF-8 sequence, e.g. the
// cut-off "x\xE4\xB8" expects "x" plus two copies.
std::string const replacement = "\xEF\xBF\xBD";

std::vector<StringCase> const& decode_cases()
{
    static std::vector<StringCase> const cases {
        { "ascii before SWF 6", 5, "hello", "hello" },
        { "GBK Chinese before SWF 6", 5, "\xD2\xF4\xB1\xEA", "音标" },
        { "GBK Latin letter before SWF 6", 4, "\xA8\xA6", "é" },
        { "GBK mixed with ascii", 5, "[\xD2\xF4]", "[音]" },
        { "GBK lead byte cut off", 5, "a\xD2", "a" + replacement },
        { "byte GBK does not use", 5, "\xFF" "b", replacement + "b" },
        { "UTF-8 from SWF 6", 6, "音标 æ", "音标 æ" },
        { "overlong UTF-8", 6, "\xC0\xAF", replacement + replacement },
        { "UTF-8 surrogate", 7, "\xED\xA0\x80", replacement + replacement + replacement },
        { "UTF-8 sequence cut off", 8, "x\xE4\xB8", "x" + replacement + replacement },
        { "UTF-8 beyond U+10FFFF", 10, "A\xF4\x90\x80\x80", "A" + replacement + replacement + replacement + replacement },
        { "stray continuation byte", 6, "a\x80z", "a" + replacement + "z" },
    };
    return cases;
}

class DecodeString : public testing::TestWithParam<StringCase> { };

// gtest parameter names may only hold letters, digits and underscores, so every other character of
// the row name becomes an underscore.
std::string case_name(testing::TestParamInfo<StringCase> const& info)
{
    std::string name;
    for (char c : std::string_view(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}

TEST_P(DecodeString, GivesUtf8)
{
    EXPECT_EQ(decode_string(GetParam().bytes, GetParam().swf_version), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Versions, DecodeString, testing::ValuesIn(decode_cases()), case_name);

TEST(EncodeString, GbkBeforeSwf6)
{
    EXPECT_EQ(encode_string("音标 [a]", 5), "\xD2\xF4\xB1\xEA [a]");
    // Encoding to GBK and decoding at the same version must give the original text back.
    EXPECT_EQ(decode_string(encode_string("国际音标", 5), 5), "国际音标");
}

TEST(EncodeString, CharactersGbkLacksBecomeQuestionMarks)
{
    // The four-byte character GBK cannot hold becomes a single question mark, not one per byte.
    EXPECT_EQ(encode_string("a\xF0\x9F\x98\x80" "b", 5), "a?b");
}

TEST(EncodeString, Utf8FromSwf6IsCheckedToo)
{
    EXPECT_EQ(encode_string("音标", 6), "音标");
    // From SWF 6 the input is checked as UTF-8 too: the invalid byte becomes the replacement, not
    // a question mark.
    EXPECT_EQ(encode_string("a\xFF", 9), "a" + replacement);
}
