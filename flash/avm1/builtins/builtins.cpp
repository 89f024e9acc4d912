/*
 * Installs every built-in class and global into a machine in one fixed order, and holds the
 * helpers the built-in files share. These helpers read optional arguments with fallbacks, put a
 * class's constructor on _global, find or make the flash.geom package, and turn a target argument
 * into a clip handle. install_all_builtins must run before any of these helpers, because they read
 * prototypes and objects that it stores in machine.builtins().
 */
#include "flash/avm1/builtins/builtins.h"

namespace flash::avm1 {

void install_all_builtins(Machine& machine)
{
    // Object and Function first: every other class hangs off their prototypes.
    install_object_class(machine);
    install_function_class(machine);
    install_array_class(machine);
    install_string_class(machine);
    install_number_class(machine);
    install_boolean_class(machine);
    install_math(machine);
    install_date_class(machine);
    install_error_class(machine);
    install_global_functions(machine);
    install_timer_functions(machine);
    // AsBroadcaster comes before Key, Mouse, Stage and Selection because initialize_broadcaster
    // copies its methods from builtins().as_broadcaster, which is set here.
    install_as_broadcaster(machine);
    install_key(machine);
    install_mouse(machine);
    install_stage(machine);
    install_system(machine);
    install_selection(machine);
    install_color_class(machine);
    install_point_class(machine);
    install_rectangle_class(machine);
    install_matrix_class(machine);
    install_color_transform_class(machine);
    install_transform_class(machine);
    install_text_format_class(machine);
    install_sound_class(machine);
    install_load_vars_class(machine);
    install_xml_node_class(machine);
    install_xml_class(machine);
    install_shared_object_class(machine);
    install_movie_clip_class(machine);
    install_button_class(machine);
    install_text_field_class(machine);
}

// A missing argument or an undefined one gives the fallback, and any other value goes through
// to_number. For example, slice(2) gets length as its end.
Result<double> number_argument(Machine& machine, std::span<Value const> arguments, std::size_t index, double fallback)
{
    if (index >= arguments.size() || arguments[index].is_undefined())
        return fallback;
    return machine.to_number(arguments[index]);
}

// Same rule as number_argument, with to_std_string for the conversion.
Result<std::string> string_argument(Machine& machine, std::span<Value const> arguments, std::size_t index,
    std::string_view fallback)
{
    if (index >= arguments.size() || arguments[index].is_undefined())
        return std::string(fallback);
    return machine.to_std_string(arguments[index]);
}

ClassObjects install_class(Machine& machine, std::string_view name, NativeFunction call, NativeFunction construct,
    Object* prototype, std::uint16_t flags)
{
    // When no prototype is given, a plain object is made, so every class has a prototype.
    if (!prototype)
        prototype = machine.new_object();
    Object* constructor = machine.new_class(call, construct, prototype);
    // The constructor is defined on _global under the given name, hidden by default.
    machine.define(machine.builtins().global, name, constructor, flags);
    return { constructor, prototype };
}

Object* geom_package(Machine& machine)
{
    Object* global = machine.builtins().global;
    // An existing property is reused only when it holds an object; otherwise a new hidden package
    // object is defined under that name.
    auto find_or_make = [&](Object* parent, std::string_view name) {
        Property* existing = parent->properties().find(machine.name(name).key);
        if (existing && existing->value.is_object())
            return existing->value.as_object();
        Object* package = machine.new_object();
        machine.define(parent, name, package, property_flags::hidden);
        return package;
    };
    // Finds or makes _global.flash first, then flash.geom inside it.
    return find_or_make(find_or_make(global, "flash"), "geom");
}

Result<ClipHandle> clip_argument(Machine& machine, Value const& value)
{
    // A value that is already a clip is used directly.
    if (ClipHandle handle = machine.clip_handle(value))
        return handle;
    // Null and undefined give an empty handle, which callers treat as no clip.
    if (value.is_nullish())
        return ClipHandle {};
    Frame* frame = machine.current_frame();
    // Paths resolve from the running frame's target when there is one, else from the current
    // clip's object.
    Object* start = frame && frame->target ? frame->target : machine.clip_object(machine.current_clip());
    Object* object = TRY(machine.resolve_target(frame, start, value));
    return machine.clip_handle(object);
}

}
