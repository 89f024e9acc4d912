// TextFormat: plain fields, null when not set; getTextExtent asks the host to measure.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// The constructor's argument order.
constexpr char const* field_names[] = { "font", "size", "color", "bold", "italic", "underline", "url", "target", "align",
    "leftMargin", "rightMargin", "indent", "leading" };
// Fields the constructor never takes as arguments. Each call sets them to null so that every
// instance has them as its own members.
constexpr char const* other_fields[] = { "blockIndent", "bullet", "tabStops", "letterSpacing", "kerning" };

// Assigns the arguments in order to field_names, and each name left over once the arguments run
// out gets null. For example new TextFormat("Arial", 12) sets font and size, and color through
// leading become null. Arguments past the thirteenth are ignored.
Result<Value> text_format_call(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    // index only advances while arguments remain, so it never passes arguments.size().
    std::size_t index = 0;
    for (auto name : field_names)
        TRY(machine.set_member(self, name, index < arguments.size() ? arguments[index++] : Value::null()));
    for (auto name : other_fields)
        TRY(machine.set_member(self, name, Value::null()));
    return Value();
}

// getTextExtent reads this object's fields into TextFormatData and has the host measure the first
// argument, or an empty string when it is absent. It returns a new plain object holding the
// measured size and the text field size.
Result<Value> text_extent(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    // A non-object this yields an all-unset format rather than an error.
    TextFormatData format = TRY(read_text_format(machine, self));
    std::string text = TRY(string_argument(machine, arguments, 0, ""));
    Point size = machine.host().text_extent(format, text);
    Object* result = machine.new_object();
    TRY(machine.set_member(Value(result), "width", size.x));
    TRY(machine.set_member(Value(result), "height", size.y));
    // The text field size adds 4 to each measured dimension. A measured size of 50 by 12 gives 54
    // by 16.
    TRY(machine.set_member(Value(result), "textFieldWidth", size.x + 4));
    TRY(machine.set_member(Value(result), "textFieldHeight", size.y + 4));
    return Value(result);
}

// Turns an optional field back into a script value. An unset field gives null, strings and
// booleans pass through, and every other type, such as the uint32 color, becomes a double.
template<typename T>
Value optional_value(std::optional<T> const& value)
{
    if (!value)
        return Value::null();
    if constexpr (std::is_same_v<T, std::string>)
        return Value(*value);
    else if constexpr (std::is_same_v<T, bool>)
        return Value(*value);
    else
        return Value(static_cast<double>(*value));
}

// Undefined or null counts as unset. Any other value is converted to a string, and errors from
// that conversion propagate.
Result<std::optional<std::string>> read_string(Machine& machine, Value const& object, std::string_view name)
{
    Value value = TRY(machine.get_member(object, name));
    if (value.is_nullish())
        return std::optional<std::string>();
    return std::optional<std::string>(TRY(machine.to_std_string(value)));
}

// Works like read_string, but NaN after conversion also counts as unset, so size = "abc" reads as
// no size at all.
Result<std::optional<double>> read_number(Machine& machine, Value const& object, std::string_view name)
{
    Value value = TRY(machine.get_member(object, name));
    if (value.is_nullish())
        return std::optional<double>();
    double number = TRY(machine.to_number(value));
    if (std::isnan(number))
        return std::optional<double>();
    return std::optional<double>(number);
}

// Any non-nullish value becomes a flag by boolean conversion, so 0 or "" read as false, not as
// unset.
Result<std::optional<bool>> read_flag(Machine& machine, Value const& object, std::string_view name)
{
    Value value = TRY(machine.get_member(object, name));
    if (value.is_nullish())
        return std::optional<bool>();
    return std::optional<bool>(machine.to_boolean(value));
}

}

