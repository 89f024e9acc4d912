// setInterval, clearInterval, setTimeout, clearTimeout: timers run by the host's clock.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// setInterval(function, ms, args...) or setInterval(object, "method", ms, args...).
Result<Value> add_timer(Machine& machine, std::span<Value const> arguments, bool repeat)
{
    Timer timer;
    timer.repeat = repeat;
    std::size_t next = 0;
    // When the first argument is not an object, the call returns undefined and adds no timer.
    Object* first = argument(arguments, 0).as_object();
    if (!first)
        return Value();
    // In the function form the interval is argument 1. In the object form argument 1, converted to
    // a string, names the method on argument 0, and the interval is argument 2.
    if (first->is_function()) {
        timer.function = arguments[0];
        next = 1;
    } else {
        if (arguments.size() < 2)
            return Value();
        timer.function = arguments[0];
        timer.method = Value(TRY(machine.to_string(arguments[1])));
        next = 2;
    }
    // With no interval argument, no timer is added.
    if (next >= arguments.size())
        return Value();
    double interval = TRY(machine.to_number(arguments[next]));
    // Non-finite, zero and negative intervals become 0, so setTimeout(f, -5) and setTimeout(f,
    // "x") both get 0.
    timer.interval_ms = std::isfinite(interval) && interval > 0 ? interval : 0;
    // The arguments after the interval are kept so they can be passed to the callback.
    timer.arguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next + 1), arguments.end());
    // Returns the timer id from the machine, which clearInterval and clearTimeout accept.
    return Value(machine.add_timer(std::move(timer)));
}

Result<Value> set_interval(Machine& machine, Value const&, std::span<Value const> arguments)
{
    return add_timer(machine, arguments, true);
}

Result<Value> set_timeout(Machine& machine, Value const&, std::span<Value const> arguments)
{
    return add_timer(machine, arguments, false);
}

Result<Value> clear_timer(Machine& machine, Value const&, std::span<Value const> arguments)
{
    // Ids outside 0 to below 2e9 are ignored, and so is NaN, which fails both comparisons. This
    // keeps the cast to int in range.
    double id = TRY(number_argument(machine, arguments, 0, 0));
    if (id >= 0 && id < 2e9)
        machine.remove_timer(static_cast<int>(id));
    return Value();
}

}

// clearInterval and clearTimeout share clear_timer, so either one removes a timer of either kind.
void install_timer_functions(Machine& machine)
{
    Object* global = machine.builtins().global;
    machine.define_method(global, "setInterval", set_interval);
    machine.define_method(global, "clearInterval", clear_timer);
    machine.define_method(global, "setTimeout", set_timeout);
    machine.define_method(global, "clearTimeout", clear_timer);
}

}
