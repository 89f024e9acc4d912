// Limits are ordinary errors: a script that runs too long or too deep is stopped and
// reported, the movie goes on; malformed bytecode never crashes.

#include "flash/avm1/tests/script_cases.h"

#include <random>

namespace flash::avm1::testing {
namespace {

TEST(Limits, AnEndlessLoopIsStoppedByTheTimeBudget)
{
    ScriptRunner runner(7);
    // The first limit bounds nested calls and the second is the time a script may run; 50
    // milliseconds keeps this endless jump short.
    runner.interpreter().set_limits({ 256, std::chrono::milliseconds(50) });
    runner.run("top: jump top");
    // Exactly one error is reported for the stopped script, and its kind is Limit rather than
    // Invalid.
    ASSERT_EQ(runner.host().errors.size(), 1u);
    EXPECT_EQ(runner.host().errors[0].kind, ErrorKind::Limit);
    // A fresh run on the same runner still traces, so stopping the loop left the interpreter
    // usable.
    EXPECT_EQ(runner.run(R"(push "still running"; trace)"), (std::vector<std::string> { "still running" }));
}

TEST(Limits, RecursionDepthIsBounded)
{
    ScriptRunner runner(7);
    runner.interpreter().set_limits({ 20, std::chrono::milliseconds(15000) });
    // f bumps n and then calls itself with no base case, so n counts the calls that got in before
    // the limit struck.
    runner.run(R"(push "n", 0; setVariable
                  function "f" () { push "n", "n"; getVariable; increment; setVariable; push 0, "f"; callFunction }
                  push 0, "f"; callFunction; pop)");
    ASSERT_EQ(runner.host().errors.size(), 1u);
    EXPECT_EQ(runner.host().errors[0].kind, ErrorKind::Limit);
    // With a limit of 20, n reads 20: calls one to twenty each added one, and the twenty-first
    // nested call is the one refused.
    EXPECT_EQ(runner.run(R"(push "n"; getVariable; trace)"), (std::vector<std::string> { "20" }));
}

TEST(Limits, TheDefaultRecursionLimitIs256)
{
    ScriptRunner runner(7);
    // No limits are set here, so the interpreter's defaults apply.
    runner.run(R"(push "n", 0; setVariable
                  function "f" () { push "n", "n"; getVariable; increment; setVariable; push 0, "f"; callFunction }
                  push 0, "f"; callFunction; pop; push "n"; getVariable; trace)");
    // The error ends the whole action list, so the trace at the end of the same script never runs
    // and n has to be read in a second run.
    EXPECT_EQ(runner.host().traces, (std::vector<std::string> { }));
    // n reads 256, the number of nested calls the default limit lets in.
    EXPECT_EQ(runner.run(R"(push "n"; getVariable; trace)"), (std::vector<std::string> { "256" }));
}

TEST(Limits, APrototypeLoopIsAnError)
{
    ScriptRunner runner(7);
    // a and b become each other's __proto__, so looking up a member neither has would walk the
    // loop without end; the interpreter reports a Limit error instead.
    runner.run(R"(push "a", 0; initObject; setVariable; push "b", 0; initObject; setVariable
                  push "a"; getVariable; push "__proto__", "b"; getVariable; setMember
                  push "b"; getVariable; push "__proto__", "a"; getVariable; setMember
                  push "a"; getVariable; push "missing"; getMember; trace)");
    ASSERT_EQ(runner.host().errors.size(), 1u);
    EXPECT_EQ(runner.host().errors[0].kind, ErrorKind::Limit);
}

TEST(Limits, StringsCannotGrowWithoutBound)
{
    ScriptRunner runner(7);
    // Each pass sets s to s + s, so 16 characters become 32, 64 and so on, passing a million after
    // 16 doublings; the string size bound stops the loop with one Limit error.
    runner.run(R"(push "s", "0123456789abcdef"; setVariable
                  top: push "s", "s"; getVariable; push "s"; getVariable; add2; setVariable; jump top)");
    ASSERT_EQ(runner.host().errors.size(), 1u);
    EXPECT_EQ(runner.host().errors[0].kind, ErrorKind::Limit);
}

TEST(Limits, ScriptMemoryIsBounded)
{
    ScriptRunner runner(7);
    // s grows to a megabyte; then distinct copies of it pile up in an array.
    runner.run(R"(push "s", "0123456789abcdef"; setVariable
                  grow: push "s", "s"; getVariable; push "s"; getVariable; add2; setVariable
                  push "s"; getVariable; push "length"; getMember; push 1000000; less2; if grow
                  push "a", 0; initArray; setVariable; push 0; storeRegister 1; pop
                  fill: push "s"; getVariable; push r:1; add2; push 1, "a"; getVariable; push "push"; callMethod; pop
                  push r:1; increment; storeRegister 1; pop; jump fill)");
    // The bound fires while the array fills, and the script stops there with a single Limit error.
    ASSERT_EQ(runner.host().errors.size(), 1u);
    EXPECT_EQ(runner.host().errors[0].kind, ErrorKind::Limit);
    // a was set before the error and stays readable. Adding r:1 makes each element a distinct
    // string of over a million characters, so fewer than 300 of them shows the bound cut the pile
    // short.
    EXPECT_EQ(runner.run(R"(push "a"; getVariable; push "length"; getMember; push 300; less2; trace)"),
        (std::vector<std::string> { "true" }));
}

TEST(Limits, WithBlocksNestOnlySoDeep)
{
    ScriptRunner runner(7);
    std::string source;
    // Twenty nested with blocks each take _root as scope object; the trace in the middle never
    // runs, so the nesting bound lies below 20.
    for (int i = 0; i < 20; ++i)
        source += "push \"_root\"; getVariable; with {\n";
    source += "push \"deep\"; trace\n";
    for (int i = 0; i < 20; ++i)
        source += "}\n";
    runner.run(source);
    EXPECT_TRUE(runner.host().traces.empty());
    ASSERT_EQ(runner.host().errors.size(), 1u);
    EXPECT_EQ(runner.host().errors[0].kind, ErrorKind::Limit);
}

// Each row gives a case name, its SWF version, its source and the traces expected; raw lines place
// bytes straight into the action list. In the constants row c:5 lies past the one-entry pool and
// pushes undefined, which trace prints first since it is on top, then "a". A frame number that is
// not a number waits for frame one, which is loaded, so nothing is skipped.
std::vector<ScriptCase> const malformed = {
    { "a jump past the end ends the list", 7, R"(push "a"; trace; raw 0x99 0x02 0x00 0x00 0x30; push "b"; trace)", { "a" } },
    { "a jump before the start ends the list", 7, R"(push "a"; trace; raw 0x99 0x02 0x00 0x00 0x80; push "b"; trace)", { "a" } },
    { "unknown actions are skipped", 7, R"(raw 0x77; raw 0xA0 0x01 0x00 0xFF; push "ok"; trace)", { "ok" } },
    { "constants out of range push undefined", 7, R"(constants "a"; push c:0, c:5; trace; trace)", { "undefined", "a" } },
    { "waiting for a frame that is no number waits for the first", 7,
      R"(push NaN; waitForFrame2 1; push "loaded"; trace; push "after"; trace)", { "loaded", "after" } },
};

FLASH_AVM1_SCRIPT_SUITE(Malformed, malformed);

TEST(Malformed, CutOffActionsStopTheListWithABytecodeError)
{
    ScriptRunner runner(7);
    // code only assembles the source, so the bytes can be changed before they run.
    auto ok = runner.code(R"(push "a"; trace)");
    // Dropping the final byte of the assembled list lets the appended bytes follow the trace
    // directly; they form the cut-off action.
    std::vector<std::uint8_t> bytes(ok.begin(), ok.end() - 1);
    bytes.insert(bytes.end(), { 0x96, 0x09, 0x00, 0x00, 0x61 });
    // run_init_actions answers false when the list ends on malformed bytecode, yet the trace
    // before the break has already run.
    ASSERT_FALSE(runner.interpreter().run_init_actions(runner.host().root(), bytes));
    EXPECT_EQ(runner.host().traces, (std::vector<std::string> { "a" }));
    ASSERT_EQ(runner.host().errors.size(), 1u);
    // The error kind is Invalid, kept apart from the Limit kind used for budgets.
    EXPECT_EQ(runner.host().errors[0].kind, ErrorKind::Invalid);
}

TEST(Malformed, BodiesRunningPastTheEndAreRefused)
{
    ScriptRunner runner(7);
    // These bytes hold an action whose body claims more bytes than the list has, and the run is
    // refused with false.
    std::vector<std::uint8_t> bytes { 0x9B, 0x05, 0x00, 0x66, 0x00, 0x00, 0x00, 0x40 };
    EXPECT_FALSE(runner.interpreter().run_init_actions(runner.host().root(), bytes));
}

TEST(Malformed, AnEmptyConstantPoolRunsAgainAsAnEmptyPool)
{
    ScriptRunner runner(7);
    // ConstantPool with no payload at all, then push "a"; trace.
    std::vector<std::uint8_t> const bytes { 0x88, 0x00, 0x00, 0x96, 0x03, 0x00, 0x00, 'a', 0x00, 0x26, 0x00 };
    // Running the same bytes twice checks that the empty pool left by the first run does not break
    // the second; both answer true and trace "a".
    EXPECT_TRUE(runner.interpreter().run_init_actions(runner.host().root(), bytes));
    EXPECT_TRUE(runner.interpreter().run_init_actions(runner.host().root(), bytes));
    EXPECT_EQ(runner.host().traces, (std::vector<std::string> { "a", "a" }));
}

// Random bytes and random mutations of a real script: errors are fine, crashes are not.
TEST(Malformed, RandomBytecodeNeverCrashes)
{
    // A fixed seed gives every run of the test the same inputs, so a crash can be repeated.
    std::mt19937 random(20240601);
    ScriptRunner runner(7);
    // Small limits keep 3000 rounds fast when a mutation creates a loop or deep recursion.
    runner.interpreter().set_limits({ 64, std::chrono::milliseconds(20) });
    // The script mixes constants, DefineFunction2, try and catch, enumeration, a register loop and
    // with, so mutations land in many kinds of actions.
    auto script = runner.code(R"(
        constants "a", "b", "f"
        function2 "f" 3 0x0015 (r2:x) { push r:2, 1; add2; return }
        push c:0, 5, 1, c:2; callFunction; setVariable
        try "e" { push c:0; getVariable; throw } catch { push "e"; getVariable; trace }
        push c:1, 3, 2, 1, 3; initArray; setVariable; push c:1; getVariable; enumerate2
        L: storeRegister 0; push null; equals2; if D; jump L
        D: push "_root"; getVariable; with { push c:0; getVariable; trace })");
    // Every input is kept until the test ends and is run from its slot in keep, so its bytes stay
    // alive during later rounds when queued events and timers run.
    std::vector<std::vector<std::uint8_t>> keep;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes;
        // Odd rounds change three random bytes of the real script; even rounds use 0 to 63 fully
        // random bytes, so an empty list is among the inputs.
        if (round % 2) {
            bytes.assign(script.begin(), script.end());
            for (int k = 0; k < 3; ++k)
                bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        } else {
            bytes.resize(random() % 64);
            for (auto& byte : bytes)
                byte = static_cast<std::uint8_t>(random());
        }
        keep.push_back(bytes);
        (void)runner.interpreter().run_init_actions(runner.host().root(), keep.back());
        // Queued events and timers run after each input, so anything a broken script scheduled
        // also executes.
        runner.interpreter().run_queue();
        runner.interpreter().run_timers();
    }
    // Garbage is collected once after all rounds, then the limits are reset to a
    // default-constructed set before the closing check that the interpreter still traces.
    runner.interpreter().collect_garbage();
    runner.host().traces.clear();
    runner.interpreter().set_limits({});
    EXPECT_EQ(runner.run(R"(push "alive"; trace)"), (std::vector<std::string> { "alive" }));
}

}
}
