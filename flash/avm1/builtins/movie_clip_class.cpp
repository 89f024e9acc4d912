// MovieClip: timeline control, making and removing clips, geometry, dragging, the drawing API
// and loading, all forwarded to the host. Properties (_x ...) are answered by the interpreter's
// display-object members.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Gives the MovieClip prototype its methods; each one resolves `this` to a host clip handle and
// does nothing when that fails. Arguments are converted with the machine's conversions, so a
// conversion error returns early, before the host is called. Clip-making methods get a handle from
// the host, run construct_clip with an optional init object, and return the clip's script object.
// Drawing methods build DrawCommand values and pass them to Host::draw. Loading methods either
// call the host directly or defer a call.
int depth_value(double depth)
{
    // NaN and infinities give 0; finite values are clamped to int range and then truncated, so 3.7
    // gives 3 and -1e12 gives -2147483648.
    return std::isfinite(depth) ? static_cast<int>(std::clamp(depth, -2147483648.0, 2147483647.0)) : 0;
}

Result<Value> movie_clip_call(Machine&, Value const&, std::span<Value const>)
{
    // Does nothing; clip objects come from construct_clip on handles the host makes, not from this
    // constructor.
    return Value();
}

Result<void> goto_frame(Machine& machine, ClipHandle clip, Value const& frame, AfterGoto after)
{
    Value target = frame;
    // A string is first tried as a number, so "3" is a frame and "intro" is a label.
    if (frame.is_string()) {
        double number = string_to_number(frame.as_string(), 7);
        if (std::isnan(number)) {
            // An unknown label leaves the clip where it is.
            if (auto labelled = machine.host().frame_of_label(clip, frame.as_string()))
                machine.host().goto_frame(clip, *labelled, after);
            return {};
        }
        target = number;
    }
    double number = TRY(machine.to_number(target));
    if (std::isfinite(number))
        machine.host().goto_frame(clip, static_cast<int>(std::clamp(std::trunc(number) - 1, 0.0, 1e9)), after);
    return {};
}

Result<Value> goto_and_play(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    // A call with no frame argument, or on a non-clip, does nothing and returns undefined.
    if (ClipHandle clip = machine.clip_handle(self); clip && !arguments.empty())
        TRY(goto_frame(machine, clip, arguments[0], AfterGoto::Play));
    return Value();
}

Result<Value> goto_and_stop(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    if (ClipHandle clip = machine.clip_handle(self); clip && !arguments.empty())
        TRY(goto_frame(machine, clip, arguments[0], AfterGoto::Stop));
    return Value();
}

template<void (Host::*action)(ClipHandle)>
Result<Value> timeline(Machine& machine, Value const& self, std::span<Value const>)
{
    if (ClipHandle clip = machine.clip_handle(self))
        (machine.host().*action)(clip);
    return Value();
}

Result<Value> made_clip(Machine& machine, ClipHandle made, Value const& init)
{
    // A null handle means the host made nothing, so no construction runs.
    if (!made)
        return Value();
    // init.as_object() may be null when no init object was passed; construct_clip runs before the
    // object is looked up.
    TRY(machine.construct_clip(made, init.as_object()));
    Object* object = machine.clip_object(made);
    return object ? Value(object) : Value();
}

Result<Value> attach_movie(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    // All three of id, name and depth are required; the init object at index 3 is optional.
    if (!clip || arguments.size() < 3)
        return Value();
    std::string id = TRY(machine.to_std_string(arguments[0]));
    std::string name = TRY(machine.to_std_string(arguments[1]));
    int depth = depth_value(TRY(machine.to_number(arguments[2])));
    return made_clip(machine, machine.host().attach_movie(clip, id, name, depth), argument(arguments, 3));
}

Result<Value> duplicate_movie_clip(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    if (!clip || arguments.size() < 2)
        return Value();
    std::string name = TRY(machine.to_std_string(arguments[0]));
    int depth = depth_value(TRY(machine.to_number(arguments[1])));
    // The init object is the third argument here, one place earlier than for attachMovie.
    return made_clip(machine, machine.host().duplicate_clip(clip, name, depth), argument(arguments, 2));
}

