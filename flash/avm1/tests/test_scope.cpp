// Variables, scope chains, closures, `this`, _global, with, paths and case rules.

#include "flash/avm1/tests/script_cases.h"

namespace flash::avm1::testing {
namespace {

// Each row gives a name, SWF version, source and expected traces. callFunction pops the name, then
// the argument count, then that many arguments, so push 3, 2, 1, 3, "f" calls f(1, 2, 3). Each
// counter call makes a fresh n, so c counts 1 and 2 while d starts again at 1. Inside f,
// setVariable of g makes a timeline g, so _global.g stays 1 while a plain g reads 2. Within with,
// x is written on o, making o.x 5, while y, absent from o, goes to the timeline. delete2 answers
// false once x is already gone.
std::vector<ScriptCase> const cases = {
    { "timeline variables", 7, R"(push "x", 5; setVariable; push "x"; getVariable; trace)", { "5" } },
    { "identifiers ignore case before 7", 6, R"(push "Foo", 1; setVariable; push "fOO"; getVariable; trace)", { "1" } },
    { "identifiers keep case from 7", 7, R"(push "Foo", 1; setVariable; push "fOO"; getVariable; trace)", { "undefined" } },
    { "locals stay in the function", 7,
        R"(function "f" () { push "a", 1; defineLocal; push "b", 2; setVariable }
           push 0, "f"; callFunction; pop
           push "a"; getVariable; trace; push "b"; getVariable; trace)",
        { "undefined", "2" } },
    { "parameters and arguments", 7,
        R"(function "f" (a, b) { push "a"; getVariable; trace; push "b"; getVariable; trace
                                 push "arguments"; getVariable; push "length"; getMember; trace
                                 push "arguments"; getVariable; push 2; getMember; trace }
           push 3, 2, 1, 3, "f"; callFunction; pop)",
        { "1", "2", "3", "3" } },
    { "closures keep their scope", 7,
        R"(function "counter" () {
             push "n", 0; defineLocal
             function "" () { push "n", "n"; getVariable; increment; setVariable; push "n"; getVariable; return }
             return }
           push "c", 0, "counter"; callFunction; setVariable
           push 0, "c"; callFunction; trace; push 0, "c"; callFunction; trace
           push "d", 0, "counter"; callFunction; setVariable; push 0, "d"; callFunction; trace)",
        { "1", "2", "1" } },
    { "recursion", 7,
        R"(function "fact" (n) {
             push "n"; getVariable; push 2; less2; not; if more; push 1; return
             more: push "n"; getVariable; push 1; subtract; push 1, "fact"; callFunction; push "n"; getVariable; multiply; return }
           push 10, 1, "fact"; callFunction; trace)",
        { "3628800" } },
    { "this in a plain call is the timeline", 7,
        R"(function "f" () { push "this"; getVariable; trace }; push 0, "f"; callFunction; pop)", { "_level0" } },
    { "this in a method call", 7,
        R"(push "o", "name", "o1", 1; initObject; setVariable
           push "o"; getVariable; push "f"; function "" () { push "this"; getVariable; push "name"; getMember; trace }; setMember
           push 0, "o"; getVariable; push "f"; callMethod; pop)",
        { "o1" } },
    { "_global is seen everywhere but not assigned through", 7,
        R"(push "_global"; getVariable; push "g", 1; setMember
           function "f" () { push "g"; getVariable; trace; push "g", 2; setVariable }
           push 0, "f"; callFunction; pop
           push "_global"; getVariable; push "g"; getMember; trace; push "g"; getVariable; trace)",
        { "1", "1", "2" } },
    { "with reads and writes the object first", 7,
        R"(push "o", "x", 1, 1; initObject; setVariable
           push "o"; getVariable
           with { push "x"; getVariable; trace; push "x", 5; setVariable; push "y", 6; setVariable }
           push "o"; getVariable; push "x"; getMember; trace; push "y"; getVariable; trace)",
        { "1", "5", "6" } },
    { "DefineFunction2 registers and preloads", 7,
        R"(function2 "f" 4 0x0101 (r3:a) { push r:1; trace; push r:2; push "n"; getMember; trace; push r:3; trace }
           push "_global"; getVariable; push "n", "global"; setMember
           push "x", 1, "f"; callFunction; pop)",
        { "_level0", "global", "x" } },
    { "DefineFunction2 suppresses arguments", 7,
        R"(function2 "f" 2 0x0008 () { push "arguments"; getVariable; typeOf; trace }
           push 0, "f"; callFunction; pop)",
        { "undefined" } },
    { "slash paths", 6,
        R"(push "/:v", 3; setVariable; push "/:v"; getVariable; trace; push "_root.v"; getVariable; trace
           push "_level0:v"; getVariable; trace)",
        { "3", "3", "3" } },
    { "delete a variable", 7,
        R"(push "x", 1; setVariable; push "x"; delete2; trace; push "x"; getVariable; trace; push "x"; delete2; trace)",
        { "true", "undefined", "false" } },
    { "eval of a path to an object member", 7,
        R"(push "o", "p", "q", 7, 1; initObject; push 1; initObject; setVariable; push "o.p.q"; getVariable; trace)", { "7" } },
    { "functions defined at the top level live on the timeline", 7,
        R"(function "f" () { push "f!"; trace }
           push "_root"; getVariable; push "f"; getMember; typeOf; trace)",
        { "function" } },
};

// The rows run as the Scope suite; the last one shows that a function defined at the top level is
// a member of _root.
FLASH_AVM1_SCRIPT_SUITE(Scope, cases);

}
}
