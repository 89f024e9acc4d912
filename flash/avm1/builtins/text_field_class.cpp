// TextField: text, formats and selection through the host; its text members ("text",
// "htmlText", "textColor", "autoSize" ...) are the host's native members.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Calling TextField as a function does nothing and returns undefined.
Result<Value> text_field_call(Machine&, Value const&, std::span<Value const>)
{
    return Value();
}

// Coerces an index for the host. NaN or infinite gives -1; other values clamp to [-1, 1e9] and
// then truncate, so -5 gives -1 and 3.7 gives 3.
int index_value(double value)
{
    return std::isfinite(value) ? static_cast<int>(std::clamp(value, -1.0, 1e9)) : -1;
}

Result<Value> get_depth(Machine& machine, Value const& self, std::span<Value const>)
{
    // clip_handle gives an empty handle when this is not a field, and the method then returns
    // undefined.
    ClipHandle field = machine.clip_handle(self);
    return field ? Value(machine.host().depth(field)) : Value();
}

Result<Value> remove_text_field(Machine& machine, Value const& self, std::span<Value const>)
{
    if (ClipHandle field = machine.clip_handle(self))
        machine.host().remove_clip(field);
    return Value();
}

// setTextFormat(format), setTextFormat(index, format), setTextFormat(begin, end, format).
Result<Value> set_text_format(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle field = machine.clip_handle(self);
    if (!field || arguments.empty())
        return Value();
    // The format is always the last argument, however many come before it. A non-object there
    // makes the call do nothing.
    Value format = arguments.back();
    if (!format.is_object())
        return Value();
    int begin = -1;
    int end = -1;
    if (arguments.size() >= 2) {
        begin = index_value(TRY(machine.to_number(arguments[0])));
        // With two arguments the range covers one unit, so (3, fmt) gives begin 3 and end 4. With
        // one argument, both stay -1.
        end = arguments.size() >= 3 ? index_value(TRY(machine.to_number(arguments[1]))) : begin + 1;
    }
    machine.host().set_text_format(field, TRY(read_text_format(machine, format)), begin, end);
    return Value();
}

Result<Value> get_text_format(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle field = machine.clip_handle(self);
    if (!field)
        return Value();
    // No arguments gives -1 for both ends. One non-negative index gives a one-unit range, and a
    // negative one leaves end at -1.
    int begin = arguments.empty() ? -1 : index_value(TRY(machine.to_number(arguments[0])));
    int end = arguments.size() >= 2 ? index_value(TRY(machine.to_number(arguments[1]))) : (begin >= 0 ? begin + 1 : -1);
    return Value(TRY(make_text_format(machine, machine.host().text_format(field, begin, end))));
}

Result<Value> set_new_text_format(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle field = machine.clip_handle(self);
    // A first argument that is not an object is ignored.
    if (field && argument(arguments, 0).is_object())
        machine.host().set_new_text_format(field, TRY(read_text_format(machine, arguments[0])));
    return Value();
}

Result<Value> get_new_text_format(Machine& machine, Value const& self, std::span<Value const>)
{
    ClipHandle field = machine.clip_handle(self);
    if (!field)
        return Value();
    return Value(TRY(make_text_format(machine, machine.host().new_text_format(field))));
}

Result<Value> replace_sel(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    // The argument is converted to a string only when this is a field.
    if (ClipHandle field = machine.clip_handle(self))
        machine.host().replace_selection(field, TRY(string_argument(machine, arguments, 0, "")));
    return Value();
}

Result<Value> replace_text(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle field = machine.clip_handle(self);
    // Fewer than three arguments do nothing, and none of them is converted.
    if (!field || arguments.size() < 3)
        return Value();
    int begin = index_value(TRY(machine.to_number(arguments[0])));
    int end = index_value(TRY(machine.to_number(arguments[1])));
    machine.host().replace_text(field, begin, end, TRY(machine.to_std_string(arguments[2])));
    return Value();
}

Result<Value> add_listener(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* object = self.as_object();
    if (!object)
        return Value(false);
    // While the field's listeners member is not an object, the field is first made a broadcaster.
    // addListener is then called through a member call on this with the same arguments. A
    // non-object this gives false.
    Value existing = TRY(machine.get_member(self, machine.names().listeners));
    if (!existing.is_object())
        TRY(initialize_broadcaster(machine, object));
    return machine.call_method(self, "addListener", arguments);
}

}

void install_text_field_class(Machine& machine)
{
    // Both the prototype and the constructor are kept in builtins for other code to reach.
    auto classes = install_class(machine, "TextField", text_field_call, nullptr);
    machine.builtins().text_field_prototype = classes.prototype;
    machine.builtins().text_field_constructor = classes.constructor;
    Object* prototype = classes.prototype;
    machine.define_method(prototype, "getDepth", get_depth);
    machine.define_method(prototype, "removeTextField", remove_text_field);
    machine.define_method(prototype, "setTextFormat", set_text_format);
    machine.define_method(prototype, "getTextFormat", get_text_format);
    machine.define_method(prototype, "setNewTextFormat", set_new_text_format);
    machine.define_method(prototype, "getNewTextFormat", get_new_text_format);
    machine.define_method(prototype, "replaceSel", replace_sel);
    machine.define_method(prototype, "replaceText", replace_text);
    machine.define_method(prototype, "addListener", add_listener);
}

}