Result<Value> create_empty_movie_clip(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    if (!clip || arguments.size() < 2)
        return Value();
    std::string name = TRY(machine.to_std_string(arguments[0]));
    int depth = depth_value(TRY(machine.to_number(arguments[1])));
    // No init object is accepted, so construct_clip gets an undefined value.
    return made_clip(machine, machine.host().create_empty_movie_clip(clip, name, depth), Value());
}

Result<Value> create_text_field(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    // All six arguments are required: name, depth, x, y, width and height.
    if (!clip || arguments.size() < 6)
        return Value();
    std::string name = TRY(machine.to_std_string(arguments[0]));
    int depth = depth_value(TRY(machine.to_number(arguments[1])));
    double values[4];
    for (int i = 0; i < 4; ++i) {
        values[i] = TRY(machine.to_number(arguments[2 + i]));
        if (!std::isfinite(values[i]))
            values[i] = 0;
    }
    // Width and height become corners: (10, 20, 100, 30) gives x 10..110 and y 20..50.
    Rect bounds { values[0], values[1], values[0] + values[2], values[1] + values[3] };
    ClipHandle field = machine.host().create_text_field(clip, name, depth, bounds);
    // Unlike the other clip-making methods, the field's object is returned without construct_clip.
    Object* object = machine.clip_object(field);
    return object ? Value(object) : Value();
}

Result<Value> remove_movie_clip(Machine& machine, Value const& self, std::span<Value const>)
{
    if (ClipHandle clip = machine.clip_handle(self))
        machine.host().remove_clip(clip);
    return Value();
}

Result<Value> swap_depths(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    if (!clip || arguments.empty())
        return Value();
    // A clip argument means swap with that clip's current depth.
    if (ClipHandle other = machine.clip_handle(arguments[0])) {
        machine.host().swap_depths(clip, machine.host().depth(other));
        return Value();
    }
    if (arguments[0].is_string()) {
        // A string is resolved as a target path; when it resolves to nothing, no swap takes place.
        ClipHandle other = TRY(clip_argument(machine, arguments[0]));
        if (other)
            machine.host().swap_depths(clip, machine.host().depth(other));
        return Value();
    }
    double depth = TRY(machine.to_number(arguments[0]));
    // Any other value is a depth number; NaN or Infinity is ignored, not mapped to 0.
    if (std::isfinite(depth))
        machine.host().swap_depths(clip, depth_value(depth));
    return Value();
}

Result<Value> get_depth(Machine& machine, Value const& self, std::span<Value const>)
{
    ClipHandle clip = machine.clip_handle(self);
    return clip ? Value(machine.host().depth(clip)) : Value();
}

Result<Value> next_highest_depth(Machine& machine, Value const& self, std::span<Value const>)
{
    ClipHandle clip = machine.clip_handle(self);
    return clip ? Value(machine.host().next_highest_depth(clip)) : Value();
}

Result<Value> instance_at_depth(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    if (!clip || arguments.empty())
        return Value();
    // Unlike swapDepths, a NaN depth here becomes depth 0 through depth_value.
    ClipHandle found = machine.host().child_at_depth(clip, depth_value(TRY(machine.to_number(arguments[0]))));
    Object* object = machine.clip_object(found);
    return object ? Value(object) : Value();
}

Result<Value> bounds(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    if (!clip)
        return Value();
    ClipHandle space = clip;
    // An undefined or missing argument measures in the clip's own space.
    if (!arguments.empty() && !arguments[0].is_undefined())
        space = TRY(clip_argument(machine, arguments[0]));
    // A target that resolves to nothing returns undefined rather than bounds in some other space.
    if (!space)
        return Value();
    Rect rect = machine.host().bounds(clip, space);
    Object* result = machine.new_object();
    TRY(machine.set_member(Value(result), "xMin", rect.x_min));
    TRY(machine.set_member(Value(result), "xMax", rect.x_max));
    TRY(machine.set_member(Value(result), "yMin", rect.y_min));
    TRY(machine.set_member(Value(result), "yMax", rect.y_max));
    return Value(result);
}

