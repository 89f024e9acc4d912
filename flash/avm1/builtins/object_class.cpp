// Object: the root class; addProperty, watch, hasOwnProperty, registerClass.

#include "flash/avm1/builtins/builtins.h"

namespace flash::avm1 {

namespace {

// An object argument is returned itself. Null or undefined produces a fresh plain object, and any
// other primitive is boxed through to_object.
Result<Value> object_construct(Machine& machine, Value const&, std::span<Value const> arguments)
{
    Value value = argument(arguments, 0);
    if (value.is_object())
        return value;
    if (value.is_nullish())
        return Value(machine.new_object());
    return Value(TRY(machine.to_object(value)));
}

// Calling Object as a function behaves exactly like constructing it.
Result<Value> object_call(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    return object_construct(machine, self, arguments);
}

// Returns false only when fewer than two arguments are given. A second argument that is not a
// function object still registers the name, with nullptr, and the result is true.
Result<Value> register_class(Machine& machine, Value const&, std::span<Value const> arguments)
{
    if (arguments.size() < 2)
        return Value(false);
    std::string name = TRY(machine.to_std_string(arguments[0]));
    Object* constructor = arguments[1].as_object();
    machine.register_class(name, constructor && constructor->is_function() ? constructor : nullptr);
    return Value(true);
}

// Installs a getter/setter pair on self. Nothing changes and false is returned when self is not an
// object, there are fewer than three arguments, the name is empty, the getter is not a function,
// or the setter is neither a function nor null.
Result<Value> add_property(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* object = self.as_object();
    if (!object || arguments.size() < 3)
        return Value(false);
    std::string name = TRY(machine.to_std_string(arguments[0]));
    Object* getter = arguments[1].as_object();
    Object* setter = arguments[2].as_object();
    if (name.empty() || !getter || !getter->is_function())
        return Value(false);
    if (setter && !setter->is_function())
        return Value(false);
    // A non-object setter is accepted only when it is exactly null, which gives a read-only
    // accessor. Undefined or a number is rejected here.
    if (!setter && !arguments[2].is_null())
        return Value(false);
    Name key = TRY(machine.name_of(Value(name)));
    Property* property = object->properties().find(key.key);
    // A missing property is added with flags 0 and then looked up again to get its slot. An
    // existing property keeps its flags.
    if (!property) {
        object->properties().add(key.key, key.atom, Value(), 0);
        property = object->properties().find(key.key);
    }
    // Clearing the stored value means a data property turned into an accessor loses its old value.
    property->value = Value();
    property->getter = getter;
    property->setter = setter;
    return Value(true);
}

Result<Value> has_own_property(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* object = self.as_object();
    if (!object || arguments.empty())
        return Value(false);
    Name key = TRY(machine.name_of(arguments[0]));
    return Value(machine.has_own_member(object, key));
}

Result<Value> is_property_enumerable(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* object = self.as_object();
    if (!object || arguments.empty())
        return Value(false);
    Name key = TRY(machine.name_of(arguments[0]));
    // Existing array members count as enumerable even without a property-table entry. The array's
    // length is excluded.
    if (object->array() && machine.has_own_member(object, key) && key.key != machine.names().length.key)
        return Value(true);
    // Otherwise the property must be in the object's own table, lack dont_enum, and be visible for
    // the machine's version. Inherited properties give false.
    Property* property = object->properties().find(key.key);
    return Value(property && !(property->flags & property_flags::dont_enum)
        && property_visible(property->flags, machine.version()));
}

// True when self appears on the argument's prototype chain. The walk starts at the argument's
// proto, so an object is not its own prototype. It stops after max_prototype_depth links, so a
// cyclic chain still ends.
Result<Value> is_prototype_of(Machine&, Value const& self, std::span<Value const> arguments)
{
    Object* prototype = self.as_object();
    Object* object = argument(arguments, 0).as_object();
    if (!prototype || !object)
        return Value(false);
    int depth = 0;
    for (Object* current = object->proto(); current && depth < max_prototype_depth; current = current->proto(), ++depth) {
        if (current == prototype)
            return Value(true);
    }
    return Value(false);
}

// Functions report "[type Function]". Everything else, including primitives passed as self,
// reports "[object Object]".
Result<Value> object_to_string(Machine&, Value const& self, std::span<Value const>)
{
    Object* object = self.as_object();
    if (object && object->is_function())
        return Value("[type Function]");
    return Value("[object Object]");
}

Result<Value> object_value_of(Machine&, Value const& self, std::span<Value const>)
{
    return self;
}

// Attaches a callback for a property name, with optional user data taken from the third argument.
// A second watch on the same key replaces the callback and user data in place, so each key has at
// most one entry.
Result<Value> watch(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* object = self.as_object();
    Object* callback = argument(arguments, 1).as_object();
    if (!object || !callback || !callback->is_function())
        return Value(false);
    // arguments[0] exists here because a function callback at index 1 implies at least two
    // arguments.
    Name key = TRY(machine.name_of(arguments[0]));
    auto& watches = object->ensure_watches();
    for (auto& existing : watches) {
        if (existing.key == key.key) {
            existing.callback = callback;
            existing.user_data = argument(arguments, 2);
            return Value(true);
        }
    }
    watches.push_back(Watch { key.key, callback, argument(arguments, 2) });
    return Value(true);
}

Result<Value> unwatch(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* object = self.as_object();
    // An object that never had a watch list returns false without one being created.
    if (!object || arguments.empty() || !object->watches())
        return Value(false);
    Name key = TRY(machine.name_of(arguments[0]));
    // True only when at least one entry for the key was removed.
    auto removed = std::erase_if(*object->watches(), [&](Watch const& watch) { return watch.key == key.key; });
    return Value(removed > 0);
}

}

void install_object_class(Machine& machine)
{
    // The prototype is read from builtins rather than created here, so it must already exist when
    // this runs.
    Object* prototype = machine.builtins().object_prototype;
    auto classes = install_class(machine, "Object", object_call, object_construct, prototype);
    machine.builtins().object_constructor = classes.constructor;
    machine.define_method(classes.constructor, "registerClass", register_class);
    machine.define_method(prototype, "addProperty", add_property);
    machine.define_method(prototype, "hasOwnProperty", has_own_property);
    machine.define_method(prototype, "isPropertyEnumerable", is_property_enumerable);
    machine.define_method(prototype, "isPrototypeOf", is_prototype_of);
    machine.define_method(prototype, "toString", object_to_string);
    machine.define_method(prototype, "toLocaleString", object_to_string);
    machine.define_method(prototype, "valueOf", object_value_of);
    machine.define_method(prototype, "watch", watch);
    machine.define_method(prototype, "unwatch", unwatch);
}

}
