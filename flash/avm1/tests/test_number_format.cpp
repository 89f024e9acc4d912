// Numbers as the player wrote them: 15 significant digits, exponent form below 1e-5 and
// from 1e15, integers without a point.

#include "flash/avm1/tests/script_cases.h"

#include "flash/avm1/value.h"

#include <cmath>
#include <limits>

namespace flash::avm1::testing {
namespace {

// Pairs an input double with the exact text number_to_string must produce for it.
struct Formatted {
    double value;
    char const* text;
};

// Each Formatted row becomes one case of the Table instantiation.
class NumberFormat : public ::testing::TestWithParam<Formatted> { };

TEST_P(NumberFormat, MatchesThePlayer)
{
    EXPECT_EQ(number_to_string(GetParam().value), GetParam().text);
}

// 1/3 stops at 15 significant digits. 2^50 = 1125899906842624 has 16 digits and so becomes
// 1.12589990684262e+15, while 999999999999999 with 15 stays whole. 1/59049 is about 1.69e-5 and
// keeps fixed form, but 1/177147 is about 5.6e-6, below 1e-5, and gets an exponent. 1 + 2^-49
// rounds back to 1 at 15 digits, and -0 prints as 0.
INSTANTIATE_TEST_SUITE_P(Table, NumberFormat,
    ::testing::Values(Formatted { 0, "0" }, Formatted { -0.0, "0" }, Formatted { 1, "1" }, Formatted { -1.5, "-1.5" },
        Formatted { 0.1 + 0.2, "0.3" }, Formatted { 1.0 / 3, "0.333333333333333" },
        Formatted { 2.0 / 3, "0.666666666666667" }, Formatted { 0.0001220703125, "0.0001220703125" },
        Formatted { 0.0000152587890625, "0.0000152587890625" }, Formatted { 7.62939453125e-6, "7.62939453125e-6" },
        Formatted { 1.0 / 59049, "0.0000169350878084303" }, Formatted { 1.0 / 177147, "5.64502926947676e-6" },
        Formatted { 2.38418579101563e-7, "2.38418579101563e-7" }, Formatted { 1e-300, "1e-300" },
        Formatted { 562949953421312, "562949953421312" }, Formatted { 1125899906842624, "1.12589990684262e+15" },
        Formatted { 1e15, "1e+15" }, Formatted { 999999999999999, "999999999999999" },
        Formatted { 1 + std::ldexp(1.0, -49), "1" }, Formatted { 1.00003051757813, "1.00003051757813" },
        Formatted { 4294967296, "4294967296" }, Formatted { 1e21, "1e+21" }, Formatted { 1.5e300, "1.5e+300" },
        Formatted { std::numeric_limits<double>::quiet_NaN(), "NaN" },
        Formatted { std::numeric_limits<double>::infinity(), "Infinity" },
        Formatted { -std::numeric_limits<double>::infinity(), "-Infinity" }));

// Each row is a name, SWF version, source and traces. The radix is pushed before the count and the
// number, so the first call is 255.toString(16), giving ff, and -5 in radix 2 gives -101.
// Math.round takes .5 upward, so -2.5 gives -2; max with no arguments gives -Infinity; and 0.1f,
// stored as a single, prints its widened value 0.100000001490116.
std::vector<ScriptCase> const cases = {
    { "Number toString with a radix", 7,
        R"(push 16, 1, 255; push "toString"; callMethod; trace; push 2, 1, -5; push "toString"; callMethod; trace
           push 36, 1, 35; push "toString"; callMethod; trace)",
        { "ff", "-101", "z" } },
    { "Number constants", 7,
        R"(push "Number"; getVariable; push "MAX_VALUE"; getMember; trace; push "Number"; getVariable; push "MIN_VALUE"; getMember; trace)",
        { "1.79769313486232e+308", "4.94065645841247e-324" } },
    { "Math", 7,
        R"(push 2.5, 1, "Math"; getVariable; push "round"; callMethod; trace; push -2.5, 1, "Math"; getVariable; push "round"; callMethod; trace
           push 0, "Math"; getVariable; push "max"; callMethod; trace; push 2, 3, 2, "Math"; getVariable; push "pow"; callMethod; trace
           push "Math"; getVariable; push "PI"; getMember; trace)",
        { "3", "-2", "-Infinity", "9", "3.14159265358979" } },
    { "floats pushed as singles", 7, R"(push 0.1f; trace)", { "0.100000001490116" } },
};

FLASH_AVM1_SCRIPT_SUITE(Numbers, cases);

}
}
