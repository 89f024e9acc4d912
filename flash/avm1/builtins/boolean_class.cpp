// Boolean.

#include "flash/avm1/builtins/builtins.h"

namespace flash::avm1 {

namespace {

Value primitive_of(Value const& self)
{
    // Boolean objects are unwrapped to their stored primitive, and every other value passes
    // through unchanged.
    if (Object* object = self.as_object(); object && object->kind() == ObjectKind::Boolean)
        return static_cast<PrimitiveData*>(object->data())->value;
    return self;
}

Result<Value> boolean_call(Machine& machine, Value const&, std::span<Value const> arguments)
{
    // Boolean() with no argument is false.
    return Value(!arguments.empty() && machine.to_boolean(arguments[0]));
}

Result<Value> boolean_construct(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Value flag = TRY(boolean_call(machine, self, arguments));
    // new Boolean(x) wraps the converted flag in an object through to_object.
    return Value(TRY(machine.to_object(flag)));
}

Result<Value> boolean_to_string(Machine& machine, Value const& self, std::span<Value const>)
{
    Value value = primitive_of(self);
    // When called on a non-boolean, for example through call on a number, it answers that value's
    // string form.
    if (!value.is_boolean())
        return Value(TRY(machine.to_string(value)));
    return Value(value.as_bool() ? "true" : "false");
}

Result<Value> boolean_value_of(Machine& machine, Value const& self, std::span<Value const>)
{
    // Applies to_boolean to whatever primitive_of gives, so it works on any this.
    return Value(machine.to_boolean(primitive_of(self)));
}

}

void install_boolean_class(Machine& machine)
{
    Object* prototype = machine.new_object();
    machine.builtins().boolean_prototype = prototype;
    install_class(machine, "Boolean", boolean_call, boolean_construct, prototype);
    machine.define_method(prototype, "toString", boolean_to_string);
    machine.define_method(prototype, "valueOf", boolean_value_of);
}

}
