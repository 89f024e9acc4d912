// Operators by version: Add vs Add2, the three equalities, comparisons, SWF 4 answers 1/0,
// arithmetic corner cases and bit operations.

#include "flash/avm1/tests/script_cases.h"

namespace flash::avm1::testing {
namespace {

// Each row gives a name, the SWF version it runs under, the source and its traces. Binary
// operators take the deeper operand first: push 1, 2; less asks whether 1 < 2. Add turns "1" into
// 1 and gives 3, while Add2 joins "1" and 2 into "12"; undefined + 1 is 1 under SWF 6 and NaN from
// SWF 7; SWF 4 reads "abc" as 0, so it equals 0. Shifts use the count modulo 32, so 1 << 33 is 2,
// and 4294967296 wraps to 0 as a 32-bit integer, so | 1 gives 1.
std::vector<ScriptCase> const cases = {
    { "Add is numeric", 5, R"(push "1", 2; add; trace)", { "3" } },
    { "Add2 concatenates with a string", 5, R"(push "1", 2; add2; trace)", { "12" } },
    { "Add2 adds numbers", 5, R"(push 1.5, 2; add2; trace)", { "3.5" } },
    { "Add2 of booleans", 7, R"(push true, true; add2; trace)", { "2" } },
    { "Add2 of undefined before 7", 6, R"(push undefined, 1; add2; trace)", { "1" } },
    { "Add2 of undefined", 7, R"(push undefined, 1; add2; trace)", { "NaN" } },
    { "SWF 4 comparisons answer numbers", 4, R"(push 1, 2; less; trace; push 2, 2; equals; trace; push 1; not; trace)",
        { "1", "1", "0" } },
    { "SWF 5 comparisons answer booleans", 5, R"(push 1, 2; less; trace; push 2, 2; equals; trace; push 1; not; trace)",
        { "true", "true", "false" } },
    { "Equals reads numbers in SWF 4", 4, R"(push "abc", 0; equals; trace)", { "1" } },
    { "Equals reads numbers in SWF 7", 7, R"(push "abc", 0; equals; trace)", { "false" } },
    { "Equals2 converts", 6, R"(push "1", 1; equals2; trace; push null, undefined; equals2; trace; push null, 0; equals2; trace)",
        { "true", "true", "false" } },
    { "Equals2 with booleans", 6, R"(push true, "1"; equals2; trace; push false, ""; equals2; trace)", { "true", "false" } },
    { "Equals2 compares objects by identity", 6,
        R"(push 0, "Object"; newObject; push 0, "Object"; newObject; equals2; trace
           push "o", 0, "Object"; newObject; setVariable; push "o"; getVariable; push "o"; getVariable; equals2; trace)",
        { "false", "true" } },
    { "StrictEquals", 6, R"(push "1", 1; strictEquals; trace; push 1, 1.0; strictEquals; trace; push NaN, NaN; strictEquals; trace)",
        { "false", "true", "false" } },
    { "Less2 with NaN is undefined", 6, R"(push 1, NaN; less2; trace; push "b", "a"; less2; trace)", { "undefined", "false" } },
    { "Less2 on strings compares text", 6, R"(push "B", "a"; less2; trace; push "10", "9"; less2; trace)", { "true", "true" } },
    { "Less2 on string and number compares numbers", 6, R"(push "10", 9; less2; trace)", { "false" } },
    { "Greater", 6, R"(push 3, 2; greater; trace; push 2, 3; greater; trace)", { "true", "false" } },
    { "StringGreater and StringLess", 6, R"(push "b", "a"; stringGreater; trace; push "b", "a"; stringLess; trace)",
        { "true", "false" } },
    { "StringEquals", 5, R"(push 1, "1"; stringEquals; trace)", { "true" } },
    { "StringAdd", 4, R"(push 1, 2; stringAdd; trace)", { "12" } },
    { "division by zero in SWF 4", 4, R"(push 1, 0; divide; trace)", { "#ERROR#" } },
    { "division by zero", 5, R"(push 1, 0; divide; trace; push -1, 0; divide; trace; push 0, 0; divide; trace)",
        { "Infinity", "-Infinity", "NaN" } },
    { "Modulo keeps the dividend's sign", 5, R"(push -5, 3; modulo; trace; push 5.5, 2; modulo; trace)", { "-2", "1.5" } },
    { "bit operations", 5,
        R"(push 5, 3; bitAnd; trace; push 5, 3; bitOr; trace; push 5, 3; bitXor; trace; push 1, 33; bitLShift; trace
           push -16, 2; bitRShift; trace; push -1, 28; bitURShift; trace; push 4294967296.0, 1; bitOr; trace)",
        { "1", "7", "6", "2", "-4", "15", "1" } },
    { "increment and decrement", 5, R"(push "5"; increment; trace; push undefined; decrement; trace)", { "6", "-1" } },
    { "And and Or", 5, R"(push 1, 0; and; trace; push 1, 0; or; trace)", { "false", "true" } },
    { "empty stack pops undefined", 7, R"(pop; pop; trace)", { "undefined" } },
    { "empty stack in arithmetic", 6, R"(add2; trace)", { "0" } },
    { "PushDuplicate and StackSwap", 5, R"(push 1, 2; stackSwap; trace; pushDuplicate; add2; trace)", { "1", "4" } },
    { "registers outside functions", 5, R"(push 7; storeRegister 1; pop; push r:1; trace; push r:9; trace)", { "7", "undefined" } },
    { "If and Jump", 5,
        R"(push 0; storeRegister 0; pop
           loop: push r:0; trace; push r:0; increment; storeRegister 0; pop
           push r:0, 3; less2; if loop
           jump done; push "skipped"; trace
           done: push "done"; trace)",
        { "0", "1", "2", "done" } },
};

// In the If and Jump row, r:0 traces 0, 1 and 2, and the loop leaves once r:0 < 3 turns false; the
// jump then skips the "skipped" trace. In the PushDuplicate row, stackSwap leaves 2 below 1, trace
// takes the 1, and the duplicate makes 2 + 2 = 4. Two pops on an empty stack followed by trace
// still print undefined.
FLASH_AVM1_SCRIPT_SUITE(Operators, cases);

}
}
