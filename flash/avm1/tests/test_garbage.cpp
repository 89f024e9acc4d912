// Garbage collection: unreachable objects go, everything reachable from the timeline, the
// scope chains, timers, listeners and values held by running code stays.

#include "flash/avm1/tests/script_cases.h"

namespace flash::avm1::testing {
namespace {

// for (i = 0; i < 200000; i++) { t = {v: i}; if (i % 1000 == 0) keep.push(t); }
constexpr char const* churn = R"(
    push "keep", 0; initArray; setVariable
    push 0; storeRegister 1; pop
    top: push r:1, 200000; less2; not; if done
    push "v", r:1, 1; initObject; storeRegister 2; pop
    push r:1, 1000; modulo; push 0; equals2; not; if skip
    push r:2, 1, "keep"; getVariable; push "push"; callMethod; pop
    skip: push r:1; increment; storeRegister 1; pop
    jump top
    done: push "keep"; getVariable; push "length"; getMember; trace
    push "keep"; getVariable; push 199; getMember; push "v"; getMember; trace)";

TEST(Garbage, CollectsWhileALoopRunsAndKeepsWhatIsReachable)
{
    ScriptRunner runner(7);
    EXPECT_EQ(runner.run(churn), (std::vector<std::string> { "200", "199000" }));
    runner.interpreter().collect_garbage();
    std::size_t after = runner.interpreter().heap_size();
    EXPECT_LT(after, 20000u);
    EXPECT_EQ(runner.run(R"(push "keep"; getVariable; push 5; getMember; push "v"; getMember; trace)").back(), "5000");
}

TEST(Garbage, ClosuresTimersAndListenersSurviveCollection)
{
    ScriptRunner runner(7);
    runner.run(R"(function "make" () { push "secret", "kept"; defineLocal; function "" () { push "secret"; getVariable; return }; return }
                  push "get", 0, "make"; callFunction; setVariable
                  push 10; function "" () { push "timer alive"; trace }; push 2, "setTimeout"; callFunction; pop
                  push "l", 0; initObject; setVariable
                  push "l"; getVariable; push "onMouseUp"; function "" () { push "listener alive"; trace }; setMember
                  push "l"; getVariable; push 1, "Mouse"; getVariable; push "addListener"; callMethod; pop
                  push "l", undefined; setVariable)");
    runner.interpreter().collect_garbage();
    runner.host().time = 20;
    runner.interpreter().run_timers();
    runner.interpreter().mouse_up();
    EXPECT_EQ(runner.run(R"(push 0, "get"; callFunction; trace)"),
        (std::vector<std::string> { "timer alive", "listener alive", "kept" }));
}

// The conversion of one operand runs a script that makes garbage while the other operand,
// a fresh object, is held only by the running Add2.
TEST(Garbage, ValuesHeldAcrossAConversionStayAlive)
{
    ScriptRunner runner(7);
    EXPECT_EQ(runner.run(R"(
        push "a", 0; initObject; setVariable
        push "a"; getVariable; push "valueOf"
        function2 "" 3 0 () { push 0; storeRegister 1; pop
          top: push r:1, 120000; less2; not; if done; push 0; initObject; pop; push r:1; increment; storeRegister 1; pop; jump top
          done: push 1; return }
        setMember
        push "a"; getVariable
        push 0; initObject; storeRegister 3; push "valueOf"; function "" () { push 2; return }; setMember; push r:3
        push undefined; storeRegister 3; pop
        add2; trace)"),
        (std::vector<std::string> { "3" }));
}

}
}
