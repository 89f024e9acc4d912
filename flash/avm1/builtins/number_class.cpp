// Number: constants, toString with a radix.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>
#include <limits>

namespace flash::avm1 {

namespace {

// Unwraps a boxed primitive. When self is an object of the requested kind, its stored
// PrimitiveData value is returned. Any other value, including a non-object or an object of a
// different kind, comes back unchanged.
Value primitive_of(Value const& self, ObjectKind kind)
{
    if (Object* object = self.as_object(); object && object->kind() == kind)
        return static_cast<PrimitiveData*>(object->data())->value;
    return self;
}

// With no arguments Number() yields 0 rather than NaN. Otherwise only the first argument is
// converted, and any extra arguments are ignored.
Result<Value> number_call(Machine& machine, Value const&, std::span<Value const> arguments)
{
    if (arguments.empty())
        return Value(0.0);
    return Value(TRY(machine.to_number(arguments[0])));
}

// Reuses the call path for the conversion, then boxes the resulting number through to_object.
Result<Value> number_construct(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Value number = TRY(number_call(machine, self, arguments));
    return Value(TRY(machine.to_object(number)));
}

Result<Value> number_to_string(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Value value = primitive_of(self, ObjectKind::Number);
    // When self is neither a number nor a Number wrapper, the generic string conversion is used
    // and the radix argument is ignored.
    if (!value.is_number())
        return Value(TRY(machine.to_string(value)));
    double radix = TRY(number_argument(machine, arguments, 0, 10));
    // A NaN or infinite radix becomes 10. A finite radix is truncated toward zero, so 16.9 becomes
    // base 16.
    int base = std::isfinite(radix) ? static_cast<int>(radix) : 10;
    return Value(number_to_string_radix(value.as_number(), base));
}

Result<Value> number_value_of(Machine& machine, Value const& self, std::span<Value const>)
{
    Value value = primitive_of(self, ObjectKind::Number);
    return Value(TRY(machine.to_number(value)));
}

}

void install_number_class(Machine& machine)
{
    Object* prototype = machine.new_object();
    machine.builtins().number_prototype = prototype;
    auto classes = install_class(machine, "Number", number_call, number_construct, prototype);
    // Every numeric constant below is hidden from enumeration and cannot be overwritten.
    std::uint16_t constant = property_flags::hidden | property_flags::read_only;
    machine.define(classes.constructor, "MAX_VALUE", std::numeric_limits<double>::max(), constant);
    // This is the smallest positive subnormal double, not the smallest normal one.
    machine.define(classes.constructor, "MIN_VALUE", std::numeric_limits<double>::denorm_min(), constant);
    machine.define(classes.constructor, "NaN", std::numeric_limits<double>::quiet_NaN(), constant);
    machine.define(classes.constructor, "NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity(), constant);
    machine.define(classes.constructor, "POSITIVE_INFINITY", std::numeric_limits<double>::infinity(), constant);
    machine.define_method(prototype, "toString", number_to_string);
    machine.define_method(prototype, "valueOf", number_value_of);
}

}
