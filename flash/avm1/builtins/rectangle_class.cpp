// flash.geom.Rectangle.

#include "flash/avm1/builtins/builtins.h"

#include <algorithm>

namespace flash::avm1 {

namespace {

// Snapshot of the four numeric fields with the derived far edges. A box is empty when width or
// height is not positive; NaN also counts as empty, because every comparison with NaN fails.
struct Box {
    double x, y, width, height;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool empty() const { return !(width > 0 && height > 0); }
};

// Reads one member through get_member and converts it to a number.
Result<double> number_member(Machine& machine, Value const& object, std::string_view name)
{
    return machine.to_number(TRY(machine.get_member(object, name)));
}

// Reads x, y, width and height in that order, stopping at the first failure.
Result<Box> read(Machine& machine, Value const& rectangle)
{
    return Box { TRY(number_member(machine, rectangle, "x")), TRY(number_member(machine, rectangle, "y")),
        TRY(number_member(machine, rectangle, "width")), TRY(number_member(machine, rectangle, "height")) };
}

// Writes all four members in order. A failing set stops the sequence, leaving the earlier members
// already written.
Result<void> write(Machine& machine, Value const& rectangle, Box const& box)
{
    TRY(machine.set_member(rectangle, "x", box.x));
    TRY(machine.set_member(rectangle, "y", box.y));
    TRY(machine.set_member(rectangle, "width", box.width));
    TRY(machine.set_member(rectangle, "height", box.height));
    return {};
}

// Creates a new Rectangle on rectangle_prototype without running the constructor.
Result<Value> make(Machine& machine, Box const& box)
{
    Object* rectangle = machine.new_object(machine.builtins().rectangle_prototype);
    TRY(write(machine, Value(rectangle), box));
    return Value(rectangle);
}

// Each of the four constructor arguments defaults to 0.
Result<Value> rectangle_call(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Box box { TRY(number_argument(machine, arguments, 0, 0)), TRY(number_argument(machine, arguments, 1, 0)),
        TRY(number_argument(machine, arguments, 2, 0)), TRY(number_argument(machine, arguments, 3, 0)) };
    TRY(write(machine, self, box));
    return Value();
}

// left and top return the stored x and y without number conversion, unlike right and bottom, which
// read all four fields as numbers.
Result<Value> left(Machine& machine, Value const& self, std::span<Value const>)
{
    return machine.get_member(self, "x");
}

Result<Value> top(Machine& machine, Value const& self, std::span<Value const>)
{
    return machine.get_member(self, "y");
}

Result<Value> right(Machine& machine, Value const& self, std::span<Value const>)
{
    return Value(TRY(read(machine, self)).right());
}

Result<Value> bottom(Machine& machine, Value const& self, std::span<Value const>)
{
    return Value(TRY(read(machine, self)).bottom());
}

// Setting right keeps x and changes only width: with x=10, setting right to 30 gives width 20.
Result<Value> set_right(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Box box = TRY(read(machine, self));
    TRY(machine.set_member(self, "width", TRY(number_argument(machine, arguments, 0, 0)) - box.x));
    return Value();
}

Result<Value> set_bottom(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Box box = TRY(read(machine, self));
    TRY(machine.set_member(self, "height", TRY(number_argument(machine, arguments, 0, 0)) - box.y));
    return Value();
}

// Moves the left edge while keeping the right edge fixed: x=10 and width=20 (right 30), then
// left=5, gives x=5 and width=25. Width is computed from the old right edge before x changes,
// which is why width is written first.
Result<Value> set_left(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Box box = TRY(read(machine, self));
    double x = TRY(number_argument(machine, arguments, 0, 0));
    TRY(machine.set_member(self, "width", box.right() - x));
    TRY(machine.set_member(self, "x", x));
    return Value();
}

// Same scheme as set_left, applied vertically: the bottom edge stays put and y moves.
Result<Value> set_top(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Box box = TRY(read(machine, self));
    double y = TRY(number_argument(machine, arguments, 0, 0));
    TRY(machine.set_member(self, "height", box.bottom() - y));
    TRY(machine.set_member(self, "y", y));
    return Value();
}

Result<Value> clone(Machine& machine, Value const& self, std::span<Value const>)
{
    return make(machine, TRY(read(machine, self)));
}

// Half-open test: the left and top edges are inside, while the right and bottom edges are outside.
// A (0,0,10,10) rectangle contains (0,0) but not (10,5).
Result<Value> contains(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Box box = TRY(read(machine, self));
    double x = TRY(number_argument(machine, arguments, 0, 0));
    double y = TRY(number_argument(machine, arguments, 1, 0));
    return Value(x >= box.x && x < box.right() && y >= box.y && y < box.bottom());
}

// Hands the point's raw x and y to contains as an argument pair, so contains does the number
// conversion.
Result<Value> contains_point(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Value point = argument(arguments, 0);
    Value pair[] = { TRY(machine.get_member(point, "x")), TRY(machine.get_member(point, "y")) };
    return contains(machine, self, pair);
}

// Inclusive on every edge, so a rectangle contains itself. Empty rectangles get no special
// treatment.
Result<Value> contains_rectangle(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Box a = TRY(read(machine, self));
    Box b = TRY(read(machine, argument(arguments, 0)));
    return Value(b.x >= a.x && b.y >= a.y && b.right() <= a.right() && b.bottom() <= a.bottom());
}

Result<Value> equals(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    if (!argument(arguments, 0).is_object())
        return Value(false);
    Box a = TRY(read(machine, self));
    Box b = TRY(read(machine, arguments[0]));
    return Value(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height);
}

// Grows every side by dx and dy: (10,10,20,20) inflated by (5,5) becomes (5,5,30,30). Negative
// amounts shrink the rectangle.
Result<Value> inflate(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Box box = TRY(read(machine, self));
    double dx = TRY(number_argument(machine, arguments, 0, 0));
    double dy = TRY(number_argument(machine, arguments, 1, 0));
    TRY(write(machine, self, { box.x - dx, box.y - dy, box.width + 2 * dx, box.height + 2 * dy }));
    return Value();
}

Result<Value> offset(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Box box = TRY(read(machine, self));
    box.x += TRY(number_argument(machine, arguments, 0, 0));
    box.y += TRY(number_argument(machine, arguments, 1, 0));
    TRY(write(machine, self, box));
    return Value();
}

// Takes the overlap of both boxes: (0,0,10,10) and (5,5,10,10) give (5,5,5,5). Boxes that only
// touch, or do not meet, yield a new all-zero rectangle.
Result<Value> intersection(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Box a = TRY(read(machine, self));
    Box b = TRY(read(machine, argument(arguments, 0)));
    double x = std::max(a.x, b.x);
    double y = std::max(a.y, b.y);
    double r = std::min(a.right(), b.right());
    double d = std::min(a.bottom(), b.bottom());
    if (r <= x || d <= y)
        return make(machine, { 0, 0, 0, 0 });
    return make(machine, { x, y, r - x, d - y });
}

Result<Value> intersects(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Box a = TRY(read(machine, self));
    Box b = TRY(read(machine, argument(arguments, 0)));
    // Strict comparisons, so rectangles that share only an edge do not intersect.
    return Value(std::max(a.x, b.x) < std::min(a.right(), b.right()) && std::max(a.y, b.y) < std::min(a.bottom(), b.bottom()));
}

// An empty side is skipped, so its position cannot stretch the result. When both sides are empty,
// a copy of the argument is returned. For example, (0,0,10,10) united with (20,5,5,5) gives
// (0,0,25,10).
Result<Value> union_with(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Box a = TRY(read(machine, self));
    Box b = TRY(read(machine, argument(arguments, 0)));
    if (a.empty())
        return make(machine, b);
    if (b.empty())
        return make(machine, a);
    double x = std::min(a.x, b.x);
    double y = std::min(a.y, b.y);
    return make(machine, { x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y });
}

Result<Value> is_empty(Machine& machine, Value const& self, std::span<Value const>)
{
    return Value(TRY(read(machine, self)).empty());
}

Result<Value> set_empty(Machine& machine, Value const& self, std::span<Value const>)
{
    // Resets the position as well as the size.
    TRY(write(machine, self, { 0, 0, 0, 0 }));
    return Value();
}

// Builds "(x=..., y=..., w=..., h=...)" from each member's own string conversion, pairing labels
// with member names by index.
Result<Value> to_string(Machine& machine, Value const& self, std::span<Value const>)
{
    std::string text = "(";
    char const* labels[] = { "x=", ", y=", ", w=", ", h=" };
    char const* names[] = { "x", "y", "width", "height" };
    for (int i = 0; i < 4; ++i) {
        String part = TRY(machine.to_string(TRY(machine.get_member(self, names[i]))));
        text += labels[i] + part.text();
    }
    return Value(text + ")");
}

}

void install_rectangle_class(Machine& machine)
{
    Object* prototype = machine.new_object();
    machine.builtins().rectangle_prototype = prototype;
    Object* constructor = machine.new_class(rectangle_call, nullptr, prototype);
    machine.define(geom_package(machine), "Rectangle", constructor, property_flags::hidden);
    // The left and top setters move that edge while keeping the opposite edge fixed. The right and
    // bottom setters change only the size.
    machine.define_accessor(prototype, "left", left, set_left);
    machine.define_accessor(prototype, "top", top, set_top);
    machine.define_accessor(prototype, "right", right, set_right);
    machine.define_accessor(prototype, "bottom", bottom, set_bottom);
    machine.define_method(prototype, "clone", clone);
    machine.define_method(prototype, "contains", contains);
    machine.define_method(prototype, "containsPoint", contains_point);
    machine.define_method(prototype, "containsRectangle", contains_rectangle);
    machine.define_method(prototype, "equals", equals);
    machine.define_method(prototype, "inflate", inflate);
    machine.define_method(prototype, "offset", offset);
    machine.define_method(prototype, "intersection", intersection);
    machine.define_method(prototype, "intersects", intersects);
    machine.define_method(prototype, "union", union_with);
    machine.define_method(prototype, "isEmpty", is_empty);
    machine.define_method(prototype, "setEmpty", set_empty);
    machine.define_method(prototype, "toString", to_string);
}

}
