// flash.geom.Transform: a clip's matrix and colour transform as objects.

#include "flash/avm1/builtins/builtins.h"

namespace flash::avm1 {

namespace {

// Attached to a Transform instance to hold the clip that its accessors read and write.
class TransformData final : public ObjectData {
public:
    explicit TransformData(ClipHandle clip) : clip(clip) { }
    ClipHandle clip;
};

// Returns an empty handle when self has no TransformData, as happens for a Transform built without
// a clip. The accessors then do nothing.
ClipHandle clip_of(Value const& self)
{
    auto* data = data_of<TransformData>(self);
    return data ? data->clip : ClipHandle {};
}

// Binds the instance to the clip resolved from the first argument. When no clip resolves, no data
// is attached and the instance stays inert.
Result<Value> transform_call(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(argument(arguments, 0));
    if (Object* object = self.as_object(); object && clip)
        object->set_data(std::make_unique<TransformData>(clip));
    return Value();
}

// The matrix getter asks the host for the clip's matrix on each read and converts it with
// make_matrix. It returns undefined when there is no clip.
Result<Value> matrix(Machine& machine, Value const& self, std::span<Value const>)
{
    ClipHandle clip = clip_of(self);
    if (!clip)
        return Value();
    return Value(TRY(make_matrix(machine, machine.host().matrix(clip))));
}

// The matrix setter ignores non-object values. An object is read with read_matrix and passed to
// the host, and read errors propagate before the host is called.
Result<Value> set_matrix(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = clip_of(self);
    if (clip && argument(arguments, 0).is_object())
        machine.host().set_matrix(clip, TRY(read_matrix(machine, arguments[0])));
    return Value();
}

// Works like matrix, but for the colour transform.
Result<Value> color_transform(Machine& machine, Value const& self, std::span<Value const>)
{
    ClipHandle clip = clip_of(self);
    if (!clip)
        return Value();
    return Value(TRY(make_color_transform(machine, machine.host().color_transform(clip))));
}

// Works like set_matrix, using read_color_transform.
Result<Value> set_color_transform(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = clip_of(self);
    if (clip && argument(arguments, 0).is_object())
        machine.host().set_color_transform(clip, TRY(read_color_transform(machine, arguments[0])));
    return Value();
}

}

// The constructor is a hidden member of the geom package. Both properties are accessors on the
// prototype, so each access goes through to the host.
void install_transform_class(Machine& machine)
{
    Object* prototype = machine.new_object();
    machine.builtins().transform_prototype = prototype;
    Object* constructor = machine.new_class(transform_call, nullptr, prototype);
    machine.define(geom_package(machine), "Transform", constructor, property_flags::hidden);
    machine.define_accessor(prototype, "matrix", matrix, set_matrix);
    machine.define_accessor(prototype, "colorTransform", color_transform, set_color_transform);
}

}
