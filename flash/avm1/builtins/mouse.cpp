// Mouse: pointer visibility and listeners.

#include "flash/avm1/builtins/builtins.h"

namespace flash::avm1 {

namespace {

// Gives the global Mouse object show and hide methods that set pointer visibility through the host
// and return 1. initialize_broadcaster turns Mouse into a broadcaster, and the object is kept in
// builtins for later use.
Result<Value> show(Machine& machine, Value const&, std::span<Value const>)
{
    machine.host().set_mouse_visible(true);
    return Value(1);
}

Result<Value> hide(Machine& machine, Value const&, std::span<Value const>)
{
    machine.host().set_mouse_visible(false);
    return Value(1);
}

}

void install_mouse(Machine& machine)
{
    Object* mouse = machine.new_object();
    // Kept in builtins so the interpreter can find Mouse even if the script replaces the global
    // name.
    machine.builtins().mouse = mouse;
    machine.define(machine.builtins().global, "Mouse", mouse, property_flags::hidden);
    machine.define_method(mouse, "show", show);
    machine.define_method(mouse, "hide", hide);
    (void)initialize_broadcaster(machine, mouse);
}

}