// Builds TextFormatData from a script object's members, read one by one through the helpers above.
// The first getter or conversion error stops the read and is returned.
Result<TextFormatData> read_text_format(Machine& machine, Value const& object)
{
    TextFormatData f;
    if (!object.is_object())
        return f;
    f.font = TRY(read_string(machine, object, "font"));
    f.size = TRY(read_number(machine, object, "size"));
    // The number is converted to uint32 and only its low 24 bits are kept, so 0xFF336699 becomes
    // 0x336699.
    if (auto color = TRY(read_number(machine, object, "color")))
        f.color = to_uint32(*color) & 0xFFFFFF;
    f.bold = TRY(read_flag(machine, object, "bold"));
    f.italic = TRY(read_flag(machine, object, "italic"));
    f.underline = TRY(read_flag(machine, object, "underline"));
    f.url = TRY(read_string(machine, object, "url"));
    f.target = TRY(read_string(machine, object, "target"));
    f.align = TRY(read_string(machine, object, "align"));
    f.left_margin = TRY(read_number(machine, object, "leftMargin"));
    f.right_margin = TRY(read_number(machine, object, "rightMargin"));
    f.indent = TRY(read_number(machine, object, "indent"));
    f.leading = TRY(read_number(machine, object, "leading"));
    f.block_indent = TRY(read_number(machine, object, "blockIndent"));
    f.bullet = TRY(read_flag(machine, object, "bullet"));
    f.letter_spacing = TRY(read_number(machine, object, "letterSpacing"));
    f.kerning = TRY(read_flag(machine, object, "kerning"));
    // tabStops is used only when it is an array object, and each element is converted to a number.
    // Any other value leaves tab_stops unset.
    Value stops = TRY(machine.get_member(object, "tabStops"));
    if (Object* array = stops.as_object(); array && array->array()) {
        std::vector<double> list;
        for (auto const& stop : array->array()->elements)
            list.push_back(TRY(machine.to_number(stop)));
        f.tab_stops = std::move(list);
    }
    return f;
}

// The reverse of read_text_format: makes an object with the TextFormat prototype and writes every
// field, using null for unset ones.
Result<Object*> make_text_format(Machine& machine, TextFormatData const& f)
{
    Object* object = machine.new_object(machine.builtins().text_format_prototype);
    Value self(object);
    TRY(machine.set_member(self, "font", optional_value(f.font)));
    TRY(machine.set_member(self, "size", optional_value(f.size)));
    TRY(machine.set_member(self, "color", optional_value(f.color)));
    TRY(machine.set_member(self, "bold", optional_value(f.bold)));
    TRY(machine.set_member(self, "italic", optional_value(f.italic)));
    TRY(machine.set_member(self, "underline", optional_value(f.underline)));
    TRY(machine.set_member(self, "url", optional_value(f.url)));
    TRY(machine.set_member(self, "target", optional_value(f.target)));
    TRY(machine.set_member(self, "align", optional_value(f.align)));
    TRY(machine.set_member(self, "leftMargin", optional_value(f.left_margin)));
    TRY(machine.set_member(self, "rightMargin", optional_value(f.right_margin)));
    TRY(machine.set_member(self, "indent", optional_value(f.indent)));
    TRY(machine.set_member(self, "leading", optional_value(f.leading)));
    TRY(machine.set_member(self, "blockIndent", optional_value(f.block_indent)));
    TRY(machine.set_member(self, "bullet", optional_value(f.bullet)));
    TRY(machine.set_member(self, "letterSpacing", optional_value(f.letter_spacing)));
    TRY(machine.set_member(self, "kerning", optional_value(f.kerning)));
    // Unset tab stops become null, not an empty array.
    if (f.tab_stops) {
        std::vector<Value> stops(f.tab_stops->begin(), f.tab_stops->end());
        TRY(machine.set_member(self, "tabStops", machine.new_array(std::move(stops))));
    } else {
        TRY(machine.set_member(self, "tabStops", Value::null()));
    }
    return object;
}

// make_text_format depends on the prototype stored here, so this must run before it is used.
void install_text_format_class(Machine& machine)
{
    auto classes = install_class(machine, "TextFormat", text_format_call, nullptr);
    machine.builtins().text_format_prototype = classes.prototype;
    machine.define_method(classes.prototype, "getTextExtent", text_extent);
}

}