Result<Value> hit_test(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    if (!clip || arguments.empty())
        return Value(false);
    // Two or more arguments select the point form; a truthy third argument tests the shape instead
    // of the bounding box.
    if (arguments.size() >= 2) {
        Point point { TRY(machine.to_number(arguments[0])), TRY(machine.to_number(arguments[1])) };
        HitShape shape = machine.to_boolean(argument(arguments, 2)) ? HitShape::Shape : HitShape::Bounds;
        return Value(machine.host().hit_test_point(clip, point, shape));
    }
    ClipHandle other = TRY(clip_argument(machine, arguments[0]));
    // One argument selects the clip form; a target that resolves to nothing gives false.
    return Value(other && machine.host().hit_test_clip(clip, other));
}

Result<Value> convert_point(Machine& machine, Value const& self, std::span<Value const> arguments, bool to_global)
{
    ClipHandle clip = machine.clip_handle(self);
    Value point = argument(arguments, 0);
    // The point must be an object because the result is written back into its x and y.
    if (!clip || !point.is_object())
        return Value();
    Point p { TRY(machine.to_number(TRY(machine.get_member(point, "x")))), TRY(machine.to_number(TRY(machine.get_member(point, "y")))) };
    Point converted = to_global ? machine.host().local_to_global(clip, p) : machine.host().global_to_local(clip, p);
    TRY(machine.set_member(point, "x", converted.x));
    TRY(machine.set_member(point, "y", converted.y));
    // The caller's point is changed in place; the method itself returns undefined.
    return Value();
}

Result<Value> local_to_global(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    return convert_point(machine, self, arguments, true);
}

Result<Value> global_to_local(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    return convert_point(machine, self, arguments, false);
}

Result<Value> start_drag(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    if (!clip)
        return Value();
    LockCenter lock = machine.to_boolean(argument(arguments, 0)) ? LockCenter::Yes : LockCenter::No;
    std::optional<Rect> constraint;
    // The constraint needs all four bounds (left, top, right, bottom at indices 1 to 4); fewer
    // arguments leave the drag unconstrained.
    if (arguments.size() >= 5) {
        constraint = Rect { TRY(machine.to_number(arguments[1])), TRY(machine.to_number(arguments[2])),
            TRY(machine.to_number(arguments[3])), TRY(machine.to_number(arguments[4])) };
    }
    machine.host().start_drag(clip, lock, constraint);
    return Value();
}

Result<Value> stop_drag(Machine& machine, Value const&, std::span<Value const>)
{
    // Does not look at `this`; any drag in progress is stopped.
    machine.host().stop_drag();
    return Value();
}

// ---- Drawing ----

Result<Value> draw(Machine& machine, Value const& self, DrawCommand const& command)
{
    // Commands on a non-clip are dropped.
    if (ClipHandle clip = machine.clip_handle(self))
        machine.host().draw(clip, command);
    return Value();
}

Result<std::uint32_t> color_argument(Machine& machine, std::span<Value const> arguments, std::size_t index)
{
    // Only the low 24 bits are kept, so 0xFF336699 gives 0x336699; a missing color is 0.
    return to_uint32(TRY(number_argument(machine, arguments, index, 0))) & 0xFFFFFF;
}

Result<Value> clear(Machine& machine, Value const& self, std::span<Value const>)
{
    return draw(machine, self, DrawClear {});
}

Result<Value> line_style(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    DrawLineStyle style;
    // A missing thickness is passed on as NaN rather than a number; the other fields get fixed
    // defaults.
    style.thickness = TRY(number_argument(machine, arguments, 0, std::nan("")));
    style.rgb = TRY(color_argument(machine, arguments, 1));
    style.alpha = TRY(number_argument(machine, arguments, 2, 100));
    style.pixel_hinting = machine.to_boolean(argument(arguments, 3));
    style.scale_mode = TRY(string_argument(machine, arguments, 4, "normal"));
    style.caps = TRY(string_argument(machine, arguments, 5, "round"));
    style.joints = TRY(string_argument(machine, arguments, 6, "round"));
    style.miter_limit = TRY(number_argument(machine, arguments, 7, 3));
    return draw(machine, self, style);
}

