// Color: a clip's colour transform in the SWF 5 style (percentages and offsets).

#include "flash/avm1/builtins/builtins.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Keeps the target argument exactly as given, a clip or a path, and resolves it on each call. A
// path therefore reaches whatever clip holds that name at call time.
class ColorData final : public ObjectData {
public:
    explicit ColorData(Value target) : target(std::move(target)) { }
    Value target;
    // Marks the target so the collector keeps it alive as long as the Color object.
    void visit_references(Tracer& tracer) override { tracer.mark(target); }
};

Result<ClipHandle> target_of(Machine& machine, Value const& self)
{
    auto* data = data_of<ColorData>(self);
    // A this without ColorData, such as a plain object, gives an empty handle, and the methods
    // then do nothing.
    if (!data)
        return ClipHandle {};
    return clip_argument(machine, data->target);
}

Result<Value> color_call(Machine&, Value const& self, std::span<Value const> arguments)
{
    // Runs as the constructor on the new object and attaches the target. Any data already attached
    // is replaced.
    if (Object* object = self.as_object())
        object->set_data(std::make_unique<ColorData>(argument(arguments, 0)));
    return Value();
}

Result<Value> set_rgb(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = TRY(target_of(machine, self));
    if (!clip)
        return Value();
    std::uint32_t color = to_uint32(TRY(number_argument(machine, arguments, 0, 0)));
    ColorTransform t = machine.host().color_transform(clip);
    // The colour multipliers become 0 and the offsets carry the colour, so the clip is painted
    // flat. Alpha is kept. For example, 0xFF8000 gives offsets 255, 128 and 0.
    t.red_multiplier = t.green_multiplier = t.blue_multiplier = 0;
    t.red_offset = (color >> 16) & 0xFF;
    t.green_offset = (color >> 8) & 0xFF;
    t.blue_offset = color & 0xFF;
    machine.host().set_color_transform(clip, t);
    return Value();
}

Result<Value> get_rgb(Machine& machine, Value const& self, std::span<Value const>)
{
    ClipHandle clip = TRY(target_of(machine, self));
    if (!clip)
        return Value();
    ColorTransform t = machine.host().color_transform(clip);
    // Each offset goes through to_uint32 and keeps its low byte. For example, an offset of 300
    // reads as 44.
    auto channel = [](double offset) { return to_uint32(offset) & 0xFF; };
    return Value(static_cast<double>((channel(t.red_offset) << 16) | (channel(t.green_offset) << 8) | channel(t.blue_offset)));
}

// Same order as the fields array in setTransform and the values array in getTransform: four
// multipliers, then four offsets.
constexpr char const* keys[] = { "ra", "ga", "ba", "aa", "rb", "gb", "bb", "ab" };

Result<Value> set_transform(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = TRY(target_of(machine, self));
    Value source = argument(arguments, 0);
    if (!clip || !source.is_object())
        return Value();
    ColorTransform t = machine.host().color_transform(clip);
    double* fields[] = { &t.red_multiplier, &t.green_multiplier, &t.blue_multiplier, &t.alpha_multiplier, &t.red_offset,
        &t.green_offset, &t.blue_offset, &t.alpha_offset };
    for (int i = 0; i < 8; ++i) {
        Value value = TRY(machine.get_member(source, keys[i]));
        // Missing keys and NaN values keep the clip's current value.
        if (value.is_undefined())
            continue;
        double number = TRY(machine.to_number(value));
        if (std::isnan(number))
            continue;
        *fields[i] = i < 4 ? number / 100 : number;
    }
    machine.host().set_color_transform(clip, t);
    return Value();
}

// Multipliers are reported as percentages. For example, 0.5 reads as 50, while offsets are
// returned as they are.
Result<Value> get_transform(Machine& machine, Value const& self, std::span<Value const>)
{
    ClipHandle clip = TRY(target_of(machine, self));
    if (!clip)
        return Value();
    ColorTransform t = machine.host().color_transform(clip);
    double values[] = { t.red_multiplier * 100, t.green_multiplier * 100, t.blue_multiplier * 100, t.alpha_multiplier * 100,
        t.red_offset, t.green_offset, t.blue_offset, t.alpha_offset };
    Object* result = machine.new_object();
    for (int i = 0; i < 8; ++i)
        TRY(machine.set_member(Value(result), keys[i], values[i]));
    return Value(result);
}

}

void install_color_class(Machine& machine)
{
    auto classes = install_class(machine, "Color", color_call, nullptr);
    machine.define_method(classes.prototype, "setRGB", set_rgb);
    machine.define_method(classes.prototype, "getRGB", get_rgb);
    machine.define_method(classes.prototype, "setTransform", set_transform);
    machine.define_method(classes.prototype, "getTransform", get_transform);
}

}
