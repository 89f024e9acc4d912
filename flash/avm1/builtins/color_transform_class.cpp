// flash.geom.ColorTransform.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Implements the flash.geom.ColorTransform class on plain object members, with no hidden native
// state. Every method reads or writes the eight members named here, in this order, and
// read_color_transform, write and to_array all index the struct fields by that same position. The
// constructor, concat and the rgb setter build a ColorTransform in C++ and write all eight members
// back; rgb, toString and read_color_transform read them back. Because values live in ordinary
// members, a script can overwrite any of them, and read_color_transform converts whatever is there
// with to_number.
constexpr char const* field_names[] = { "redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
    "redOffset", "greenOffset", "blueOffset", "alphaOffset" };

void to_array(ColorTransform const& t, double (&values)[8])
{
    double from[] = { t.red_multiplier, t.green_multiplier, t.blue_multiplier, t.alpha_multiplier, t.red_offset,
        t.green_offset, t.blue_offset, t.alpha_offset };
    for (int i = 0; i < 8; ++i)
        values[i] = from[i];
}

// Writes the members one at a time, so a failing set_member stops partway and leaves the earlier
// members already changed.
Result<void> write(Machine& machine, Value const& object, ColorTransform const& t)
{
    double values[8];
    to_array(t, values);
    for (int i = 0; i < 8; ++i)
        TRY(machine.set_member(object, field_names[i], values[i]));
    return {};
}

Result<Value> color_transform_call(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ColorTransform t;
    double values[8];
    // Defaults come from a default-constructed ColorTransform, so each argument left out keeps
    // that default for its position.
    to_array(t, values);
    for (int i = 0; i < 8; ++i)
        values[i] = TRY(number_argument(machine, arguments, i, values[i]));
    TRY(write(machine, self,
        { values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7] }));
    return Value();
}

Result<Value> rgb(Machine& machine, Value const& self, std::span<Value const>)
{
    ColorTransform t = TRY(read_color_transform(machine, self));
    // Only the low eight bits of each converted offset survive, so an offset above 255 wraps
    // instead of saturating.
    auto channel = [](double offset) { return static_cast<std::uint32_t>(to_uint32(offset) & 0xFF); };
    // Packs the red, green and blue offsets as 0xRRGGBB, for example offsets 255, 128 and 0 give
    // 0xFF8000, which is 16744448. Multipliers and alpha play no part.
    return Value(static_cast<double>((channel(t.red_offset) << 16) | (channel(t.green_offset) << 8) | channel(t.blue_offset)));
}

Result<Value> set_rgb(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    // The argument is converted before the members are read; a missing argument becomes 0, which
    // gives black.
    std::uint32_t color = to_uint32(TRY(number_argument(machine, arguments, 0, 0)));
    ColorTransform t = TRY(read_color_transform(machine, self));
    // Zeroed multipliers make the offsets the whole colour. Alpha multiplier and alpha offset are
    // left as they were.
    t.red_multiplier = t.green_multiplier = t.blue_multiplier = 0;
    t.red_offset = (color >> 16) & 0xFF;
    t.green_offset = (color >> 8) & 0xFF;
    t.blue_offset = color & 0xFF;
    TRY(write(machine, self, t));
    return Value();
}

Result<Value> concat(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ColorTransform a = TRY(read_color_transform(machine, self));
    ColorTransform b = TRY(read_color_transform(machine, argument(arguments, 0)));
    // The result equals applying the argument's transform first and then self's. A colour x
    // becomes a.m * (b.m * x + b.o) + a.o, which gives c.m = a.m * b.m and c.o = a.o + a.m * b.o.
    // Only self is changed; the argument object is left as it was.
    ColorTransform c;
    c.red_multiplier = a.red_multiplier * b.red_multiplier;
    c.green_multiplier = a.green_multiplier * b.green_multiplier;
    c.blue_multiplier = a.blue_multiplier * b.blue_multiplier;
    c.alpha_multiplier = a.alpha_multiplier * b.alpha_multiplier;
    c.red_offset = a.red_offset + a.red_multiplier * b.red_offset;
    c.green_offset = a.green_offset + a.green_multiplier * b.green_offset;
    c.blue_offset = a.blue_offset + a.blue_multiplier * b.blue_offset;
    c.alpha_offset = a.alpha_offset + a.alpha_multiplier * b.alpha_offset;
    TRY(write(machine, self, c));
    return Value();
}

Result<Value> to_string(Machine& machine, Value const& self, std::span<Value const>)
{
    std::string text = "(";
    for (int i = 0; i < 8; ++i) {
        // Converts the raw member values to strings instead of going through read_color_transform,
        // so non-numeric members print as they are stored.
        String part = TRY(machine.to_string(TRY(machine.get_member(self, field_names[i]))));
        text += (i ? ", " : "") + std::string(field_names[i]) + "=" + part.text();
    }
    return Value(text + ")");
}

}

Result<Object*> make_color_transform(Machine& machine, ColorTransform const& t)
{
    // The object gets the ColorTransform prototype stored by install_color_transform_class, so
    // that must run before this function.
    Object* object = machine.new_object(machine.builtins().color_transform_prototype);
    TRY(write(machine, Value(object), t));
    return object;
}

Result<ColorTransform> read_color_transform(Machine& machine, Value const& object)
{
    double values[8];
    // Members are fetched and converted in field_names order, and the first failure ends the read.
    for (int i = 0; i < 8; ++i)
        values[i] = TRY(machine.to_number(TRY(machine.get_member(object, field_names[i]))));
    return ColorTransform { values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7] };
}

void install_color_transform_class(Machine& machine)
{
    Object* prototype = machine.new_object();
    // Stores the prototype so make_color_transform can give native-created objects the same
    // methods as script-created ones.
    machine.builtins().color_transform_prototype = prototype;
    Object* constructor = machine.new_class(color_transform_call, nullptr, prototype);
    machine.define(geom_package(machine), "ColorTransform", constructor, property_flags::hidden);
    machine.define_accessor(prototype, "rgb", rgb, set_rgb);
    machine.define_method(prototype, "concat", concat);
    machine.define_method(prototype, "toString", to_string);
}

}