Result<Value> begin_fill(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    // beginFill with no color ends the current fill instead of starting one.
    if (argument(arguments, 0).is_undefined())
        return draw(machine, self, DrawEndFill {});
    return draw(machine, self, DrawBeginFill { TRY(color_argument(machine, arguments, 0)), TRY(number_argument(machine, arguments, 1, 100)) });
}

Result<std::vector<double>> numbers_of(Machine& machine, Value const& list)
{
    std::vector<double> numbers;
    if (Object* array = list.as_object(); array && array->array()) {
        // Iterates over a copy of the elements, so a conversion that runs script and changes the
        // array cannot disturb the loop; non-arrays give an empty list.
        for (auto const& value : std::vector<Value>(array->array()->elements))
            numbers.push_back(TRY(machine.to_number(value)));
    }
    return numbers;
}

// A gradient matrix in any of the forms scripts wrote: a box, flash.geom.Matrix, or a 3x3.
Result<Matrix> gradient_matrix(Machine& machine, Value const& value)
{
    // A missing or non-object matrix gives the identity.
    if (!value.is_object())
        return Matrix {};
    auto number = [&](std::string_view name) -> Result<double> {
        return machine.to_number(TRY(machine.get_member(value, name)));
    };
    Value type = TRY(machine.get_member(value, "matrixType"));
    // The box form computes the same values as Matrix.createGradientBox, from w, h, r, x and y.
    if (type.is_string() && type.as_string() == "box") {
        double w = TRY(number("w"));
        double h = TRY(number("h"));
        double r = TRY(number("r"));
        double x = TRY(number("x"));
        double y = TRY(number("y"));
        double cos = std::cos(r);
        double sin = std::sin(r);
        return Matrix { w / 1638.4 * cos, h / 1638.4 * sin, -w / 1638.4 * sin, h / 1638.4 * cos, x + w / 2, y + h / 2 };
    }
    // A tx member marks a flash.geom.Matrix-style object.
    if (!TRY(machine.get_member(value, "tx")).is_undefined())
        return read_matrix(machine, value);
    // The 3x3 form sizes the gradient square in pixels; the others scale its 1638.4 pixels.
    constexpr double square = 1638.4;
    // The 3x3 members a, b, d, e, g and h map to a, b, c, d, tx and ty; for example a = 1638.4
    // gives a scale of 1.
    return Matrix { TRY(number("a")) / square, TRY(number("b")) / square, TRY(number("d")) / square, TRY(number("e")) / square,
                    TRY(number("g")), TRY(number("h")) };
}

Result<Value> begin_gradient_fill(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    DrawBeginGradientFill fill;
    fill.type = TRY(string_argument(machine, arguments, 0, "linear"));
    for (double color : TRY(numbers_of(machine, argument(arguments, 1))))
        fill.colors.push_back(to_uint32(color) & 0xFFFFFF);
    fill.alphas = TRY(numbers_of(machine, argument(arguments, 2)));
    fill.ratios = TRY(numbers_of(machine, argument(arguments, 3)));
    fill.matrix = TRY(gradient_matrix(machine, argument(arguments, 4)));
    fill.spread_method = TRY(string_argument(machine, arguments, 5, "pad"));
    fill.interpolation = TRY(string_argument(machine, arguments, 6, "RGB"));
    fill.focal_point = TRY(number_argument(machine, arguments, 7, 0));
    // The check comes after every conversion, so the conversions still run; mismatched or empty
    // arrays draw nothing.
    if (fill.colors.size() != fill.alphas.size() || fill.colors.size() != fill.ratios.size() || fill.colors.empty())
        return Value();
    return draw(machine, self, fill);
}

Result<Point> point_arguments(Machine& machine, std::span<Value const> arguments, std::size_t first)
{
    // Missing coordinates become 0.
    return Point { TRY(number_argument(machine, arguments, first, 0)), TRY(number_argument(machine, arguments, first + 1, 0)) };
}

