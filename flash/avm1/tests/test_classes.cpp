// Prototypes, constructors, the ActionScript 2 class pattern (Extends, super, ImplementsOp,
// CastOp, InstanceOf), addProperty, watch, ASSetPropFlags and enumeration order.

#include "flash/avm1/tests/script_cases.h"

namespace flash::avm1::testing {
namespace {

// class A { var n; function A(n) { this.n = n; } function hello() { return "A" + n; } }
// class B extends A { function B() { super(7); } function hello() { return "B" + super.hello(); } }
constexpr char const* classes = R"(
    push "_global"; getVariable; push "A"
    function2 "" 3 0x0001 (r2:n) { push r:1, "n", r:2; setMember }
    storeRegister 1; setMember
    push r:1; push "prototype"; getMember; push "hello"
    function2 "" 2 0x0001 () { push "A", r:1; push "n"; getMember; add2; return }
    setMember
    push "_global"; getVariable; push "B"
    function2 "" 2 0x0010 () { push 7, 1, r:1, undefined; callMethod; pop }
    storeRegister 1; setMember
    push "B"; getVariable; push "A"; getVariable; extends
    push "B"; getVariable; push "prototype"; getMember; push "hello"
    function2 "" 2 0x0010 () { push "B", 0, r:1, "hello"; callMethod; add2; return }
    setMember
)";

// Each case gives the behaviour's name, the version its script runs under, the script, and the
// traces it must produce. Some expectations are worked results. Writing o.shared creates an own
// member that hides the prototype's 1. The setter-less addProperty ignores the write of 9. The
// watch callback's return value, 2 × 10 = 20, is what gets stored. castOp yields null for an
// object that is not an A. After ASSetPropFlags with 7, a keeps 1 when 5 is written, delete
// reports false, and a no longer appears in enumeration.
std::vector<ScriptCase> const cases = {
    { "prototype chain", 7,
        R"(function "F" () { }
           push "F"; getVariable; push "prototype"; getMember; push "shared", 1; setMember
           push "o", 0, "F"; newObject; setVariable
           push "o"; getVariable; push "shared"; getMember; trace
           push "o"; getVariable; push "shared", 2; setMember
           push "o"; getVariable; push "shared"; getMember; trace
           push "F"; getVariable; push "prototype"; getMember; push "shared"; getMember; trace)",
        { "1", "2", "1" } },
    { "__proto__", 7,
        R"(push "base", "k", "v", 1; initObject; setVariable; push "o", 0; initObject; setVariable
           push "o"; getVariable; push "__proto__", "base"; getVariable; setMember
           push "o"; getVariable; push "k"; getMember; trace)",
        { "v" } },
    { "constructor of instances before 7", 6,
        R"(function "F" () { }; push "o", 0, "F"; newObject; setVariable
           push "o"; getVariable; push "constructor"; getMember; push "F"; getVariable; equals2; trace
           push "constructor", 1, "o"; getVariable; push "hasOwnProperty"; callMethod; trace)",
        { "true", "true" } },
    { "constructor of instances from 7", 7,
        R"(function "F" () { }; push "o", 0, "F"; newObject; setVariable
           push "o"; getVariable; push "constructor"; getMember; push "F"; getVariable; equals2; trace
           push "constructor", 1, "o"; getVariable; push "hasOwnProperty"; callMethod; trace)",
        { "true", "false" } },
    { "class with super", 7, std::string(classes) + R"(
        push 0, "B"; newObject; storeRegister 2; pop
        push 0, r:2, "hello"; callMethod; trace
        push r:2, "A"; getVariable; instanceOf; trace
        push r:2, "B"; getVariable; instanceOf; trace
        push "A"; getVariable; push 0, "Object"; newObject; castOp; trace
        push "A"; getVariable; push r:2; castOp; push "n"; getMember; trace)",
        { "BA7", "true", "true", "null", "7" } },
    { "interfaces", 7,
        R"(function "I" () { }; function "C" () { }
           push "I"; getVariable; push 1, "C"; getVariable; implementsOp
           push 0, "C"; newObject; push "I"; getVariable; instanceOf; trace)",
        { "true" } },
    { "addProperty", 7,
        R"(push "o", 0; initObject; setVariable
           push "o"; getVariable; push "stored", 1; setMember
           push null
           function "" () { push "get"; trace; push "this"; getVariable; push "stored"; getMember; return }
           push "p", 3, "o"; getVariable; push "addProperty"; callMethod; trace
           push "o"; getVariable; push "p"; getMember; trace
           push "o"; getVariable; push "p", 9; setMember
           push "o"; getVariable; push "p"; getMember; trace)",
        { "true", "get", "1", "get", "1" } },
    { "addProperty with a setter on the prototype", 7,
        R"(function "F" () { }
           function "" (v) { push "this"; getVariable; push "seen", "v"; getVariable; setMember }
           function "" () { push "this"; getVariable; push "seen"; getMember; return }
           push "p", 3, "F"; getVariable; push "prototype"; getMember; push "addProperty"; callMethod; pop
           push "o", 0, "F"; newObject; setVariable
           push "o"; getVariable; push "p", 42; setMember
           push "o"; getVariable; push "p"; getMember; trace)",
        { "42" } },
    { "watch", 7,
        R"(push "o", "x", 1, 1; initObject; setVariable
           push "data"
           function "" (name, was, now, data) { push "name"; getVariable; push ":"; add2; push "was"; getVariable; add2; push ">"; add2
             push "now"; getVariable; add2; push " "; add2; push "data"; getVariable; add2; trace
             push "now"; getVariable; push 10; multiply; return }
           push "x", 3, "o"; getVariable; push "watch"; callMethod; pop
           push "o"; getVariable; push "x", 2; setMember; push "o"; getVariable; push "x"; getMember; trace
           push "x", 1, "o"; getVariable; push "unwatch"; callMethod; pop
           push "o"; getVariable; push "x", 3; setMember; push "o"; getVariable; push "x"; getMember; trace)",
        { "x:1>2 data", "20", "3" } },
    { "for..in lists the newest first", 7,
        R"(push "o", 0; initObject; setVariable
           push "o"; getVariable; push "a", 1; setMember; push "o"; getVariable; push "b", 2; setMember
           push "o"; getVariable; push "c", 3; setMember
           push "o"; enumerate
           next: storeRegister 0; push null; equals2; if done; push r:0; trace; jump next
           done:)",
        { "c", "b", "a" } },
    { "ASSetPropFlags", 7,
        R"(push "o", 0; initObject; setVariable
           push "o"; getVariable; push "a", 1; setMember; push "o"; getVariable; push "b", 2; setMember
           push 0, 7, "a", "o"; getVariable; push 4, "ASSetPropFlags"; callFunction; pop
           push "o"; getVariable; push "a", 5; setMember; push "o"; getVariable; push "a"; getMember; trace
           push "o"; getVariable; push "a"; delete; trace
           push "o"; getVariable; enumerate2
           next: storeRegister 0; push null; equals2; if done; push r:0; trace; jump next
           done:)",
        { "1", "false", "b" } },
    { "Function call and apply", 7,
        R"(function "f" (a, b) { push "this"; getVariable; push "k"; getMember; push "a"; getVariable; add2; push "b"; getVariable; add2; return }
           push "o", "k", "K", 1; initObject; setVariable
           push 2, 1, "o"; getVariable; push 3, "f"; getVariable; push "call"; callMethod; trace
           push 2, 1, 2; initArray; push "o"; getVariable; push 2, "f"; getVariable; push "apply"; callMethod; trace)",
        { "K12", "K12" } },
    { "isPrototypeOf and hasOwnProperty", 7,
        R"(push "o", 0; initObject; setVariable
           push "o"; getVariable; push 1, "Object"; getVariable; push "prototype"; getMember; push "isPrototypeOf"; callMethod; trace
           push "toString", 1, "o"; getVariable; push "hasOwnProperty"; callMethod; trace)",
        { "true", "false" } },
    { "Error objects", 7,
        R"(push "boom", 1, "Error"; newObject; storeRegister 1; pop; push r:1; trace; push r:1; push "name"; getMember; trace)",
        { "boom", "Error" } },
};

// The table above is registered under the name Classes. The class case shows how B's hello builds
// its result: B's constructor passes 7 to A's constructor, so n is 7, and hello returns "B" + "A"
// + 7 = "BA7". The same instance passes instanceOf for both A and B. Version 6 and 7 cases are
// paired where the rules differ: constructor is an own member of a new instance under 6 but not
// under 7.
FLASH_AVM1_SCRIPT_SUITE(Classes, cases);

}
}
