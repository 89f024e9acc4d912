#pragma once
// The built-in classes and functions, one file each, and the helpers they share.

#include "flash/avm1/machine.h"

#include <span>
#include <string>
#include <string_view>

namespace flash::avm1 {

void install_all_builtins(Machine&);

void install_object_class(Machine&);
void install_function_class(Machine&);
void install_array_class(Machine&);
void install_string_class(Machine&);
void install_number_class(Machine&);
void install_boolean_class(Machine&);
void install_math(Machine&);
void install_date_class(Machine&);
void install_error_class(Machine&);
void install_global_functions(Machine&);
void install_timer_functions(Machine&);
void install_as_broadcaster(Machine&);
void install_key(Machine&);
void install_mouse(Machine&);
void install_stage(Machine&);
void install_system(Machine&);
void install_selection(Machine&);
void install_color_class(Machine&);
void install_point_class(Machine&);
void install_rectangle_class(Machine&);
void install_matrix_class(Machine&);
void install_color_transform_class(Machine&);
void install_transform_class(Machine&);
void install_text_format_class(Machine&);
void install_sound_class(Machine&);
void install_load_vars_class(Machine&);
void install_xml_node_class(Machine&);
void install_xml_class(Machine&);
void install_shared_object_class(Machine&);
void install_movie_clip_class(Machine&);
void install_button_class(Machine&);
void install_text_field_class(Machine&);

// ---- Arguments ----
inline Value argument(std::span<Value const> arguments, std::size_t index)
{
    return index < arguments.size() ? arguments[index] : Value();
}
Result<double> number_argument(Machine&, std::span<Value const>, std::size_t index, double fallback);
Result<std::string> string_argument(Machine&, std::span<Value const>, std::size_t index, std::string_view fallback);

template<typename T>
T* data_of(Value const& value)
{
    Object* object = value.as_object();
    return object ? object->data_as<T>() : nullptr;
}

// A class installed on _global: its constructor and prototype (made when not given).
struct ClassObjects {
    Object* constructor;
    Object* prototype;
};
ClassObjects install_class(Machine&, std::string_view name, NativeFunction call, NativeFunction construct,
    Object* prototype = nullptr, std::uint16_t flags = property_flags::hidden);

// ---- Shared by several built-ins ----
// URL encoding as escape()/unescape() and LoadVars do it (UTF-8 from SWF 6, the code page before).
std::string url_escape(Machine&, std::string_view);
std::string url_unescape(Machine&, std::string_view);
// "a=1&b=2" into members of the object.
Result<void> decode_variables(Machine&, Object* target, std::string_view text);
// Sets a clip's variables from loaded text, then raises its Data event (loadVariables).
Result<Value> apply_loaded_variables(Machine&, Value const& this_value, std::span<Value const>);
// Writes every local shared object the movie opened.
Result<void> flush_shared_objects(Machine&);
// Makes a clip out of a target argument: a clip value, or a path relative to the running clip.
Result<ClipHandle> clip_argument(Machine&, Value const&);
// ASBroadcaster.initialize: adds _listeners, addListener, removeListener and broadcastMessage.
Result<void> initialize_broadcaster(Machine&, Object* target);
// The flash.geom package object, made on first use.
Object* geom_package(Machine&);
// flash.geom objects made from and read into host values.
Result<Object*> make_matrix(Machine&, Matrix const&);
Result<Matrix> read_matrix(Machine&, Value const&);
Result<Object*> make_color_transform(Machine&, ColorTransform const&);
Result<ColorTransform> read_color_transform(Machine&, Value const&);
Result<Object*> make_point(Machine&, double x, double y);
// TextFormat objects to and from the host's TextFormatData.
Result<Object*> make_text_format(Machine&, TextFormatData const&);
Result<TextFormatData> read_text_format(Machine&, Value const&);
// Array sorting shared by sort and sortOn.
namespace sort_flags {
inline constexpr int case_insensitive = 1;
inline constexpr int descending = 2;
inline constexpr int unique = 4;
inline constexpr int return_indexed_array = 8;
inline constexpr int numeric = 16;
}

}
