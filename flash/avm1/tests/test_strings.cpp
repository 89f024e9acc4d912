// Strings: methods by UTF-16 unit, multibyte text, and the SWF 4 string actions that count
// bytes of the code page before SWF 6.

#include "flash/avm1/tests/script_cases.h"

namespace flash::avm1::testing {
namespace {

// Builds one script line that calls a method on a string literal and traces the result. The
// arguments are listed last one first, because the count and the text are pushed after them:
// call("abcdef", "2, 1", 2, "substr") pushes 2, 1, 2, "abcdef", which is substr(1, 2) and traces
// "bc".
std::string call(std::string const& text, std::string const& arguments, int count, std::string const& method)
{
    // With no arguments, only the count and the text are pushed, as for toUpperCase with count 0.
    std::string pushed = arguments.empty() ? "push " : "push " + arguments + ", ";
    return pushed + std::to_string(count) + ", \"" + text + "\"; push \"" + method + "\"; callMethod; trace\n";
}

// Each case gives a name, the SWF version the script runs as, the script, and the traces it
// expects, in order. Arrays such as split's results trace as their elements joined by commas. In
// the SWF 5 stringExtract case, "汉字" counts four bytes before "a", so index 3 with count 2 picks
// the bytes of 字 alone; SWF 6 counts characters instead.
std::vector<ScriptCase> const cases = {
    { "length of multibyte text", 7, R"(push "汉字abc"; push "length"; getMember; trace)", { "5" } },
    { "charAt and charCodeAt", 7, call("汉字", "1", 1, "charAt") + call("汉字", "0", 1, "charCodeAt") + call("ab", "5", 1, "charAt")
            + call("ab", "5", 1, "charCodeAt"),
        { "字", "27721", "", "NaN" } },
    { "substr substring slice", 7,
        call("abcdef", "2, 1", 2, "substr") + call("abcdef", "-2", 1, "substr") + call("abcdef", "1, 4", 2, "substring")
            + call("abcdef", "4, 1", 2, "substring") + call("abcdef", "-1, 2", 2, "slice"),
        { "bc", "ef", "bcd", "bcd", "cde" } },
    { "indexOf lastIndexOf", 7, call("abcabc", "\"c\"", 1, "indexOf") + call("abcabc", "\"c\"", 1, "lastIndexOf")
            + call("abcabc", "2, \"a\"", 2, "indexOf") + call("abcabc", "\"x\"", 1, "indexOf"),
        { "2", "5", "3", "-1" } },
    { "split", 7, call("a,b,,c", "\",\"", 1, "split") + call("a,b,c", "2, \",\"", 2, "split") + call("abc", "\"\"", 1, "split"),
        { "a,b,,c", "a,b", "a,b,c" } },
    { "split with an empty separator in SWF 5", 5, call("abc", "\"\"", 1, "split"), { "abc" } },
    { "split with an empty separator in SWF 6", 6, call("abc", "\"\"", 1, "split"), { "a,b,c" } },
    { "case", 7, call("Hello Ä", "", 0, "toUpperCase") + call("Hello Ä", "", 0, "toLowerCase"), { "HELLO Ä", "hello ä" } },
    { "fromCharCode", 7, R"(push 23383, 27721, 2, "String"; getVariable; push "fromCharCode"; callMethod; trace)", { "汉字" } },
    { "concat", 7, call("a", "2, \"b\"", 2, "concat"), { "ab2" } },
    { "String objects", 7,
        R"(push "xy", 1, "String"; newObject; storeRegister 1; typeOf; trace; push r:1; push "length"; getMember; trace; push r:1; trace)",
        { "object", "2", "xy" } },
    { "SWF 4 actions count code page bytes in SWF 5", 5,
        R"(push "汉字"; stringLength; trace; push "汉字"; mbStringLength; trace
           push "汉字ab", 3, 2; stringExtract; trace; push "汉字ab", 2, 2; mbStringExtract; trace)",
        { "4", "2", "字", "字a" } },
    { "SWF 4 actions count characters from SWF 6", 6,
        R"(push "汉字"; stringLength; trace; push "汉字ab", 2, 2; stringExtract; trace)", { "2", "字a" } },
    { "character codes in SWF 5", 5,
        R"(push "A"; charToAscii; trace; push "汉"; mbCharToAscii; trace; push 47802; mbAsciiToChar; trace; push 66; asciiToChar; trace)",
        { "65", "47802", "汉", "B" } },
    { "character codes from SWF 6", 6,
        R"(push "汉"; mbCharToAscii; trace; push 27721; mbAsciiToChar; trace; push "汉"; charToAscii; trace)",
        { "27721", "汉", "27721" } },
    { "strings in SWF 5 files are in the code page", 5, R"(push "汉字"; trace)", { "汉字" } },
};

// Turns the case table into the Strings test suite through the header's macro.
FLASH_AVM1_SCRIPT_SUITE(Strings, cases);

}
}
