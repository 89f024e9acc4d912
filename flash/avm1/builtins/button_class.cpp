// Button: named buttons of the timeline. Their state ("enabled", "useHandCursor") lives on the
// display side as native members; properties (_x ...) are answered like a clip's.

#include "flash/avm1/builtins/builtins.h"

namespace flash::avm1 {

namespace {

Result<Value> button_call(Machine&, Value const&, std::span<Value const>)
{
    return Value();
}

Result<Value> get_depth(Machine& machine, Value const& self, std::span<Value const>)
{
    ClipHandle button = machine.clip_handle(self);
    return button ? Value(machine.host().depth(button)) : Value();
}

}

void install_button_class(Machine& machine)
{
    auto classes = install_class(machine, "Button", button_call, nullptr);
    machine.builtins().button_prototype = classes.prototype;
    machine.define(classes.prototype, "useHandCursor", true, property_flags::hidden);
    machine.define(classes.prototype, "enabled", true, property_flags::hidden);
    machine.define_method(classes.prototype, "getDepth", get_depth);
}

}
