// The assembler's bytes, its errors, and the disassembler's round trip.

#include "flash/avm1/avm1.h"

#include <gtest/gtest.h>

#include <random>

namespace flash::avm1 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// On failure this records the error but returns empty bytes, so the test goes on and the
// comparison that follows also fails.
Bytes assembled(std::string_view source, int version = 7)
{
    auto result = assemble(source, version);
    EXPECT_FALSE(result.is_error()) << (result.is_error() ? result.error().message : "");
    return result.is_error() ? Bytes {} : result.release_value();
}

TEST(Assembler, WritesTheFileBytes)
{
    // The Push length is 0x19, or 25 bytes. The string takes 3, the integer 5, the double 9, the
    // boolean 2, null 1, undefined 1, the register 2 and the constant 2. The double's high half 00
    // 00 00 40 comes first and gives 0x4000000000000000, which is 2.0. The trailing 0x26 is Trace
    // and 0x00 is the End the assembler appends.
    EXPECT_EQ(assembled(R"(push "a", 1, 2.0, true, null, undefined, r:3, c:1; trace)"),
        (Bytes { 0x96, 0x19, 0x00, 0x00, 'a', 0x00, 0x07, 1, 0, 0, 0, 0x06, 0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0,
            0x05, 0x01, 0x02, 0x03, 0x04, 0x03, 0x08, 0x01, 0x26, 0x00 }));
}

// The builder calls and the text must give identical bytes. The "3 1" in the function2 line stands
// where begin_function2 takes 3 and preload_this, and "r2:x" matches { "x", 2 }.
TEST(Assembler, TextAndCppAgree)
{
    Assembler a(7);
    auto loop = a.label();
    a.constant_pool({ "i" }).bind(loop).push({ push::Constant { 0 } }).action(ActionCode::GetVariable);
    a.action(ActionCode::Trace).begin_function2("f", 3, function2_flags::preload_this, { { "x", 2 } });
    a.push({ push::Register { 2 } }).action(ActionCode::Return).end_function();
    a.begin_try(CatchTarget("e")).push({ "boom" }).action(ActionCode::Throw).begin_catch().end_try().jump(loop);
    auto bytes = a.finish();
    ASSERT_FALSE(bytes.is_error());
    EXPECT_EQ(bytes.value(), assembled(R"(constants "i"
        top: push c:0; getVariable; trace
        function2 "f" 3 1 (r2:x) { push r:2; return }
        try "e" { push "boom"; throw } catch { }
        jump top)"));
}

TEST(Assembler, EncodesStringsInTheCodePageBeforeSwf6)
{
    // Before version 6 the character becomes two code-page bytes, making the payload length 4;
    // from version 6 on it is three UTF-8 bytes, making the length 5.
    EXPECT_EQ(assembled(R"(push "汉")", 5), (Bytes { 0x96, 0x04, 0x00, 0x00, 0xBA, 0xBA, 0x00, 0x00 }));
    EXPECT_EQ(assembled(R"(push "汉")", 6), (Bytes { 0x96, 0x05, 0x00, 0x00, 0xE6, 0xB1, 0x89, 0x00, 0x00 }));
}

struct Refused {
    char const* source;
    int version;
};

class AssemblerErrors : public ::testing::TestWithParam<Refused> { };

TEST_P(AssemblerErrors, AreReported)
{
    auto result = assemble(GetParam().source, GetParam().version);
    EXPECT_TRUE(result.is_error());
}

// Among these are a try block at version 6, below Try's minimum version 7 in the table; a register
// number above one byte; and a label defined twice.
INSTANTIATE_TEST_SUITE_P(Table, AssemblerErrors,
    ::testing::Values(Refused { "jump nowhere", 7 }, Refused { "try { }", 6 }, Refused { "function \"f\" () {", 7 },
        Refused { "}", 7 }, Refused { "frobnicate", 7 }, Refused { "push", 7 }, Refused { "push \"open", 7 },
        Refused { "storeRegister 300", 7 }, Refused { "l: l:", 7 }));

// Scripts with every kind of action, for the round trip.
constexpr char const* round_trip_sources[] = {
    R"(constants "a", "b"; push c:0, c:1, 1, 2.5, -0.25, 1e300, 0.5f, NaN, -Infinity, true, null, undefined, r:1
       add2; less2; equals2; strictEquals; greater; typeOf; toNumber; toString; pushDuplicate; stackSwap
       getVariable; setVariable; getMember; setMember; defineLocal; defineLocal2; delete; delete2
       callFunction; callMethod; newObject; newMethod; initArray; initObject; enumerate; enumerate2
       instanceOf; extends; implementsOp; castOp; targetPath; bitAnd; bitOr; bitXor; bitLShift; bitRShift; bitURShift
       increment; decrement; modulo; storeRegister 3; throw; end; push "after end")",
    R"(top: nextFrame; previousFrame; play; stop; toggleQuality; stopSounds; gotoFrame 7; gotoLabel "x"
       getUrl "http://a/", "_blank"; waitForFrame 3, 1; setTarget "/mc"; push "f"; gotoFrame2 play 2; gotoFrame2 stop
       waitForFrame2 0; getUrl2 0xC1; call; setTarget2; getProperty; setProperty; cloneSprite; removeSprite
       startDrag; endDrag; trace; getTime; randomNumber; mbStringLength; charToAscii; asciiToChar; mbStringExtract
       mbCharToAscii; mbAsciiToChar; stringLength; stringExtract; stringAdd; stringEquals; stringLess; stringGreater
       if top; jump done; done:)",
    R"(function "outer" (a, b) {
         function2 "inner" 5 0x01FF (r1:x, y, r4:z) { with { push "w"; return } }
         try "e" { push 1; throw } catch { push "e"; getVariable; trace } finally { push "f"; trace }
         try r:2 { } finally { }
         loop: push 1; if loop
       }
       push "outer"; getVariable; trace)",
};

