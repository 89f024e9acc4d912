// Sound: event sounds attached by linkage name, played and mixed by the host.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Per-object state that sound_call attaches to a Sound instance. Every prototype method fetches it
// with data_of and returns undefined when this is not a constructed Sound.
class SoundData final : public ObjectData {
public:
    // Key the host uses for this sound. It is assigned once from next_sound_id and registered with
    // the machine against the owning object.
    SoundId id { 0 };
    // Constructor argument naming the clip the sound belongs to. Undefined means no clip, and
    // owner_of resolves it again on every call.
    Value target;
    // Linkage name set by attachSound and passed on by start and duration; loadSound clears it.
    std::string export_name;
    // Marks target so the collector keeps the clip value alive for as long as this sound object
    // lives.
    void visit_references(Tracer& tracer) override { tracer.mark(target); }
};

// Resolves the stored target to a clip handle on each call rather than caching one. An undefined
// target yields an empty handle, and anything else goes through clip_argument, which can fail.
Result<ClipHandle> owner_of(Machine& machine, SoundData const& data)
{
    if (data.target.is_undefined())
        return ClipHandle {};
    return clip_argument(machine, data.target);
}

// Runs as the Sound constructor. When this is not an object it returns undefined without attaching
// any data, so every later method call on that value also returns undefined.
Result<Value> sound_call(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* object = self.as_object();
    if (!object)
        return Value();
    auto data = std::make_unique<SoundData>();
    data->id = machine.next_sound_id();
    data->target = argument(arguments, 0);
    // Registers with data->id before the move on the next line hands the SoundData to the object
    // and leaves data empty.
    machine.register_sound(data->id, object);
    object->set_data(std::move(data));
    return Value();
}

Result<Value> attach_sound(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* data = data_of<SoundData>(self);
    if (!data)
        return Value();
    data->export_name = TRY(string_argument(machine, arguments, 0, ""));
    return Value();
}

Result<Value> start(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* data = data_of<SoundData>(self);
    if (!data)
        return Value();
    double offset = TRY(number_argument(machine, arguments, 0, 0));
    double loops = TRY(number_argument(machine, arguments, 1, 1));
    SoundStart request;
    request.sound = data->id;
    request.owner = TRY(owner_of(machine, *data));
    request.export_name = data->export_name;
    // Negative, NaN or infinite offsets start the sound at 0 seconds.
    request.offset_seconds = std::isfinite(offset) && offset > 0 ? offset : 0;
    // The loop count truncates toward zero and caps at 32767, which keeps the int cast in range.
    // NaN, infinite or below 1 gives 1. For example, 2.7 gives 2 and 1e6 gives 32767.
    request.loops = std::isfinite(loops) && loops >= 1 ? static_cast<int>(std::min(loops, 32767.0)) : 1;
    machine.host().start_sound(request);
    return Value();
}

Result<Value> stop(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* data = data_of<SoundData>(self);
    if (!data)
        return Value();
    std::string name = TRY(string_argument(machine, arguments, 0, ""));
    // The name is forwarded as read; with no argument it is the empty string.
    machine.host().stop_sounds(TRY(owner_of(machine, *data)), name);
    return Value();
}

Result<Value> get_volume(Machine& machine, Value const& self, std::span<Value const>)
{
    auto* data = data_of<SoundData>(self);
    if (!data)
        return Value();
    // Volume belongs to the owner's transform, not to this sound, so Sound objects sharing a
    // target report the same value.
    return Value(machine.host().sound_transform(TRY(owner_of(machine, *data))).volume);
}

Result<Value> set_volume(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* data = data_of<SoundData>(self);
    if (!data)
        return Value();
    double volume = TRY(number_argument(machine, arguments, 0, 100));
    // NaN leaves the transform untouched. Any other value, including one outside 0 to 100, is
    // stored without clamping.
    if (std::isnan(volume))
        return Value();
    ClipHandle owner = TRY(owner_of(machine, *data));
    // Read-modify-write keeps pan and the four mix levels as they were.
    SoundTransform t = machine.host().sound_transform(owner);
    t.volume = volume;
    machine.host().set_sound_transform(owner, t);
    return Value();
}

Result<Value> get_pan(Machine& machine, Value const& self, std::span<Value const>)
{
    auto* data = data_of<SoundData>(self);
    if (!data)
        return Value();
    return Value(machine.host().sound_transform(TRY(owner_of(machine, *data))).pan);
}

