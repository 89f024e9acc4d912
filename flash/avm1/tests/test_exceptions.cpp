// try/catch/finally and throw: a thrown value travels as a value; an uncaught one stops only
// its action list and is reported.

#include "flash/avm1/tests/script_cases.h"

namespace flash::avm1::testing {
namespace {

// Each row gives a name, the SWF version, assembler source and the trace lines expected in order.
// In "finally runs when a function returns", "finally" is traced before "r" because the finally
// block runs before the returned value reaches the caller's trace. In "rethrow through finally",
// the inner try has no catch, so "deep" passes on to the outer catch after the inner finally. A
// jump that leaves a try also runs its finally first.
std::vector<ScriptCase> const cases = {
    { "catch a thrown string", 7, R"(try "e" { push "boom"; throw; push "not here"; trace } catch { push "e"; getVariable; trace })",
        { "boom" } },
    { "catch into a register", 7, R"(try r:2 { push 42; throw } catch { push r:2; trace })", { "42" } },
    { "finally after normal completion", 7,
        R"(try "e" { push "body"; trace } catch { push "catch"; trace } finally { push "finally"; trace }; push "after"; trace)",
        { "body", "finally", "after" } },
    { "finally after a throw", 7,
        R"(try "e" { push "x"; throw } catch { push "catch"; trace } finally { push "finally"; trace }; push "after"; trace)",
        { "catch", "finally", "after" } },
    { "finally runs when a function returns", 7,
        R"(function "f" () { try { push "r"; return } finally { push "finally"; trace } }
           push 0, "f"; callFunction; trace)",
        { "finally", "r" } },
    { "a throw inside a function is caught by the caller", 7,
        R"(function "f" () { push "inner"; throw }
           try "e" { push 0, "f"; callFunction; pop } catch { push "caught "; push "e"; getVariable; add2; trace })",
        { "caught inner" } },
    { "rethrow through finally", 7,
        R"(try "o" { try { push "deep"; throw } finally { push "inner finally"; trace } } catch { push "o"; getVariable; trace })",
        { "inner finally", "deep" } },
    { "throw an Error", 7,
        R"(try "e" { push "bad", 1, "Error"; newObject; throw } catch { push "e"; getVariable; push "message"; getMember; trace })",
        { "bad" } },
    { "break out of a try through a jump", 7,
        R"(try { push "in"; trace; jump out; push "no"; trace } finally { push "finally"; trace }
           push "skipped"; trace
           out: push "out"; trace)",
        { "in", "finally", "out" } },
};

FLASH_AVM1_SCRIPT_SUITE(Exceptions, cases);

// An uncaught throw ends only the list it was thrown in. It is reported once as a Script error
// whose message carries the thrown value, and the same runner keeps working for the next list.
TEST(Exceptions, AnUncaughtThrowStopsOnlyItsList)
{
    ScriptRunner runner(7);
    auto traces = runner.run(R"(push "before"; trace; push "boom"; throw; push "after"; trace)");
    // "after" is missing because the throw ended the list before that trace ran.
    EXPECT_EQ(traces, (std::vector<std::string> { "before" }));
    ASSERT_EQ(runner.host().errors.size(), 1u);
    EXPECT_EQ(runner.host().errors[0].kind, ErrorKind::Script);
    EXPECT_EQ(runner.host().errors[0].message, "uncaught exception: boom");
    // The host's traces build up across runs and are never cleared, so only the newest line,
    // back(), shows that this second list ran.
    traces = runner.run(R"(push "next list"; trace)");
    EXPECT_EQ(traces.back(), "next list");
}

}
}