Result<Value> move_to(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    return draw(machine, self, DrawMoveTo { TRY(point_arguments(machine, arguments, 0)) });
}

Result<Value> line_to(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    return draw(machine, self, DrawLineTo { TRY(point_arguments(machine, arguments, 0)) });
}

Result<Value> curve_to(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    // The control point comes from arguments 0 and 1, the anchor from 2 and 3.
    return draw(machine, self, DrawCurveTo { TRY(point_arguments(machine, arguments, 0)), TRY(point_arguments(machine, arguments, 2)) });
}

Result<Value> end_fill(Machine& machine, Value const& self, std::span<Value const>)
{
    return draw(machine, self, DrawEndFill {});
}

// ---- Loading ----

HttpMethod method_argument(Machine& machine, std::span<Value const> arguments, std::size_t index)
{
    // A conversion error is swallowed, not passed on, so a bad method argument just means no
    // method.
    auto text = string_argument(machine, arguments, index, "");
    if (text.is_error())
        return HttpMethod::None;
    std::string method = ascii_uppercase(text.value());
    // Matching ignores case ("post" counts), and any other text gives None.
    return method == "GET" ? HttpMethod::Get : method == "POST" ? HttpMethod::Post : HttpMethod::None;
}

Result<Value> load_movie(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    if (!clip || arguments.empty())
        return Value();
    std::string url = TRY(machine.to_std_string(arguments[0]));
    machine.host().load_movie(MovieTarget { clip, -1 }, url, method_argument(machine, arguments, 1));
    return Value();
}

Result<Value> unload_movie(Machine& machine, Value const& self, std::span<Value const>)
{
    if (ClipHandle clip = machine.clip_handle(self))
        machine.host().unload_movie(MovieTarget { clip, -1 });
    return Value();
}

Result<Value> load_variables(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    if (!clip || arguments.empty())
        return Value();
    std::string url = TRY(machine.to_std_string(arguments[0]));
    if (auto text = machine.host().load_text(clip, url))
        machine.defer(PendingCall { machine.new_function(apply_loaded_variables), self, { Value(*text) } });
    return Value();
}

Result<Value> get_url(Machine& machine, Value const&, std::span<Value const> arguments)
{
    if (arguments.empty())
        return Value();
    std::string url = TRY(machine.to_std_string(arguments[0]));
    std::string window = TRY(string_argument(machine, arguments, 1, ""));
    machine.host().open_url(url, window, method_argument(machine, arguments, 2));
    return Value();
}

Result<Value> bytes_loaded(Machine& machine, Value const& self, std::span<Value const>)
{
    ClipHandle clip = machine.clip_handle(self);
    return clip ? Value(machine.host().bytes_loaded(clip)) : Value();
}

Result<Value> bytes_total(Machine& machine, Value const& self, std::span<Value const>)
{
    ClipHandle clip = machine.clip_handle(self);
    return clip ? Value(machine.host().bytes_total(clip)) : Value();
}

Result<Value> swf_version(Machine& machine, Value const& self, std::span<Value const>)
{
    ClipHandle clip = machine.clip_handle(self);
    // A non-clip gives -1 rather than undefined.
    return clip ? Value(machine.host().swf_version(clip)) : Value(-1);
}

Result<Value> set_mask(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    if (!clip)
        return Value();
    // null or undefined passes an empty handle to the host; other values are resolved as clip
    // targets.
    ClipHandle mask = argument(arguments, 0).is_nullish() ? ClipHandle {} : TRY(clip_argument(machine, arguments[0]));
    machine.host().set_mask(clip, mask);
    // Returns true whenever `this` is a clip, whatever the mask resolved to.
    return Value(true);
}

Result<Value> transform(Machine& machine, Value const& self, std::span<Value const>)
{
    if (!machine.clip_handle(self))
        return Value();
    Object* constructor = nullptr;
    // The constructor is looked up on the stored Transform prototype at each read, and each read
    // builds a new object bound to this clip.
    Value prototype_constructor = TRY(machine.get_member(Value(machine.builtins().transform_prototype), machine.names().constructor));
    constructor = prototype_constructor.as_object();
    Value argument[] = { self };
    return machine.construct(Value(constructor), argument);
}