Result<Value> set_pan(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* data = data_of<SoundData>(self);
    if (!data)
        return Value();
    double pan = TRY(number_argument(machine, arguments, 0, 0));
    if (std::isnan(pan))
        return Value();
    ClipHandle owner = TRY(owner_of(machine, *data));
    SoundTransform t = machine.host().sound_transform(owner);
    // Pan is clamped to [-100, 100]. For example, pan 30 gives left_to_left 70 and right_to_right
    // 100, while pan -40 gives 100 and 60.
    t.pan = std::clamp(pan, -100.0, 100.0);
    // A pan moves the far side's level down; the near side stays full.
    t.left_to_left = t.pan > 0 ? 100 - t.pan : 100;
    t.right_to_right = t.pan < 0 ? 100 + t.pan : 100;
    // Cross-channel levels are zeroed, so setPan discards any cross mixing set earlier through
    // setTransform.
    t.left_to_right = t.right_to_left = 0;
    machine.host().set_sound_transform(owner, t);
    return Value();
}

// Object keys for the four mix levels. The arrays in getTransform and setTransform list their
// fields in this same order, so all three must change together.
constexpr char const* mix_keys[] = { "ll", "lr", "rr", "rl" };

Result<Value> get_transform(Machine& machine, Value const& self, std::span<Value const>)
{
    auto* data = data_of<SoundData>(self);
    if (!data)
        return Value();
    SoundTransform t = machine.host().sound_transform(TRY(owner_of(machine, *data)));
    double values[] = { t.left_to_left, t.left_to_right, t.right_to_right, t.right_to_left };
    // A fresh object is built on every call; changing it has no effect until it is passed to
    // setTransform.
    Object* result = machine.new_object();
    for (int i = 0; i < 4; ++i)
        TRY(machine.set_member(Value(result), mix_keys[i], values[i]));
    return Value(result);
}

Result<Value> set_transform(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* data = data_of<SoundData>(self);
    Value source = argument(arguments, 0);
    // A non-object argument or a non-Sound this makes the call do nothing.
    if (!data || !source.is_object())
        return Value();
    ClipHandle owner = TRY(owner_of(machine, *data));
    SoundTransform t = machine.host().sound_transform(owner);
    double* fields[] = { &t.left_to_left, &t.left_to_right, &t.right_to_right, &t.right_to_left };
    for (int i = 0; i < 4; ++i) {
        Value value = TRY(machine.get_member(source, mix_keys[i]));
        // Undefined members skip to_number. NaN from either path leaves that level unchanged, so
        // {ll: 50} changes only left_to_left.
        double number = value.is_undefined() ? std::nan("") : TRY(machine.to_number(value));
        if (!std::isnan(number))
            *fields[i] = number;
    }
    machine.host().set_sound_transform(owner, t);
    return Value();
}

Result<Value> load_sound(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto* data = data_of<SoundData>(self);
    if (!data)
        return Value();
    std::string url = TRY(string_argument(machine, arguments, 0, ""));
    bool streaming = machine.to_boolean(argument(arguments, 1));
    // Clearing the linkage name means duration and later start calls no longer pass the attached
    // name.
    data->export_name.clear();
    machine.host().load_sound(data->id, url, streaming);
    return Value();
}

Result<Value> position(Machine& machine, Value const& self, std::span<Value const>)
{
    auto* data = data_of<SoundData>(self);
    // Host milliseconds are floored to a whole number; a non-Sound this reads as undefined.
    return data ? Value(std::floor(machine.host().sound_position_ms(data->id))) : Value();
}

Result<Value> duration(Machine& machine, Value const& self, std::span<Value const>)
{
    auto* data = data_of<SoundData>(self);
    return data ? Value(std::floor(machine.host().sound_duration_ms(data->id, data->export_name))) : Value();
}

}

void install_sound_class(Machine& machine)
{
    auto classes = install_class(machine, "Sound", sound_call, nullptr);
    machine.builtins().sound_prototype = classes.prototype;
    Object* prototype = classes.prototype;
    machine.define_method(prototype, "attachSound", attach_sound);
    machine.define_method(prototype, "start", start);
    machine.define_method(prototype, "stop", stop);
    machine.define_method(prototype, "getVolume", get_volume);
    machine.define_method(prototype, "setVolume", set_volume);
    machine.define_method(prototype, "getPan", get_pan);
    machine.define_method(prototype, "setPan", set_pan);
    machine.define_method(prototype, "getTransform", get_transform);
    machine.define_method(prototype, "setTransform", set_transform);
    machine.define_method(prototype, "loadSound", load_sound);
    // position and duration are given no setter.
    machine.define_accessor(prototype, "position", position, nullptr);
    machine.define_accessor(prototype, "duration", duration, nullptr);
}

}
