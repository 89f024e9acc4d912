// AsBroadcaster: the listener pattern behind Key, Mouse, Stage, Selection and text fields.

#include "flash/avm1/builtins/builtins.h"

namespace flash::avm1 {

namespace {

Result<Object*> listeners_of(Machine& machine, Value const& self)
{
    // Reads the listener list through get_member, so an inherited _listeners array counts as well.
    Value list = TRY(machine.get_member(self, machine.names().listeners));
    if (Object* object = list.as_object(); object && object->array())
        return object;
    Object* created = machine.new_array();
    // A new list is stored only when this is an object; for other values it is returned but not
    // kept.
    if (Object* target = self.as_object())
        machine.define(target, machine.names().listeners, created, property_flags::dont_enum);
    return created;
}

Result<Value> add_listener(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* list = TRY(listeners_of(machine, self));
    auto& elements = list->array()->elements;
    Value listener = argument(arguments, 0);
    // Removing strictly equal entries before pushing keeps each listener once. Adding one again
    // moves it to the end of the broadcast order.
    std::erase_if(elements, [&](Value const& existing) { return machine.strict_equals(existing, listener); });
    elements.push_back(listener);
    // Always answers true.
    return Value(true);
}

Result<Value> remove_listener(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* list = TRY(listeners_of(machine, self));
    auto& elements = list->array()->elements;
    Value listener = argument(arguments, 0);
    auto removed = std::erase_if(elements, [&](Value const& existing) { return machine.strict_equals(existing, listener); });
    // Answers true when at least one entry was removed.
    return Value(removed > 0);
}

Result<Value> broadcast_message(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* target = self.as_object();
    if (!target || arguments.empty())
        return Value();
    // The first argument is turned into the message name, and the rest are passed on to the
    // listeners.
    std::string message = TRY(machine.to_std_string(arguments[0]));
    TRY(machine.broadcast(target, message, arguments.subspan(1)));
    return Value();
}

Result<Value> initialize(Machine& machine, Value const&, std::span<Value const> arguments)
{
    // A non-object argument is ignored.
    if (Object* target = argument(arguments, 0).as_object())
        TRY(initialize_broadcaster(machine, target));
    return Value();
}

}

Result<void> initialize_broadcaster(Machine& machine, Object* target)
{
    Object* broadcaster = machine.builtins().as_broadcaster;
    for (auto name : { "addListener", "removeListener", "broadcastMessage" }) {
        // Reads the methods' current values from AsBroadcaster, so script changes made to that
        // object are what get copied.
        Value method = TRY(machine.get_member(Value(broadcaster), name));
        machine.define(target, name, method, property_flags::dont_enum);
    }
    // Defines a new empty listener array on the target, hidden from enumeration like the methods.
    machine.define(target, machine.names().listeners, machine.new_array(), property_flags::dont_enum);
    return {};
}

void install_as_broadcaster(Machine& machine)
{
    // No call or construct function is given; the constructor object only carries the methods.
    auto classes = install_class(machine, "AsBroadcaster", nullptr, nullptr);
    Object* broadcaster = classes.constructor;
    machine.builtins().as_broadcaster = broadcaster;
    machine.define_method(broadcaster, "initialize", initialize);
    machine.define_method(broadcaster, "addListener", add_listener);
    machine.define_method(broadcaster, "removeListener", remove_listener);
    machine.define_method(broadcaster, "broadcastMessage", broadcast_message);
}

}
