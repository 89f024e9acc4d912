// Type conversions by SWF version: to string, to number, to boolean, typeof.

#include "flash/avm1/tests/script_cases.h"

namespace flash::avm1::testing {
namespace {

// Cases that differ only in version show where the rules change. Under 6, undefined adds as an
// empty string and becomes 0 as a number; under 7, it adds as "undefined" and becomes NaN. Number
// text has its own rules: "0x1F" reads as 31 and "010" as octal 8, while "12px" and "Infinity"
// give NaN. Under version 4, add keeps the numeric prefix, so "12px" + 1 = 13 and "abc" + 1 = 1.
// Before 7, a string turns boolean through its number, so "true" is false and "1" is true.
std::vector<ScriptCase> const cases = {
    { "undefined in string context is empty before 7", 6, R"(push "a", undefined; add2; trace)", { "a" } },
    { "undefined in string context", 7, R"(push "a", undefined; add2; trace)", { "aundefined" } },
    { "trace of undefined", 6, R"(push undefined; trace)", { "undefined" } },
    { "undefined to number is 0 before 7", 6, R"(push undefined; toNumber; trace)", { "0" } },
    { "undefined to number", 7, R"(push undefined; toNumber; trace)", { "NaN" } },
    { "null to number", 7, R"(push null; toNumber; trace)", { "NaN" } },
    { "null to number before 7", 6, R"(push null; toNumber; trace)", { "0" } },
    { "empty string to number", 7, R"(push ""; toNumber; trace)", { "NaN" } },
    { "hex string to number", 7, R"(push "0x1F"; toNumber; trace)", { "31" } },
    { "leading blanks", 7, R"(push "  12"; toNumber; trace)", { "12" } },
    { "trailing garbage", 7, R"(push "12px"; toNumber; trace)", { "NaN" } },
    { "exponent", 7, R"(push "1.5e3"; toNumber; trace)", { "1500" } },
    { "Infinity is no number text", 7, R"(push "Infinity"; toNumber; trace)", { "NaN" } },
    { "octal string", 7, R"(push "010"; toNumber; trace)", { "8" } },
    { "swf4 prefix rule", 4, R"(push "12px", 1; add; trace)", { "13" } },
    { "swf4 non-numeric is zero", 4, R"(push "abc", 1; add; trace)", { "1" } },
    { "true to number", 7, R"(push true; toNumber; trace)", { "1" } },
    { "string to boolean before 7 reads a number", 6, R"(push "true"; not; not; trace; push "1"; not; not; trace)", { "false", "true" } },
    { "string to boolean", 7, R"(push "false"; not; not; trace; push ""; not; not; trace)", { "true", "false" } },
    { "NaN is false", 7, R"(push NaN; not; trace)", { "true" } },
    { "typeof", 7,
        R"(push 1; typeOf; trace; push "s"; typeOf; trace; push true; typeOf; trace; push undefined; typeOf; trace
           push null; typeOf; trace; push 0, "Object"; newObject; typeOf; trace
           function "" () { }; typeOf; trace; push "_root"; getVariable; typeOf; trace)",
        { "number", "string", "boolean", "undefined", "null", "object", "function", "movieclip" } },
    { "object to string", 7, R"(push 0, "Object"; newObject; toString; trace)", { "[object Object]" } },
    { "function to string", 7, R"(function "" () { }; toString; trace)", { "[type Function]" } },
    { "clip to string", 7, R"(push "_root"; getVariable; toString; trace)", { "_level0" } },
    { "valueOf decides add", 7,
        R"(push "o", 0, "Object"; newObject; setVariable
           push "o"; getVariable; push "valueOf"; function "" () { push 41; return }; setMember
           push "o"; getVariable; push 1; add2; trace)",
        { "42" } },
    { "toString decides concatenation", 7,
        R"(push "o", 0, "Object"; newObject; setVariable
           push "o"; getVariable; push "toString"; function "" () { push "O!"; return }; setMember
           push "x: "; push "o"; getVariable; add2; trace)",
        { "x: O!" } },
    { "String() calls toString", 7,
        R"(push "o", 0, "Object"; newObject; setVariable
           push "o"; getVariable; push "toString"; function "" () { push "O!"; return }; setMember
           push "o"; getVariable; push 1, "String"; callFunction; trace)",
        { "O!" } },
    { "Number() of boolean", 7, R"(push false, 1, "Number"; callFunction; trace)", { "0" } },
    { "parseInt", 7,
        R"(push "0x1A", 1, "parseInt"; callFunction; trace; push "12abc", 1, "parseInt"; callFunction; trace
           push 16, "ff", 2, "parseInt"; callFunction; trace; push "z", 1, "parseInt"; callFunction; trace
           push "010", 1, "parseInt"; callFunction; trace)",
        { "26", "12", "255", "NaN", "8" } },
    { "parseFloat", 7,
        R"(push "3.5kg", 1, "parseFloat"; callFunction; trace; push ".5", 1, "parseFloat"; callFunction; trace
           push "-1e2x", 1, "parseFloat"; callFunction; trace; push "x1", 1, "parseFloat"; callFunction; trace)",
        { "3.5", "0.5", "-100", "NaN" } },
    { "isNaN and isFinite", 7,
        R"(push "abc", 1, "isNaN"; callFunction; trace; push "12", 1, "isNaN"; callFunction; trace
           push Infinity, 1, "isFinite"; callFunction; trace)",
        { "true", "false", "false" } },
    { "escape and unescape", 7,
        R"(push "a b&c/é", 1, "escape"; callFunction; trace; push "a%20b+c%C3%A9", 1, "unescape"; callFunction; trace)",
        { "a%20b%26c%2F%C3%A9", "a b c\xC3\xA9" } },
    { "toInteger truncates", 5, R"(push -2.7; toInteger; trace; push "x"; toInteger; trace)", { "-2", "0" } },
};

// The table above is registered under the name Conversions. In the parseInt case, 16 is pushed
// before "ff", so it is popped second and becomes the radix, which gives 255. In the escape case,
// é is escaped as its two UTF-8 bytes, and unescape turns + into a space.
FLASH_AVM1_SCRIPT_SUITE(Conversions, cases);

}
}
