// setInterval, setTimeout and their clearing, driven by the host's clock.

#include "flash/avm1/tests/script_cases.h"

namespace flash::avm1::testing {
namespace {

// setInterval(f, 100, "tick") runs as the interval, and the function traces its label with a
// counter and clears its own id when the counter reaches 3. Clocks 100, 200 and 300 fire it, while
// 50 and 150 are not yet due. At 400 and 500 nothing fires because the interval is cleared, which
// gives three traces.
TEST(Timers, IntervalsFireWhenDueUntilCleared)
{
    ScriptRunner runner(7);
    runner.run(R"(push "n", 0; setVariable
                  push "id"
                  push "tick", 100
                  function "" (label) { push "n", "n"; getVariable; increment; setVariable
                                        push "label"; getVariable; push "n"; getVariable; add2; trace
                                        push "n"; getVariable; push 3; equals2; not; if keep
                                        push "id"; getVariable; push 1, "clearInterval"; callFunction; pop
                                        keep: }
                  push 3, "setInterval"; callFunction; setVariable)");
    auto& host = runner.host();
    for (double now : { 50.0, 100.0, 150.0, 200.0, 300.0, 400.0, 500.0 }) {
        host.time = now;
        runner.interpreter().run_timers();
    }
    EXPECT_EQ(host.traces, (std::vector<std::string> { "tick1", "tick2", "tick3" }));
}

// A 20 ms timeout fires at 20 only; the later clocks 40 and 60 show that it does not repeat.
TEST(Timers, TimeoutsFireOnce)
{
    ScriptRunner runner(7);
    runner.run(R"(push 20; function "" () { push "once"; trace }; push 2, "setTimeout"; callFunction; pop)");
    for (double now : { 10.0, 20.0, 40.0, 60.0 }) {
        runner.host().time = now;
        runner.interpreter().run_timers();
    }
    EXPECT_EQ(runner.host().traces, (std::vector<std::string> { "once" }));
}

// The object form setInterval(o, "m", 10, "x", "y"): m runs with this set to o and gets the extra
// arguments, so it traces o.k + a + b.
TEST(Timers, AnObjectMethodWithArguments)
{
    ScriptRunner runner(7);
    runner.run(R"(push "o", "k", "K", 1; initObject; setVariable
                  push "o"; getVariable; push "m"
                  function "" (a, b) { push "this"; getVariable; push "k"; getMember; push "a"; getVariable; add2
                                       push "b"; getVariable; add2; trace }
                  setMember
                  push "y", "x", 10, "m", "o"; getVariable; push 5, "setInterval"; callFunction; storeRegister 1; pop)");
    runner.host().time = 10;
    runner.interpreter().run_timers();
    EXPECT_EQ(runner.host().traces, (std::vector<std::string> { "Kxy" }));
}

TEST(Timers, ClearTimeoutBeforeItFires)
{
    ScriptRunner runner(7);
    // The id that setTimeout returns stays on the stack and becomes clearTimeout's single
    // argument.
    runner.run(R"(push 20; function "" () { push "never"; trace }; push 2, "setTimeout"; callFunction
                  push 1, "clearTimeout"; callFunction; pop)");
    runner.host().time = 100;
    runner.interpreter().run_timers();
    EXPECT_TRUE(runner.host().traces.empty());
}

}
}
