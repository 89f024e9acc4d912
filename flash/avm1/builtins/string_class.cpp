// String: methods index by UTF-16 code unit, as the player did from SWF 6.

#include "flash/avm1/builtins/builtins.h"

#include <algorithm>
#include <cmath>

namespace flash::avm1 {

namespace {

// Gets the text as UTF-16 code units, so every index counts units and a character outside the
// basic plane counts as two. A String wrapper object is unwrapped to its stored primitive before
// conversion.
Result<std::u16string> units_of(Machine& machine, Value const& self)
{
    Value primitive = self;
    if (Object* object = self.as_object()) {
        if (object->kind() == ObjectKind::String)
            primitive = static_cast<PrimitiveData*>(object->data())->value;
    }
    String text = TRY(machine.to_string(primitive));
    return utf8_to_utf16(text.view());
}

// Reverses units_of, turning code units back into UTF-8 for the Value.
Value from_units(std::u16string_view units)
{
    return Value(utf16_to_utf8(units));
}

// An integer argument as the player read it: NaN as 0, clamped to a sane range.
Result<double> integer_argument(Machine& machine, std::span<Value const> arguments, std::size_t index, double fallback)
{
    double value = TRY(number_argument(machine, arguments, index, fallback));
    if (std::isnan(value))
        return 0.0;
    // Truncates toward zero and clamps to ±1e15, so later casts to size_t or int stay defined. For
    // example, 2.9 gives 2, -2.9 gives -2 and Infinity gives 1e15.
    return std::clamp(std::trunc(value), -1e15, 1e15);
}

// Maps one code unit by a fixed offset for each listed range; units outside the ranges, and the
// excluded gaps inside them, come back unchanged. For example, 'a' (0x61) minus 32 gives 'A'
// (0x41). Because each unit maps to exactly one unit, case changes never alter the length.
char16_t fold_case(char16_t unit, bool upper)
{
    if (upper) {
        if ((unit >= u'a' && unit <= u'z') || (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7) || (unit >= 0x3B1 && unit <= 0x3C9 && unit != 0x3C2))
            return static_cast<char16_t>(unit - 32);
        if (unit >= 0x430 && unit <= 0x44F)
            return static_cast<char16_t>(unit - 32);
        if (unit >= 0x450 && unit <= 0x45F)
            return static_cast<char16_t>(unit - 80);
        if (unit >= 0xFF41 && unit <= 0xFF5A)
            return static_cast<char16_t>(unit - 32);
        return unit;
    }
    if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7) || (unit >= 0x391 && unit <= 0x3A9))
        return static_cast<char16_t>(unit + 32);
    if (unit >= 0x410 && unit <= 0x42F)
        return static_cast<char16_t>(unit + 32);
    if (unit >= 0x400 && unit <= 0x40F)
        return static_cast<char16_t>(unit + 80);
    if (unit >= 0xFF21 && unit <= 0xFF3A)
        return static_cast<char16_t>(unit + 32);
    return unit;
}

Result<Value> string_call(Machine& machine, Value const&, std::span<Value const> arguments)
{
    // With no argument, String() gives the empty string rather than converting undefined.
    if (arguments.empty())
        return Value("");
    return Value(TRY(machine.to_string(arguments[0])));
}

Result<Value> string_construct(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    // new String runs the same conversion, then boxes the result into a wrapper object.
    Value text = TRY(string_call(machine, self, arguments));
    return Value(TRY(machine.to_object(text)));
}

// Shared by toString and valueOf. Primitives are returned as they are, String wrappers give their
// stored primitive, and anything else is converted.
Result<Value> string_to_string(Machine& machine, Value const& self, std::span<Value const>)
{
    if (self.is_string())
        return self;
    if (Object* object = self.as_object(); object && object->kind() == ObjectKind::String)
        return static_cast<PrimitiveData*>(object->data())->value;
    return Value(TRY(machine.to_string(self)));
}

Result<Value> char_at(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto units = TRY(units_of(machine, self));
    double index = TRY(integer_argument(machine, arguments, 0, 0));
    // Any out-of-range index, including a negative one or the 1e15 clamp cap, gives the empty
    // string.
    if (index < 0 || index >= static_cast<double>(units.size()))
        return Value("");
    return from_units(std::u16string_view(units).substr(static_cast<std::size_t>(index), 1));
}

