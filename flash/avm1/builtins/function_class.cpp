// Function: call and apply.

#include "flash/avm1/builtins/builtins.h"

#include <algorithm>

namespace flash::avm1 {

namespace {

// Installs Function on the shared function prototype. Both calling and constructing it give a new
// plain object and never compile code. call and apply forward to machine.call with an explicit
// this value.
Result<Value> function_construct(Machine& machine, Value const&, std::span<Value const>)
{
    return Value(machine.new_object());
}

Result<Value> function_call(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Value this_value = argument(arguments, 0);
    // Everything after the this value becomes the argument list; with zero or one argument, the
    // list is empty.
    auto rest = arguments.size() > 1 ? arguments.subspan(1) : std::span<Value const>();
    return machine.call(self, this_value, rest);
}

Result<Value> function_apply(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Value this_value = argument(arguments, 0);
    std::vector<Value> list;
    if (Object* array = argument(arguments, 1).as_object()) {
        // A real array has its elements copied directly. Any other object is read as an array-like
        // up to its length, capped at max_array_length, by fetching the members "0", "1" and so
        // on.
        if (auto* data = array->array()) {
            list = data->elements;
        } else {
            std::int64_t length = std::min<std::int64_t>(machine.array_length(array), max_array_length);
            for (std::int64_t i = 0; i < length; ++i)
                list.push_back(TRY(machine.get_member(Value(array), std::to_string(i))));
        }
    }
    // A second argument that is not an object, or that is missing, calls with no arguments.
    return machine.call(self, this_value, list);
}

}

void install_function_class(Machine& machine)
{
    Object* prototype = machine.builtins().function_prototype;
    install_class(machine, "Function", function_construct, function_construct, prototype);
    machine.define_method(prototype, "call", function_call);
    machine.define_method(prototype, "apply", function_apply);
}

}
