// Type conversions and comparisons, by the movie's version.

#include "flash/avm1/machine.h"

#include <cmath>
#include <limits>

namespace flash::avm1 {

namespace {

// Quiet NaN that `to_number` returns for undefined and null from version 7 on, for objects that
// fail to convert, and for any type not matched by its switch.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

}

// String values are interned straight from their data. Any other value goes through `to_string`
// first, which may run a script `toString`. A name only fails when the atom table returns no name,
// and that becomes a limit error instead of a value.
Result<Name> Machine::name_of(Value const& value)
{
    std::optional<Name> result;
    if (value.is_string()) {
        result = m_atoms.name(value.string_data());
    } else {
        String text = TRY(to_string(value));
        result = m_atoms.name(text.view());
    }
    if (!result)
        return limit_error("a script made too many different property names");
    return *result;
}

std::string Machine::decode_file_string(std::string_view bytes)
{
    // Before version 6, file strings are converted through the ANSI table to UTF-8. From version 6
    // on, the bytes are returned unchanged.
    if (m_version < 6)
        return m_ansi.to_utf8(bytes);
    return std::string(bytes);
}

// Non-objects and display objects come back unchanged. Any other object is asked for its
// `toString` or `valueOf` result through a script call.
Result<Value> Machine::to_primitive(Value const& value, PrimitiveHint hint)
{
    Object* object = value.as_object();
    if (!object)
        return value;
    if (object->kind() == ObjectKind::DisplayObject)
        return value;
    // The caller may hold other values across the conversion's script call.
    GcInhibitor inhibit(*this);
    // `toString` is chosen for a String hint, or for a Date with no hint from version 6 on. A Date
    // with no hint in version 5, and every Number hint, calls `valueOf`.
    bool wants_string = hint == PrimitiveHint::String
        || (hint == PrimitiveHint::None && object->kind() == ObjectKind::Date && m_version > 5);
    Value result = TRY(call_method(value, wants_string ? m_names.to_string : m_names.value_of, {}));
    // A conversion that answers with an object failed; the object stands for itself.
    if (result.is_object())
        return value;
    return result;
}

Result<double> Machine::to_number(Value const& value)
{
    switch (value.type()) {
    case ValueType::Undefined:
    case ValueType::Null:
        // Undefined and null read as 0 before version 7 and as NaN from version 7.
        return m_version >= 7 ? nan : 0.0;
    case ValueType::Boolean:
        return value.as_bool() ? 1.0 : 0.0;
    case ValueType::Number:
        return value.as_number();
    case ValueType::String:
        // Versions below 5 use the SWF 4 string parser. Later versions pass their version number
        // to `string_to_number`.
        if (m_version < 5)
            return string_to_number_swf4(value.as_string());
        return string_to_number(value.as_string(), m_version);
    case ValueType::Object: {
        Value primitive = TRY(to_primitive(value, PrimitiveHint::Number));
        // `to_primitive` hands back the object itself when conversion fails. Checking for that
        // here stops the recursive call below from looping on the same object.
        if (primitive.is_object())
            return nan;
        return to_number(primitive);
    }
    }
    return nan;
}

Result<std::int32_t> Machine::to_int32(Value const& value)
{
    double number = TRY(to_number(value));
    return avm1::to_int32(number);
}

Result<String> Machine::to_string(Value const& value)
{
    switch (value.type()) {
    case ValueType::Undefined:
        // Before version 7, undefined converts to the empty string.
        return String(m_version >= 7 ? "undefined" : "");
    case ValueType::Null:
        return String("null");
    case ValueType::Boolean:
        return String(value.as_bool() ? "true" : "false");
    case ValueType::Number:
        return String(number_to_string(value.as_number()));
    case ValueType::String:
        return value.as_string_handle();
    case ValueType::Object: {
        Object* object = value.as_object();
        // A display object converts to the dot path of its live clip, such as "_level0.a". A clip
        // that can no longer be found gives the empty string.
        if (object->display_object()) {
            ClipHandle handle = clip_handle(object);
            return String(handle ? dot_path(handle) : std::string());
        }
        // Script `toString` may run arbitrary code, so collection is held off while values are in
        // flight.
        GcInhibitor inhibit(*this);
        auto method = TRY(find_member(object, m_names.to_string, value));
        // A missing or non-function `toString`, or one that returns an object or undefined, gives
        // "[type Object]".
        if (!method || !method->as_object() || !method->as_object()->is_function())
            return String("[type Object]");
        Value result = TRY(call(*method, value, {}));
        if (result.is_string())
            return result.as_string_handle();
        if (result.is_object() || result.is_undefined())
            return String("[type Object]");
        // Other primitive results (number, boolean, null) are converted again by this same switch.
        return to_string(result);
    }
    }
    return String();
}

Result<std::string> Machine::to_std_string(Value const& value)
{
    String text = TRY(to_string(value));
    return text.text();
}

// Pure conversion that never calls script, so it can be `const`.
bool Machine::to_boolean(Value const& value) const
{
    switch (value.type()) {
    case ValueType::Undefined:
    case ValueType::Null:
        return false;
    case ValueType::Boolean:
        return value.as_bool();
    case ValueType::Number:
        // Both 0 and NaN are false.
        return value.as_number() != 0 && !std::isnan(value.as_number());
    case ValueType::String: {
        if (m_version >= 7)
            return !value.as_string().empty();
        // Before SWF 7 a string was true when it read as a non-zero number ("true" is false).
        double number = m_version < 5 ? string_to_number_swf4(value.as_string())
                                      : string_to_number(value.as_string(), m_version);
        return number != 0 && !std::isnan(number);
    }
    case ValueType::Object:
        return true;
    }
    return false;
}

std::string_view Machine::type_of(Value const& value)
{
    switch (value.type()) {
    case ValueType::Undefined:
        return "undefined";
    case ValueType::Null:
        return "null";
    case ValueType::Boolean:
        return "boolean";
    case ValueType::Number:
        return "number";
    case ValueType::String:
        return "string";
    case ValueType::Object: {
        Object* object = value.as_object();
        if (object->is_function())
            return "function";
        // Only movie clips report "movieclip". Buttons and text fields fall through to "object".
        if (auto* display = object->display_object(); display && display->kind == DisplayKind::MovieClip)
            return "movieclip";
        return "object";
    }
    }
    return "undefined";
}

// Each call for a boolean, number or string allocates a fresh wrapper object holding the
// primitive, with the matching built-in prototype. Undefined and null give a null pointer, not an
// error.
Result<Object*> Machine::to_object(Value const& value)
{
    switch (value.type()) {
    case ValueType::Object:
        return value.as_object();
    case ValueType::Undefined:
    case ValueType::Null:
        return static_cast<Object*>(nullptr);
    case ValueType::Boolean: {
        auto* object = m_heap.allocate<Object>(ObjectKind::Boolean, m_builtins.boolean_prototype);
        object->set_data(std::make_unique<PrimitiveData>(value));
        return object;
    }
    case ValueType::Number: {
        auto* object = m_heap.allocate<Object>(ObjectKind::Number, m_builtins.number_prototype);
        object->set_data(std::make_unique<PrimitiveData>(value));
        return object;
    }
    case ValueType::String: {
        auto* object = m_heap.allocate<Object>(ObjectKind::String, m_builtins.string_prototype);
        object->set_data(std::make_unique<PrimitiveData>(value));
        return object;
    }
    }
    return static_cast<Object*>(nullptr);
}

bool Machine::strict_equals(Value const& a, Value const& b) const
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case ValueType::Undefined:
    case ValueType::Null:
        return true;
    case ValueType::Boolean:
        return a.as_bool() == b.as_bool();
    case ValueType::Number:
        // Plain `double` comparison, so NaN never equals itself and 0 equals -0.
        return a.as_number() == b.as_number();
    case ValueType::String:
        // Identical string data is accepted first, before the content comparison.
        return a.string_data() == b.string_data() || a.as_string() == b.as_string();
    case ValueType::Object:
        return a.as_object() == b.as_object();
    }
    return false;
}

