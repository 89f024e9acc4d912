// AVM1 speed: a tight loop of arithmetic and property access (timeline variables, and
// registers in a DefineFunction2 body), and a script that mostly calls methods.
// The counter "actions" is the rate of executed actions per second.

#include "flash/avm1/avm1.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

namespace {

using namespace flash::avm1;

// A host with one level and nothing else.
class BenchHost : public NullHost {
public:
    ClipHandle level(int number) override { return number == 0 ? root : ClipHandle {}; }
    ClipHandle root_of(ClipHandle) override { return root; }
    int level_number(ClipHandle clip) override { return clip == root ? 0 : -1; }
    bool exists(ClipHandle clip) override { return clip == root; }
    DisplayKind kind(ClipHandle clip) override { return clip == root ? DisplayKind::MovieClip : DisplayKind::Other; }
    void trace(std::string_view line) override { last_trace = line; }
    void script_stopped(flash::Error const& error) override
    {
        std::cerr << "script stopped: " << error.message << '\n';
        std::abort();
    }

    ClipHandle root { 1 };
    std::string last_trace;
};

// var o = {x: 0}; for (var i = 0; i < 1000000; i++) o.x = o.x + i * 2;
constexpr char const* timeline_loop = R"(
    constants "o", "x", "i"
    push c:0, c:1, 0, 1; initObject; defineLocal
    push c:2, 0; defineLocal
    test: push c:2; getVariable; push 1000000; less2; not; if done
    push c:0; getVariable; push c:1; push c:0; getVariable; push c:1; getMember
    push c:2; getVariable; push 2; multiply; add2; setMember
    push c:2, c:2; getVariable; increment; setVariable
    jump test
    done: push c:0; getVariable; push c:1; getMember; trace)";

// The same loop in a function, where the compiler keeps o and i in registers.
constexpr char const* register_loop = R"(
    constants "x", "run"
    function2 "" 3 0x002A () {
      push c:0, 0, 1; initObject; storeRegister 1; pop
      push 0; storeRegister 2; pop
      test: push r:2, 1000000; less2; not; if done
      push r:1, c:0, r:1, c:0; getMember; push r:2, 2; multiply; add2; setMember
      push r:2; increment; storeRegister 2; pop
      jump test
      done: push r:1, c:0; getMember; trace }
    storeRegister 1; pop
    push 0, r:1, undefined; callMethod; pop)";

// class Counter { var sum = 0; function add(v) { sum += v; } } and 200000 calls of add.
constexpr char const* method_calls = R"(
    constants "Counter", "prototype", "sum", "add", "c"
    push c:0; function2 "" 2 0x0001 () { push r:1, c:2, 0; setMember }; setVariable
    push c:0; getVariable; push c:1; getMember; push c:3
    function2 "" 3 0x0001 (r2:v) { push r:1, c:2, r:1, c:2; getMember; push r:2; add2; setMember }
    setMember
    push c:4, 0, c:0; newObject; setVariable
    function2 "" 3 0x002A () {
      push 0; storeRegister 1; pop
      push c:4; getVariable; storeRegister 2; pop
      test: push r:1, 200000; less2; not; if done
      push r:1, 1, r:2, c:3; callMethod; pop
      push r:1; increment; storeRegister 1; pop
      jump test
      done: push r:2, c:2; getMember; trace }
    storeRegister 1; pop
    push 0, r:1, undefined; callMethod; pop)";

void run_script(benchmark::State& state, char const* source, char const* expected)
{
    auto bytes = assemble(source, 7);
    if (bytes.is_error()) {
        state.SkipWithError(bytes.error().message.c_str());
        return;
    }
    BenchHost host;
    Interpreter interpreter(host, 7);
    std::uint64_t actions = 0;
    for (auto _ : state) {
        std::uint64_t before = interpreter.action_count();
        (void)interpreter.run_init_actions(host.root, bytes.value());
        actions += interpreter.action_count() - before;
        interpreter.end_frame();
    }
    if (host.last_trace != expected)
        state.SkipWithError(("unexpected result " + host.last_trace).c_str());
    state.counters["actions"] = benchmark::Counter(static_cast<double>(actions), benchmark::Counter::kIsRate);
}

void TimelineLoop(benchmark::State& state)
{
    run_script(state, timeline_loop, "999999000000");
}

void RegisterLoop(benchmark::State& state)
{
    run_script(state, register_loop, "999999000000");
}

void MethodCalls(benchmark::State& state)
{
    run_script(state, method_calls, "19999900000");
}

}

BENCHMARK(TimelineLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(RegisterLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(MethodCalls)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
