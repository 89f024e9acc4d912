// Property access: own properties, prototype chains, getters and setters, watches, array
// elements, wrapped strings, `super`, and enumeration order.

#include "flash/avm1/machine.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace flash::avm1 {

namespace {

// Counts UTF-16 code units. For ASCII text each byte is one unit, so the byte count is used and no
// conversion is done. Otherwise the text is converted and the units counted; for example "é" is 2
// UTF-8 bytes but 1 unit.
std::size_t utf16_length(std::string const& text, bool ascii)
{
    if (ascii)
        return text.size();
    return utf8_to_utf16(text).size();
}

}

// For a real array this is the element count. For other objects it reads only their own stored
// "length" and does not go up the prototype chain. A missing, non-number or non-finite value gives
// 0, and others are clamped to [0, max_array_length] and truncated by the cast, so 3.7 gives 3 and
// -5 gives 0.
std::int64_t Machine::array_length(Object* object)
{
    if (auto* array = object->array())
        return static_cast<std::int64_t>(array->elements.size());
    Property* length = object->properties().find(m_names.length.key);
    if (!length || !length->value.is_number() || !std::isfinite(length->value.as_number()))
        return 0;
    return static_cast<std::int64_t>(std::clamp(length->value.as_number(), 0.0, static_cast<double>(max_array_length)));
}

// Looks only at this object, not its prototypes. Kind-specific members (array slots and length,
// string length, display members, super) are checked before the property table. An empty optional
// means absent, which is distinct from a present undefined value.
Result<std::optional<Value>> Machine::find_own(Object* object, Name name, Value const& this_value)
{
    switch (object->kind()) {
    case ObjectKind::Array: {
        auto& elements = object->array()->elements;
        // A negative index means the atom is not an array index, so the name falls through to the
        // length check and the property table.
        std::int64_t index = m_atoms.array_index(name.atom);
        if (index >= 0 && static_cast<std::size_t>(index) < elements.size())
            return std::optional<Value>(elements[index]);
        // Array length is computed from the element vector and never stored, so it always matches
        // the elements.
        if (name.key == m_names.length.key)
            return std::optional<Value>(Value(static_cast<double>(elements.size())));
        break;
    }
    case ObjectKind::String:
        if (name.key == m_names.length.key) {
            auto const& value = static_cast<PrimitiveData*>(object->data())->value;
            if (value.is_string())
                return std::optional<Value>(Value(static_cast<double>(utf16_length(value.as_string(), value.string_data()->is_ascii()))));
        }
        break;
    case ObjectKind::DisplayObject:
        // Display objects are answered entirely by find_display_member; their property table is
        // not consulted here.
        return find_display_member(object, *object->display_object(), name);
    case ObjectKind::Super: {
        auto* data = static_cast<SuperData*>(object->data());
        // A super object searches from its base's prototype, with self kept as `this`. Without a
        // base or a prototype nothing is found.
        Object* start = data->base ? data->base->proto() : nullptr;
        if (!start)
            return std::optional<Value>();
        return find_member(start, name, data->self);
    }
    default:
        break;
    }
    Property* property = object->properties().find(name.key);
    // A property hidden for the current version is treated as absent, so lookup goes on to the
    // prototype.
    if (!property || !property_visible(property->flags, m_version))
        return std::optional<Value>();
    if (property->getter) {
        Object* getter = property->getter;
        // The getter runs with the original receiver, so an inherited getter sees the instance and
        // not the prototype that holds it. Getter errors propagate through TRY.
        return std::optional<Value>(TRY(call(Value(getter), this_value, {})));
    }
    return std::optional<Value>(property->value);
}

// Walks object, then proto, then its proto, and returns the first find_own hit. When holder is
// given, it receives the object that answered. A null object yields not found.
Result<std::optional<Value>> Machine::find_member(Object* object, Name name, Value const& this_value, Object** holder)
{
    if (!object)
        return std::optional<Value>();
    // "__proto__" with no stored own property reads the prototype link itself, giving undefined
    // when there is none. A stored own "__proto__" falls through to normal lookup.
    if (name.key == m_names.proto.key && object->kind() != ObjectKind::Super) {
        Property* own = object->properties().find(name.key);
        if (!own)
            return std::optional<Value>(object->proto() ? Value(object->proto()) : Value());
    }
    int depth = 0;
    for (Object* current = object; current; current = current->proto()) {
        // Bounds the walk so a cyclic or very deep chain ends with an error instead of looping
        // forever.
        if (++depth > max_prototype_depth)
            return limit_error("a prototype chain is too long");
        auto found = TRY(find_own(current, name, this_value));
        if (found) {
            if (holder)
                *holder = current;
            return found;
        }
        // A super object already searched its base's whole chain through find_own, so the walk
        // stops here.
        if (current->kind() == ObjectKind::Super)
            break;
    }
    return std::optional<Value>();
}