// The round trip holds only if the disassembly keeps every operand exactly, including constants,
// float forms, labels and nested function bodies.
TEST(Disassembler, RoundTripsScripts)
{
    for (int version : { 5, 6, 7, 8 }) {
        for (auto source : round_trip_sources) {
            Bytes bytes = assembled(source, version >= 7 ? version : 7);
            std::string text = disassemble(bytes, version >= 7 ? version : 7);
            EXPECT_EQ(assembled(text, version >= 7 ? version : 7), bytes) << text;
        }
    }
}

TEST(Disassembler, ReadsLikeTheSource)
{
    Bytes bytes = assembled(R"(function "f" (a) { push "a"; getVariable; trace }
        top: push 1; if top)");
    // The label is named by its byte offset. The function's DefineFunction takes 3 header bytes
    // plus an 8-byte payload, and its body takes 8 more, so `top` lands at 19. Body actions are
    // indented, and actions are printed by their enumerator names.
    EXPECT_EQ(disassemble(bytes, 7),
        "function \"f\" (a) {\n"
        "  push \"a\"\n"
        "  GetVariable\n"
        "  Trace\n"
        "}\n"
        "L19:\n"
        "push 1\n"
        "if L19\n");
}

// Whatever the bytes, the text assembles back to them (plus the End the assembler adds).
TEST(Disassembler, RoundTripsAnyBytes)
{
    // A fixed seed makes every run use the same 2000 inputs.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        Bytes bytes(random() % 48);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random() % 3 == 0 ? 0x96 + (random() % 10) : random());
        int version = 5 + static_cast<int>(random() % 4);
        std::string text = disassemble(bytes, version);
        auto again = assemble(text, version);
        ASSERT_FALSE(again.is_error()) << text << (again.is_error() ? again.error().message : "");
        auto const& result = again.value();
        // The reassembled bytes must start with the input and may add at most one byte, the End.
        ASSERT_GE(result.size(), bytes.size()) << text;
        ASSERT_LE(result.size(), bytes.size() + 1) << text;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), result.begin())) << text;
    }
}

TEST(Opcodes, TheTableAnswersByCodeAndName)
{
    auto add2 = action_info(static_cast<std::uint8_t>(0x47));
    ASSERT_TRUE(add2.has_value());
    EXPECT_EQ(add2->name, "Add2");
    EXPECT_EQ(add2->min_version, 5);
    EXPECT_FALSE(add2->has_payload);
    EXPECT_EQ(action_info("definefunction2")->code, ActionCode::DefineFunction2);
    EXPECT_TRUE(action_info(ActionCode::Try).has_payload);
    // 0x01 is not in the list, so the byte lookup returns nothing.
    EXPECT_FALSE(action_info(static_cast<std::uint8_t>(0x01)).has_value());
}

}
}
