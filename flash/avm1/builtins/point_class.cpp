// flash.geom.Point.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Plain pair of coordinates read out of a script object.
struct XY {
    double x, y;
};

// Reads x and y through get_member, so inherited or accessor-backed values count, and converts
// each with to_number. The braced list evaluates x before y, and the first error aborts the read.
Result<XY> read(Machine& machine, Value const& point)
{
    return XY { TRY(machine.to_number(TRY(machine.get_member(point, "x")))),
        TRY(machine.to_number(TRY(machine.get_member(point, "y")))) };
}

// The constructor writes x and y onto self, each defaulting to 0 when its argument is absent.
Result<Value> point_call(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    TRY(machine.set_member(self, "x", TRY(number_argument(machine, arguments, 0, 0))));
    TRY(machine.set_member(self, "y", TRY(number_argument(machine, arguments, 1, 0))));
    return Value();
}

// Getter for length: the distance from the origin, so (3,4) gives 5. hypot avoids overflowing
// x*x+y*y for large coordinates.
Result<Value> length(Machine& machine, Value const& self, std::span<Value const>)
{
    auto p = TRY(read(machine, self));
    return Value(std::hypot(p.x, p.y));
}

// Returns a new Point and leaves both self and the argument unchanged.
Result<Value> add(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto a = TRY(read(machine, self));
    auto b = TRY(read(machine, argument(arguments, 0)));
    return Value(TRY(make_point(machine, a.x + b.x, a.y + b.y)));
}

Result<Value> subtract(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto a = TRY(read(machine, self));
    auto b = TRY(read(machine, argument(arguments, 0)));
    return Value(TRY(make_point(machine, a.x - b.x, a.y - b.y)));
}

Result<Value> clone(Machine& machine, Value const& self, std::span<Value const>)
{
    auto p = TRY(read(machine, self));
    return Value(TRY(make_point(machine, p.x, p.y)));
}

// A non-object argument is false before anything is read. Coordinates are compared with ==, so a
// point with a NaN coordinate equals no point, not even itself.
Result<Value> equals(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    if (!argument(arguments, 0).is_object())
        return Value(false);
    auto a = TRY(read(machine, self));
    auto b = TRY(read(machine, arguments[0]));
    return Value(a.x == b.x && a.y == b.y);
}

// Scales self in place so its length becomes the argument: (3,4) normalized to 10 becomes (6,8). A
// zero-length point is left untouched, which avoids dividing by zero. A negative length reverses
// the direction.
Result<Value> normalize(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto p = TRY(read(machine, self));
    double wanted = TRY(number_argument(machine, arguments, 0, 0));
    double current = std::hypot(p.x, p.y);
    if (current > 0) {
        TRY(machine.set_member(self, "x", p.x * wanted / current));
        TRY(machine.set_member(self, "y", p.y * wanted / current));
    }
    return Value();
}

// Moves self in place by the two arguments, each defaulting to 0.
Result<Value> offset(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    auto p = TRY(read(machine, self));
    TRY(machine.set_member(self, "x", p.x + TRY(number_argument(machine, arguments, 0, 0))));
    TRY(machine.set_member(self, "y", p.y + TRY(number_argument(machine, arguments, 1, 0))));
    return Value();
}

// Uses each member's own string conversion rather than read, so non-numeric x or y values show as
// stored, as in "(x=1, y=2)".
Result<Value> to_string(Machine& machine, Value const& self, std::span<Value const>)
{
    String x = TRY(machine.to_string(TRY(machine.get_member(self, "x"))));
    String y = TRY(machine.to_string(TRY(machine.get_member(self, "y"))));
    return Value("(x=" + x.text() + ", y=" + y.text() + ")");
}

// Static method that returns the distance between its two point arguments.
Result<Value> distance(Machine& machine, Value const&, std::span<Value const> arguments)
{
    auto a = TRY(read(machine, argument(arguments, 0)));
    auto b = TRY(read(machine, argument(arguments, 1)));
    return Value(std::hypot(a.x - b.x, a.y - b.y));
}

// Computes b + f*(a-b), so f=1 yields the first point, f=0 the second, and f=0.5 the midpoint. For
// example, a=(10,0), b=(0,0) and f=0.25 give (2.5,0).
Result<Value> interpolate(Machine& machine, Value const&, std::span<Value const> arguments)
{
    auto a = TRY(read(machine, argument(arguments, 0)));
    auto b = TRY(read(machine, argument(arguments, 1)));
    double f = TRY(number_argument(machine, arguments, 2, 0));
    return Value(TRY(make_point(machine, b.x + f * (a.x - b.x), b.y + f * (a.y - b.y))));
}

// The angle is in radians: polar(2, 0) gives (2, 0) and polar(2, pi/2) gives roughly (0, 2).
Result<Value> polar(Machine& machine, Value const&, std::span<Value const> arguments)
{
    double length = TRY(number_argument(machine, arguments, 0, 0));
    double angle = TRY(number_argument(machine, arguments, 1, 0));
    return Value(TRY(make_point(machine, length * std::cos(angle), length * std::sin(angle))));
}

}

// Builds a Point on point_prototype without running the constructor, so install_point_class must
// have stored that prototype first.
Result<Object*> make_point(Machine& machine, double x, double y)
{
    Object* point = machine.new_object(machine.builtins().point_prototype);
    TRY(machine.set_member(Value(point), "x", x));
    TRY(machine.set_member(Value(point), "y", y));
    return point;
}

void install_point_class(Machine& machine)
{
    Object* prototype = machine.new_object();
    machine.builtins().point_prototype = prototype;
    Object* constructor = machine.new_class(point_call, nullptr, prototype);
    // Published as a hidden member of the geom package rather than on the global object.
    machine.define(geom_package(machine), "Point", constructor, property_flags::hidden);
    // length has no setter, so it is read-only from script.
    machine.define_accessor(prototype, "length", length, nullptr);
    machine.define_method(prototype, "add", add);
    machine.define_method(prototype, "subtract", subtract);
    machine.define_method(prototype, "clone", clone);
    machine.define_method(prototype, "equals", equals);
    machine.define_method(prototype, "normalize", normalize);
    machine.define_method(prototype, "offset", offset);
    machine.define_method(prototype, "toString", to_string);
    machine.define_method(constructor, "distance", distance);
    machine.define_method(constructor, "interpolate", interpolate);
    machine.define_method(constructor, "polar", polar);
}

}
