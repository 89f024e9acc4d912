// Stage: size, scale mode and alignment of the player's window, and resize listeners.

#include "flash/avm1/builtins/builtins.h"

namespace flash::avm1 {

namespace {

// Reads the host's current stage size on every access, so the value follows window resizes without
// any stored state.
Result<Value> width(Machine& machine, Value const&, std::span<Value const>)
{
    return Value(machine.host().stage_size().x);
}

Result<Value> height(Machine& machine, Value const&, std::span<Value const>)
{
    return Value(machine.host().stage_size().y);
}

Result<Value> scale_mode(Machine& machine, Value const&, std::span<Value const>)
{
    return Value(machine.host().stage_scale_mode());
}

Result<Value> set_scale_mode(Machine& machine, Value const&, std::span<Value const> arguments)
{
    // The setter converts its argument to a string and hands it to the host as is; no mode names
    // are checked here.
    machine.host().set_stage_scale_mode(TRY(string_argument(machine, arguments, 0, "")));
    return Value();
}

Result<Value> align(Machine& machine, Value const&, std::span<Value const>)
{
    return Value(machine.host().stage_align());
}

Result<Value> set_align(Machine& machine, Value const&, std::span<Value const> arguments)
{
    machine.host().set_stage_align(TRY(string_argument(machine, arguments, 0, "")));
    return Value();
}

}

void install_stage(Machine& machine)
{
    // Stage is a single plain object, not a class, and it is hidden on the global object. It is
    // made a broadcaster last, after its members exist, and the result of that setup is ignored.
    Object* stage = machine.new_object();
    machine.builtins().stage = stage;
    machine.define(machine.builtins().global, "Stage", stage, property_flags::hidden);
    machine.define_accessor(stage, "width", width, nullptr);
    machine.define_accessor(stage, "height", height, nullptr);
    machine.define_accessor(stage, "scaleMode", scale_mode, set_scale_mode);
    machine.define_accessor(stage, "align", align, set_align);
    // showMenu is a stored member, not an accessor routed to the host.
    machine.define(stage, "showMenu", true, property_flags::hidden);
    (void)initialize_broadcaster(machine, stage);
}

}
