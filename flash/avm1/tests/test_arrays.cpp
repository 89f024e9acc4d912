// Arrays: literals, element methods, sort with its flags, sortOn, length rules, enumeration.

#include "flash/avm1/tests/script_cases.h"

namespace flash::avm1::testing {
namespace {

// a = [values...] from a push list given last element first.
std::string array(std::string const& reversed_values, int count)
{
    // initArray pops a count and then that many values, with the first popped becoming element 0.
    // That is why the values are listed last element first. For example, array("3, 2, 1", 3)
    // pushes "a", 3, 2, 1, 3 and builds [1,2,3], and setVariable then finds "a" below the array.
    return "push \"a\", " + reversed_values + ", " + std::to_string(count) + "; initArray; setVariable\n";
}

// Pushes the arguments (also last first), their count, the array and the method name for
// callMethod. For example, call("-1, 1", 2, "slice") calls a.slice(1, -1), which gives "2,3,4" on
// [1,2,3,4,5].
std::string call(std::string const& arguments, int count, std::string const& method)
{
    // With no arguments, only the count 0 is pushed, so no stray comma appears.
    std::string pushed = arguments.empty() ? "push " : "push " + arguments + ", ";
    return pushed + std::to_string(count) + ", \"a\"; getVariable; push \"" + method + "\"; callMethod\n";
}

// trace prints the array converted to text, with its elements joined by commas.
std::string const trace_a = "push \"a\"; getVariable; trace\n";

// Each row gives a name, an SWF version, the assembly source and the expected trace lines. The
// sort rows pass option numbers: 1 for CASEINSENSITIVE, 4 for UNIQUESORT, 8 for
// RETURNINDEXEDARRAY, 16 for NUMERIC, and 18 for NUMERIC plus DESCENDING. For example, [b,c,a]
// sorted with 8 returns the positions in sorted order, "2,0,1", and leaves the array as it was.
// Holes print empty at version 6 and as undefined at version 7.
std::vector<ScriptCase> const cases = {
    { "literal and length", 7, array("3, 2, 1", 3) + trace_a + R"(push "a"; getVariable; push "length"; getMember; trace)",
        { "1,2,3", "3" } },
    { "push pop shift unshift", 7,
        array("2, 1", 2) + call("3", 1, "push") + "trace\n" + call("", 0, "pop") + "trace\n" + call("", 0, "shift")
            + "trace\n" + call("0", 1, "unshift") + "trace\n" + trace_a,
        { "3", "3", "1", "2", "0,2" } },
    { "join", 7, array("\"c\", \"b\", \"a\"", 3) + call("\"-\"", 1, "join") + "trace\n", { "a-b-c" } },
    { "join of holes before 7", 6, array("1", 1) + R"(push "a"; getVariable; push 3, 4; setMember)" + "\n" + trace_a,
        { "1,,,4" } },
    { "join of holes", 7, array("1", 1) + R"(push "a"; getVariable; push 3, 4; setMember)" + "\n" + trace_a,
        { "1,undefined,undefined,4" } },
    { "length truncates and extends", 7,
        array("3, 2, 1", 3) + R"(push "a"; getVariable; push "length", 1; setMember)" + "\n" + trace_a
            + R"(push "a"; getVariable; push "length", 3; setMember; push "a"; getVariable; push "length"; getMember; trace)",
        { "1", "3" } },
    { "slice", 7, array("5, 4, 3, 2, 1", 5) + call("-1, 1", 2, "slice") + "trace\n" + call("2", 1, "slice") + "trace\n",
        { "2,3,4", "3,4,5" } },
    { "splice", 7,
        array("5, 4, 3, 2, 1", 5) + call("\"y\", \"x\", 2, 1", 4, "splice") + "trace\n" + trace_a,
        { "2,3", "1,x,y,4,5" } },
    { "concat flattens one level", 7,
        array("2, 1", 2) + R"(push 5, 4, 2; initArray; push 3; push 2, "a"; getVariable; push "concat"; callMethod; trace)",
        { "1,2,3,4,5" } },
    { "reverse", 7, array("3, 2, 1", 3) + call("", 0, "reverse") + "trace\n", { "3,2,1" } },
    { "sort compares text by default", 7, array("1, 9, 10", 3) + call("", 0, "sort") + "pop\n" + trace_a, { "1,10,9" } },
    { "sort NUMERIC", 7, array("1, 9, 10", 3) + call("16", 1, "sort") + "pop\n" + trace_a, { "1,9,10" } },
    { "sort NUMERIC DESCENDING", 7, array("1, 9, 10", 3) + call("18", 1, "sort") + "pop\n" + trace_a, { "10,9,1" } },
    { "sort CASEINSENSITIVE", 7, array("\"C\", \"A\", \"b\"", 3) + call("1", 1, "sort") + "pop\n" + trace_a,
        { "A,b,C" } },
    { "sort by code unit puts capitals first", 7, array("\"C\", \"A\", \"b\"", 3) + call("", 0, "sort") + "pop\n" + trace_a,
        { "A,C,b" } },
    { "sort by code unit", 7, array("\"b\", \"A\", \"a\", \"B\"", 4) + call("", 0, "sort") + "pop\n" + trace_a,
        { "A,B,a,b" } },
    { "sort UNIQUESORT refuses duplicates", 7, array("1, 2, 1", 3) + call("4", 1, "sort") + "trace\n" + trace_a,
        { "0", "1,2,1" } },
    { "sort RETURNINDEXEDARRAY", 7, array("\"a\", \"c\", \"b\"", 3) + call("8", 1, "sort") + "trace\n" + trace_a,
        { "2,0,1", "b,c,a" } },
    { "sort with a compare function", 7,
        array("3, 1, 2", 3) + R"(function "" (x, y) { push "y"; getVariable; push "x"; getVariable; subtract; return })" + "\n"
            + "push 1, \"a\"; getVariable; push \"sort\"; callMethod; pop\n" + trace_a,
        { "3,2,1" } },
    { "sortOn", 7,
        R"(push "a", "n", 2, "k", "x", 2; initObject; push "n", 1, "k", "y", 2; initObject; push "n", 10, "k", "z", 2; initObject
           push 3; initArray; setVariable
           push "n", 1, "a"; getVariable; push "sortOn"; callMethod; pop
           push "a"; getVariable; push 0; getMember; push "k"; getMember; trace
           push 16, "n", 2, "a"; getVariable; push "sortOn"; callMethod; pop
           push "a"; getVariable; push 0; getMember; push "k"; getMember; trace
           push 2, "k", 2, "a"; getVariable; push "sortOn"; callMethod; pop
           push "a"; getVariable; push 0; getMember; push "k"; getMember; trace)",
        { "y", "y", "z" } },
    { "new Array with a length", 7,
        R"(push 3, 1, "Array"; newObject; push "length"; getMember; trace; push "3", 1, "Array"; newObject; trace)",
        { "3", "3" } },
    { "for..in over an array goes backwards", 7,
        array("\"z\", \"y\", \"x\"", 3) + R"(push "a"; enumerate
           next: storeRegister 0; push null; equals2; if done; push r:0; trace; jump next
           done:)",
        { "2", "1", "0" } },
    { "elements by string index", 7, array("\"b\", \"a\"", 2) + R"(push "a"; getVariable; push "1"; getMember; trace)", { "b" } },
};

// Makes one parameterised test per row, named by case_name, which checks the trace lines and that
// no script error was recorded.
FLASH_AVM1_SCRIPT_SUITE(Arrays, cases);

}
}