// Primitives are looked up on the matching built-in prototype with the primitive itself as `this`.
// A string's length is computed directly. Any other value type, and any miss, reads as undefined.
Result<Value> Machine::get_member(Value const& object, Name name)
{
    switch (object.type()) {
    case ValueType::Object: {
        auto found = TRY(find_member(object.as_object(), name, object));
        return found ? *found : Value();
    }
    case ValueType::String: {
        if (name.key == m_names.length.key)
            return Value(static_cast<double>(utf16_length(object.as_string(), object.string_data()->is_ascii())));
        auto found = TRY(find_member(m_builtins.string_prototype, name, object));
        return found ? *found : Value();
    }
    case ValueType::Number: {
        auto found = TRY(find_member(m_builtins.number_prototype, name, object));
        return found ? *found : Value();
    }
    case ValueType::Boolean: {
        auto found = TRY(find_member(m_builtins.boolean_prototype, name, object));
        return found ? *found : Value();
    }
    default:
        return Value();
    }
}

// Goes through find_member, so any getter it meets is called and its errors propagate.
Result<bool> Machine::has_member(Object* object, Name name)
{
    auto found = TRY(find_member(object, name, Value(object)));
    return found.has_value();
}

// Answers presence without calling getters. Only arrays and wrapped strings get virtual members
// here; every other kind, display objects included, is checked against its property table alone.
bool Machine::has_own_member(Object* object, Name name)
{
    switch (object->kind()) {
    case ObjectKind::Array: {
        std::int64_t index = m_atoms.array_index(name.atom);
        if ((index >= 0 && static_cast<std::size_t>(index) < object->array()->elements.size())
            || name.key == m_names.length.key)
            return true;
        break;
    }
    case ObjectKind::String:
        if (name.key == m_names.length.key)
            return true;
        break;
    default:
        break;
    }
    Property* property = object->properties().find(name.key);
    return property && property_visible(property->flags, m_version);
}

// Calls the setter with exactly one argument, the assigned value, and discards its return.
Result<void> Machine::call_setter(Property const& property, Value const& this_value, Value const& value)
{
    // A property with a getter and no setter is read-only.
    if (!property.setter)
        return {};
    Value setter = property.setter;
    Value argument = value;
    TRY(call(setter, this_value, std::span<Value const>(&argument, 1)));
    return {};
}