Result<Value> char_code_at(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto units = TRY(units_of(machine, self));
    double index = TRY(integer_argument(machine, arguments, 0, 0));
    // An out-of-range index gives NaN rather than an empty value.
    if (index < 0 || index >= static_cast<double>(units.size()))
        return Value(std::nan(""));
    return Value(static_cast<double>(units[static_cast<std::size_t>(index)]));
}

Result<Value> concat(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    // Works on UTF-8 text, so the limit compares byte counts. It is checked after each append, so
    // an overlong part fails before any later argument is converted.
    String base = TRY(machine.to_string(self));
    std::string text = base.text();
    for (auto const& value : arguments) {
        String part = TRY(machine.to_string(value));
        text += part.view();
        if (text.size() > max_string_length)
            return machine.limit_error("a script made a string that is too long");
    }
    machine.note_large_string(text.size());
    return Value(std::move(text));
}

Result<Value> from_char_code(Machine& machine, Value const&, std::span<Value const> arguments)
{
    std::u16string units;
    for (auto const& value : arguments) {
        // Each number keeps only its low 16 bits, so 65601 becomes 65.
        auto unit = static_cast<char16_t>(to_uint32(TRY(machine.to_number(value))) & 0xFFFF);
        // A zero unit ends the string, and it and every later argument are dropped.
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return from_units(units);
}

Result<Value> index_of(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto units = TRY(units_of(machine, self));
    // With no argument the result is -1 rather than a search for "undefined".
    if (arguments.empty())
        return Value(-1);
    auto needle = utf8_to_utf16(TRY(machine.to_std_string(arguments[0])));
    // Start is clamped to [0, length], so a negative start searches from the beginning.
    double start = std::clamp(TRY(integer_argument(machine, arguments, 1, 0)), 0.0, static_cast<double>(units.size()));
    auto found = units.find(needle, static_cast<std::size_t>(start));
    return Value(found == std::u16string::npos ? -1.0 : static_cast<double>(found));
}

Result<Value> last_index_of(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto units = TRY(units_of(machine, self));
    if (arguments.empty())
        return Value(-1);
    auto needle = utf8_to_utf16(TRY(machine.to_std_string(arguments[0])));
    // Start defaults to the length, so the whole string is searched. A negative start returns -1
    // on the next line.
    double start = TRY(integer_argument(machine, arguments, 1, static_cast<double>(units.size())));
    if (start < 0)
        return Value(-1);
    // rfind accepts matches that begin at or before start, so a match may extend past start.
    auto found = units.rfind(needle, static_cast<std::size_t>(std::min(start, static_cast<double>(units.size()))));
    return Value(found == std::u16string::npos ? -1.0 : static_cast<double>(found));
}

// Turns an index into an offset. Negative values count back from the end, floored at 0, and every
// result is capped at length. With length 5, -2 gives 3, -9 gives 0 and 7 gives 5.
std::size_t from_end(double index, std::size_t length)
{
    if (index < 0)
        index = std::max(0.0, static_cast<double>(length) + index);
    return static_cast<std::size_t>(std::min(index, static_cast<double>(length)));
}

Result<Value> slice(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto units = TRY(units_of(machine, self));
    std::size_t length = units.size();
    std::size_t start = from_end(TRY(integer_argument(machine, arguments, 0, 0)), length);
    std::size_t end = from_end(TRY(integer_argument(machine, arguments, 1, static_cast<double>(length))), length);
    // For example, "hello".slice(-3) gives start 2 and end 5, which is "llo". A start at or after
    // the end gives "".
    if (start >= end)
        return Value("");
    return from_units(std::u16string_view(units).substr(start, end - start));
}

Result<Value> substr(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto units = TRY(units_of(machine, self));
    std::size_t length = units.size();
    std::size_t start = from_end(TRY(integer_argument(machine, arguments, 0, 0)), length);
    double count = TRY(integer_argument(machine, arguments, 1, static_cast<double>(length)));
    // A negative count measures back from the end, past start. For example, "hello".substr(1, -1)
    // gives a count of 5 - 1 - 1 = 3, which is "ell".
    if (count < 0)
        count = std::max(0.0, static_cast<double>(length) + count - static_cast<double>(start));
    // The count is capped at the units left after start, so substr never reads past the end.
    std::size_t take = static_cast<std::size_t>(std::min(count, static_cast<double>(length - start)));
    return from_units(std::u16string_view(units).substr(start, take));
}

Result<Value> substring(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto units = TRY(units_of(machine, self));
    double length = static_cast<double>(units.size());
    double start = std::clamp(TRY(integer_argument(machine, arguments, 0, 0)), 0.0, length);
    double end = std::clamp(TRY(integer_argument(machine, arguments, 1, length)), 0.0, length);
    // Reversed bounds are swapped, so substring(4, 1) gives the same result as substring(1, 4).
    if (start > end)
        std::swap(start, end);
    return from_units(std::u16string_view(units).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

Result<Value> split(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto units = TRY(units_of(machine, self));
    std::vector<Value> parts;
    // No separator, or an undefined one, gives a one-element array holding the whole string.
    if (arguments.empty() || arguments[0].is_undefined()) {
        parts.push_back(from_units(units));
        return Value(machine.new_array(std::move(parts)));
    }
    auto separator = utf8_to_utf16(TRY(machine.to_std_string(arguments[0])));
    double limit = TRY(number_argument(machine, arguments, 1, 4294967295.0));
    // The limit counts parts. NaN or negative gives 0, fractions truncate, and the cap keeps the
    // size_t cast defined.
    std::size_t most = std::isnan(limit) || limit < 0 ? 0 : static_cast<std::size_t>(std::min(limit, 4294967295.0));
    if (separator.empty()) {
        // In SWF 5 an empty separator left the string whole.
        if (machine.version() < 6) {
            parts.push_back(from_units(units));
        } else {
            // In SWF 6 and later, each code unit becomes one part, up to the limit.
            for (std::size_t i = 0; i < units.size() && parts.size() < most; ++i)
                parts.push_back(from_units(std::u16string_view(units).substr(i, 1)));
        }
        return Value(machine.new_array(std::move(parts)));
    }
    // In SWF 6 and later, an empty string splits into one empty part whatever the limit is.
    if (units.empty() && machine.version() >= 6) {
        parts.push_back(Value(""));
        return Value(machine.new_array(std::move(parts)));
    }
    std::size_t start = 0;
    // For example, "a,b,,c" split on "," gives "a", "b", "" and "c", and with limit 2 only "a" and
    // "b". The tail after the last separator is pushed, so a trailing separator yields a final
    // empty part.
    while (parts.size() < most) {
        auto found = units.find(separator, start);
        if (found == std::u16string::npos) {
            parts.push_back(from_units(std::u16string_view(units).substr(start)));
            break;
        }
        parts.push_back(from_units(std::u16string_view(units).substr(start, found - start)));
        start = found + separator.size();
        // Stops as soon as the part count passes max_array_length instead of building the whole
        // array.
        if (parts.size() > max_array_length)
            return machine.limit_error("an array grew past its limit");
    }
    return Value(machine.new_array(std::move(parts)));
}

Result<Value> to_lower_case(Machine& machine, Value const& self, std::span<Value const>)
{
    auto units = TRY(units_of(machine, self));
    for (auto& unit : units)
        unit = fold_case(unit, false);
    return from_units(units);
}

Result<Value> to_upper_case(Machine& machine, Value const& self, std::span<Value const>)
{
    auto units = TRY(units_of(machine, self));
    for (auto& unit : units)
        unit = fold_case(unit, true);
    return from_units(units);
}

}

void install_string_class(Machine& machine)
{
    // The prototype is created before install_class, which receives it, and it is stored in
    // builtins for other code to reach.
    Object* prototype = machine.new_object();
    machine.builtins().string_prototype = prototype;
    auto classes = install_class(machine, "String", string_call, string_construct, prototype);
    // fromCharCode is defined on the constructor, not on the prototype.
    machine.define_method(classes.constructor, "fromCharCode", from_char_code);
    machine.define_method(prototype, "toString", string_to_string);
    machine.define_method(prototype, "valueOf", string_to_string);
    machine.define_method(prototype, "charAt", char_at);
    machine.define_method(prototype, "charCodeAt", char_code_at);
    machine.define_method(prototype, "concat", concat);
    machine.define_method(prototype, "indexOf", index_of);
    machine.define_method(prototype, "lastIndexOf", last_index_of);
    machine.define_method(prototype, "slice", slice);
    machine.define_method(prototype, "substr", substr);
    machine.define_method(prototype, "substring", substring);
    machine.define_method(prototype, "split", split);
    machine.define_method(prototype, "toLowerCase", to_lower_case);
    machine.define_method(prototype, "toUpperCase", to_upper_case);
}

}
