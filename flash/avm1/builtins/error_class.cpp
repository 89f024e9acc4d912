// Error: a message for `throw`.

#include "flash/avm1/builtins/builtins.h"

namespace flash::avm1 {

namespace {

// Implements Error with a message member. The constructor stores message only when given a defined
// first argument; otherwise the prototype's default "Error" message shows through, and toString
// returns message.
Result<Value> error_call(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    // Leaving out the argument, or passing undefined, keeps the inherited message.
    if (Object* object = self.as_object(); object && !arguments.empty() && !arguments[0].is_undefined())
        TRY(machine.set_member(self, "message", arguments[0]));
    return Value();
}

Result<Value> error_to_string(Machine& machine, Value const& self, std::span<Value const>)
{
    return machine.get_member(self, "message");
}

}

void install_error_class(Machine& machine)
{
    auto classes = install_class(machine, "Error", error_call, nullptr);
    machine.builtins().error_prototype = classes.prototype;
    // name and message are hidden on the prototype and act as defaults that each instance may
    // shadow.
    machine.define(classes.prototype, "name", Value("Error"), property_flags::hidden);
    machine.define(classes.prototype, "message", Value("Error"), property_flags::hidden);
    machine.define_method(classes.prototype, "toString", error_to_string);
}

}
