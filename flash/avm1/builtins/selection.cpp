// Selection: keyboard focus and the selection in the focused text field.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Returns the focused clip as a dot-path string, or null when the host reports no focus.
Result<Value> get_focus(Machine& machine, Value const&, std::span<Value const>)
{
    ClipHandle focus = machine.host().focus();
    if (!focus)
        return Value::null();
    return Value(machine.dot_path(focus));
}

Result<Value> set_focus(Machine& machine, Value const&, std::span<Value const> arguments)
{
    // The argument is resolved to a clip first, and the result is whatever the host's set_focus
    // returns.
    ClipHandle target = TRY(clip_argument(machine, argument(arguments, 0)));
    return Value(machine.host().set_focus(target));
}

// The three index getters report the host's current selection unchanged.
Result<Value> begin_index(Machine& machine, Value const&, std::span<Value const>)
{
    return Value(machine.host().selection().begin);
}

Result<Value> end_index(Machine& machine, Value const&, std::span<Value const>)
{
    return Value(machine.host().selection().end);
}

Result<Value> caret_index(Machine& machine, Value const&, std::span<Value const>)
{
    return Value(machine.host().selection().caret);
}

Result<Value> set_selection(Machine& machine, Value const&, std::span<Value const> arguments)
{
    double begin = TRY(number_argument(machine, arguments, 0, 0));
    // The end defaults to the begin index, giving a collapsed caret.
    double end = TRY(number_argument(machine, arguments, 1, begin));
    // Each index is clamped to [0, 1e9] before the int conversion, so static_cast never sees an
    // out-of-range value. NaN and both infinities become 0. For example, setSelection(-3, 2.7)
    // selects 0 to 2.
    auto clamp = [](double value) { return std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0, 1e9)) : 0; };
    machine.host().set_selection(clamp(begin), clamp(end));
    return Value();
}

}

void install_selection(Machine& machine)
{
    // Selection is a single global object rather than a class, and it also acts as a broadcaster.
    Object* selection = machine.new_object();
    machine.builtins().selection = selection;
    machine.define(machine.builtins().global, "Selection", selection, property_flags::hidden);
    machine.define_method(selection, "getFocus", get_focus);
    machine.define_method(selection, "setFocus", set_focus);
    machine.define_method(selection, "getBeginIndex", begin_index);
    machine.define_method(selection, "getEndIndex", end_index);
    machine.define_method(selection, "getCaretIndex", caret_index);
    machine.define_method(selection, "setSelection", set_selection);
    (void)initialize_broadcaster(machine, selection);
}

}