Result<bool> Machine::abstract_equals(Value const& a, Value const& b)
{
    if (a.type() == b.type())
        return strict_equals(a, b);
    // Undefined equals null. Either of them against any non-nullish value is false.
    if (a.is_nullish() || b.is_nullish())
        return a.is_nullish() && b.is_nullish();
    if (a.is_number() && b.is_string())
        return a.as_number() == TRY(to_number(b));
    if (a.is_string() && b.is_number())
        return TRY(to_number(a)) == b.as_number();
    // Booleans become 1 or 0 and the comparison restarts. For example, `true == "1"` becomes `1 ==
    // "1"`, then `1 == 1`, which is true.
    if (a.is_boolean())
        return abstract_equals(Value(a.as_bool() ? 1.0 : 0.0), b);
    if (b.is_boolean())
        return abstract_equals(a, Value(b.as_bool() ? 1.0 : 0.0));
    if (a.is_object() && (b.is_number() || b.is_string())) {
        Value primitive = TRY(to_primitive(a, PrimitiveHint::None));
        // An object whose conversion fails is unequal rather than compared as an object.
        if (primitive.is_object())
            return false;
        return abstract_equals(primitive, b);
    }
    if (b.is_object() && (a.is_number() || a.is_string())) {
        Value primitive = TRY(to_primitive(b, PrimitiveHint::None));
        if (primitive.is_object())
            return false;
        return abstract_equals(a, primitive);
    }
    return false;
}

// Returns undefined when either side is NaN after conversion, otherwise a boolean. Two strings
// compare as strings, so numeric text is not converted. `10 < "9"` converts both sides and gives
// false.
Result<Value> Machine::abstract_less(Value const& a, Value const& b)
{
    Value left = TRY(to_primitive(a, PrimitiveHint::Number));
    Value right = TRY(to_primitive(b, PrimitiveHint::Number));
    if (left.is_string() && right.is_string())
        return Value(left.as_string() < right.as_string());
    double x = left.is_object() ? nan : TRY(to_number(left));
    double y = right.is_object() ? nan : TRY(to_number(right));
    if (std::isnan(x) || std::isnan(y))
        return Value();
    return Value(x < y);
}

}