// Steps run in this order: "__proto__" relinking, kind-specific slots, own property, inherited
// accessor, watch callback, then the store. A non-object target does nothing.
Result<void> Machine::set_member(Value const& target, Name name, Value value)
{
    Object* object = target.as_object();
    if (!object)
        return {};
    // Without a stored own "__proto__", assigning it relinks the prototype. A non-object value
    // gives as_object() null, which leaves no prototype.
    if (name.key == m_names.proto.key && !object->properties().find(name.key)) {
        object->set_proto(value.as_object());
        return {};
    }
    switch (object->kind()) {
    case ObjectKind::Array: {
        auto& elements = object->array()->elements;
        std::int64_t index = m_atoms.array_index(name.atom);
        // Writing past the end grows the array and default-fills the gap. For example, size 2 and
        // index 5 notes 4 new elements and resizes to 6.
        if (index >= 0 && static_cast<std::size_t>(index) < max_array_length) {
            if (static_cast<std::size_t>(index) >= elements.size()) {
                note_elements(index + 1 - elements.size());
                elements.resize(index + 1);
            }
            elements[index] = std::move(value);
            return {};
        }
        if (name.key == m_names.length.key) {
            // Only a finite, non-negative whole number no larger than max_array_length is applied,
            // and anything else is silently ignored. Shrinking drops the trailing elements, while
            // growth is noted first and then default-filled.
            double length = TRY(to_number(value));
            if (std::isfinite(length) && length >= 0 && length <= max_array_length && length == std::floor(length)) {
                if (length > elements.size())
                    note_elements(static_cast<std::size_t>(length) - elements.size());
                elements.resize(static_cast<std::size_t>(length));
            }
            return {};
        }
        break;
    }
    case ObjectKind::DisplayObject:
        // set_display_member reports whether it handled the name. If it did not, the value goes on
        // to the object's ordinary properties.
        if (TRY(set_display_member(object, *object->display_object(), name, value)))
            return {};
        break;
    case ObjectKind::Super: {
        auto* data = static_cast<SuperData*>(object->data());
        // Assignment through super always lands on self, not on the base.
        return set_member(data->self, name, std::move(value));
    }
    default:
        break;
    }

    Property* property = object->properties().find(name.key);
    if (property && !property_visible(property->flags, m_version))
        property = nullptr;
    // With no visible own property, the first visible property of that name up the chain decides.
    // If it is an accessor, its setter runs with the original target. If it is a plain value, the
    // search stops and an own property is created below.
    if (!property) {
        // A getter/setter pair on a prototype answers for its instances.
        int depth = 0;
        for (Object* current = object->proto(); current; current = current->proto()) {
            if (++depth > max_prototype_depth)
                return limit_error("a prototype chain is too long");
            Property* inherited = current->properties().find(name.key);
            if (!inherited || !property_visible(inherited->flags, m_version))
                continue;
            if (inherited->getter || inherited->setter) {
                TRY(call_setter(*inherited, target, value));
                return {};
            }
            break;
        }
    } else if (property->getter || property->setter) {
        TRY(call_setter(*property, target, value));
        return {};
    } else if (property->flags & property_flags::read_only) {
        return {};
    }

    if (auto* watches = object->watches()) {
        auto it = std::find_if(watches->begin(), watches->end(), [&](Watch const& watch) { return watch.key == name.key; });
        // The watch callback receives the name, old value, new value and user data, and its return
        // becomes the stored value. The property is looked up again because the callback may have
        // added or deleted it.
        if (it != watches->end()) {
            Value callback = it->callback;
            Value old_value = property ? property->value : Value();
            Value arguments[] = { string_of(name), old_value, value, it->user_data };
            value = TRY(call(callback, target, arguments));
            property = object->properties().find(name.key);
        }
    }
    if (property)
        property->value = std::move(value);
    else
        object->properties().add(name.key, name.atom, std::move(value), 0);
    return {};
}

bool Machine::delete_member(Object* object, Name name)
{
    // Deleting an in-range array element resets it to undefined and keeps the length, so deleting
    // index 1 of three elements still leaves length 3.
    if (auto* array = object->array()) {
        std::int64_t index = m_atoms.array_index(name.atom);
        if (index >= 0 && static_cast<std::size_t>(index) < array->elements.size()) {
            array->elements[index] = Value();
            return true;
        }
    }
    Property* property = object->properties().find(name.key);
    // Fails when the property is absent, marked dont_delete, or hidden for the current version.
    if (!property || (property->flags & property_flags::dont_delete) || !property_visible(property->flags, m_version))
        return false;
    return object->properties().remove(name.key);
}

// Collects names from the object and then each prototype. Within an object, stored properties come
// newest first, then array indices from high to low, then named display children in reverse host
// order.
Result<std::vector<Value>> Machine::enumerate(Object* object)
{
    std::vector<Value> names;
    std::unordered_set<std::uint32_t> seen;
    int depth = 0;
    for (Object* current = object; current; current = current->proto()) {
        if (++depth > max_prototype_depth)
            return limit_error("a prototype chain is too long");
        auto const& entries = current->properties().entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            // A name is marked seen before its flags are checked, so a hidden or dont_enum
            // property still hides a same-named property further up the chain.
            if (!seen.insert(it->key).second)
                continue;
            if ((it->flags & property_flags::dont_enum) || !property_visible(it->flags, m_version))
                continue;
            names.push_back(m_atoms.text(it->name));
        }
        if (auto* array = current->array()) {
            // Indices are listed from high to low, so three elements give "2", "1", "0".
            for (std::size_t i = array->elements.size(); i-- > 0;)
                names.push_back(Value(number_to_string(static_cast<double>(i))));
        }
        if (auto* display = current->display_object(); display && m_host.exists(display->handle)) {
            auto children = m_host.children(display->handle);
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                std::string child = m_host.name(*it);
                // Children with an empty name are skipped because there is nothing to enumerate
                // them by.
                if (!child.empty())
                    names.push_back(Value(child));
            }
        }
    }
    return names;
}

}