Result<Value> set_transform(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    ClipHandle clip = machine.clip_handle(self);
    Value source = argument(arguments, 0);
    if (!clip || !source.is_object())
        return Value();
    Value matrix = TRY(machine.get_member(source, "matrix"));
    // Only matrix and colorTransform are copied, and each only when it is an object; other members
    // of the source are ignored.
    if (matrix.is_object())
        machine.host().set_matrix(clip, TRY(read_matrix(machine, matrix)));
    Value color = TRY(machine.get_member(source, "colorTransform"));
    if (color.is_object())
        machine.host().set_color_transform(clip, TRY(read_color_transform(machine, color)));
    return Value();
}

}

void install_movie_clip_class(Machine& machine)
{
    auto classes = install_class(machine, "MovieClip", movie_clip_call, nullptr);
    machine.builtins().movie_clip_prototype = classes.prototype;
    Object* prototype = classes.prototype;
    // These defaults sit on the prototype, so an instance that sets its own value hides them.
    machine.define(prototype, "useHandCursor", true, property_flags::hidden);
    machine.define(prototype, "enabled", true, property_flags::hidden);
    machine.define_method(prototype, "gotoAndPlay", goto_and_play);
    machine.define_method(prototype, "gotoAndStop", goto_and_stop);
    machine.define_method(prototype, "play", timeline<&Host::play>);
    machine.define_method(prototype, "stop", timeline<&Host::stop>);
    machine.define_method(prototype, "nextFrame", timeline<&Host::next_frame>);
    machine.define_method(prototype, "prevFrame", timeline<&Host::prev_frame>);
    machine.define_method(prototype, "attachMovie", attach_movie);
    machine.define_method(prototype, "duplicateMovieClip", duplicate_movie_clip);
    machine.define_method(prototype, "createEmptyMovieClip", create_empty_movie_clip);
    machine.define_method(prototype, "createTextField", create_text_field);
    machine.define_method(prototype, "removeMovieClip", remove_movie_clip);
    machine.define_method(prototype, "swapDepths", swap_depths);
    machine.define_method(prototype, "getDepth", get_depth);
    machine.define_method(prototype, "getNextHighestDepth", next_highest_depth);
    machine.define_method(prototype, "getInstanceAtDepth", instance_at_depth);
    machine.define_method(prototype, "getBounds", bounds);
    // getRect shares the getBounds function, so both return the same values here.
    machine.define_method(prototype, "getRect", bounds);
    machine.define_method(prototype, "hitTest", hit_test);
    machine.define_method(prototype, "localToGlobal", local_to_global);
    machine.define_method(prototype, "globalToLocal", global_to_local);
    machine.define_method(prototype, "startDrag", start_drag);
    machine.define_method(prototype, "stopDrag", stop_drag);
    machine.define_method(prototype, "clear", clear);
    machine.define_method(prototype, "lineStyle", line_style);
    machine.define_method(prototype, "beginFill", begin_fill);
    machine.define_method(prototype, "beginGradientFill", begin_gradient_fill);
    machine.define_method(prototype, "moveTo", move_to);
    machine.define_method(prototype, "lineTo", line_to);
    machine.define_method(prototype, "curveTo", curve_to);
    machine.define_method(prototype, "endFill", end_fill);
    machine.define_method(prototype, "loadMovie", load_movie);
    machine.define_method(prototype, "unloadMovie", unload_movie);
    machine.define_method(prototype, "loadVariables", load_variables);
    machine.define_method(prototype, "getURL", get_url);
    machine.define_method(prototype, "getBytesLoaded", bytes_loaded);
    machine.define_method(prototype, "getBytesTotal", bytes_total);
    machine.define_method(prototype, "getSWFVersion", swf_version);
    machine.define_method(prototype, "setMask", set_mask);
    // transform is an accessor: reading it calls transform, and assigning to it calls
    // set_transform.
    machine.define_accessor(prototype, "transform", transform, set_transform);
}

}
