// flash.geom.Matrix.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Implements flash.geom.Matrix as plain script objects whose six numeric members are read and
// written in this fixed order. Each method reads the members into a Matrix with read_matrix,
// computes with concatenate or box, and stores the result back with write. make_matrix and
// read_matrix are also used by other builtins. install_matrix_class must store the prototype in
// builtins before make_matrix is called.
constexpr char const* field_names[] = { "a", "b", "c", "d", "tx", "ty" };

// Stores the six fields through set_member, so each write goes through the normal member path; the
// first failure stops the remaining writes.
Result<void> write(Machine& machine, Value const& object, Matrix const& m)
{
    double values[] = { m.a, m.b, m.c, m.d, m.tx, m.ty };
    for (int i = 0; i < 6; ++i)
        TRY(machine.set_member(object, field_names[i], values[i]));
    return {};
}

// this × other: apply this matrix, then the other.
Matrix concatenate(Matrix const& m, Matrix const& n)
{
    // Uses row-vector points: x' = a*x + c*y + tx. The second matrix's linear part also acts on
    // the first's translation, so scaling tx=10 by 2 gives 20.
    return { m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d, m.c * n.a + m.d * n.c, m.c * n.b + m.d * n.d,
        m.tx * n.a + m.ty * n.c + n.tx, m.tx * n.b + m.ty * n.d + n.ty };
}

// Rotation follows scaling; with rotation 0 this is {sx, 0, 0, sy, tx, ty}.
Matrix box(double scale_x, double scale_y, double rotation, double tx, double ty)
{
    double cos = std::cos(rotation);
    double sin = std::sin(rotation);
    return { scale_x * cos, scale_y * sin, -scale_x * sin, scale_y * cos, tx, ty };
}

Result<Value> matrix_call(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    // The defaults form the identity {1, 0, 0, 1, 0, 0}, so new Matrix() with no arguments is an
    // identity.
    Matrix m { TRY(number_argument(machine, arguments, 0, 1)), TRY(number_argument(machine, arguments, 1, 0)),
        TRY(number_argument(machine, arguments, 2, 0)), TRY(number_argument(machine, arguments, 3, 1)),
        TRY(number_argument(machine, arguments, 4, 0)), TRY(number_argument(machine, arguments, 5, 0)) };
    TRY(write(machine, self, m));
    return Value();
}

Result<Value> clone(Machine& machine, Value const& self, std::span<Value const>)
{
    // Reads the current fields rather than copying the object, so the clone is a fresh object on
    // the Matrix prototype with no extra members.
    return Value(TRY(make_matrix(machine, TRY(read_matrix(machine, self)))));
}

Result<Value> concat(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Matrix m = TRY(read_matrix(machine, self));
    // The argument is read through the same six members, so any object that has a..ty works.
    Matrix n = TRY(read_matrix(machine, argument(arguments, 0)));
    TRY(write(machine, self, concatenate(m, n)));
    return Value();
}

Result<Value> create_box(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    // Missing arguments give scale 1, rotation 0 and translation 0, so createBox() writes the
    // identity.
    TRY(write(machine, self, box(TRY(number_argument(machine, arguments, 0, 1)), TRY(number_argument(machine, arguments, 1, 1)),
        TRY(number_argument(machine, arguments, 2, 0)), TRY(number_argument(machine, arguments, 3, 0)),
        TRY(number_argument(machine, arguments, 4, 0)))));
    return Value();
}

Result<Value> create_gradient_box(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    double width = TRY(number_argument(machine, arguments, 0, 0));
    double height = TRY(number_argument(machine, arguments, 1, 0));
    double rotation = TRY(number_argument(machine, arguments, 2, 0));
    double x = TRY(number_argument(machine, arguments, 3, 0));
    double y = TRY(number_argument(machine, arguments, 4, 0));
    // The gradient square is 1638.4 pixels wide, centred on the origin.
    TRY(write(machine, self, box(width / 1638.4, height / 1638.4, rotation, x + width / 2, y + height / 2)));
    return Value();
}

Result<Value> identity(Machine& machine, Value const& self, std::span<Value const>)
{
    TRY(write(machine, self, Matrix {}));
    return Value();
}

Result<Value> invert(Machine& machine, Value const& self, std::span<Value const>)
{
    Matrix m = TRY(read_matrix(machine, self));
    double determinant = m.a * m.d - m.b * m.c;
    // A singular matrix has no inverse, so the object is reset to the identity instead.
    if (determinant == 0) {
        TRY(write(machine, self, Matrix {}));
        return Value();
    }
    // Example: a=2, d=2, tx=10 gives determinant 4, so the new a is 0.5 and the new tx is (0 -
    // 2*10)/4 = -5.
    Matrix inverse { m.d / determinant, -m.b / determinant, -m.c / determinant, m.a / determinant,
        (m.c * m.ty - m.d * m.tx) / determinant, (m.b * m.tx - m.a * m.ty) / determinant };
    TRY(write(machine, self, inverse));
    return Value();
}

Result<Value> rotate(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    double angle = TRY(number_argument(machine, arguments, 0, 0));
    Matrix m = TRY(read_matrix(machine, self));
    // The rotation is appended after the current transform, so any existing translation also turns
    // about the origin.
    TRY(write(machine, self, concatenate(m, box(1, 1, angle, 0, 0))));
    return Value();
}

Result<Value> scale(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Matrix m = TRY(read_matrix(machine, self));
    double sx = TRY(number_argument(machine, arguments, 0, 1));
    double sy = TRY(number_argument(machine, arguments, 1, 1));
    // Like rotate, the scale applies after the current transform, so tx and ty are scaled too.
    TRY(write(machine, self, concatenate(m, { sx, 0, 0, sy, 0, 0 })));
    return Value();
}

Result<Value> translate(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Matrix m = TRY(read_matrix(machine, self));
    // Adds in the output space without scaling the offset; this equals concatenating a pure
    // translation.
    m.tx += TRY(number_argument(machine, arguments, 0, 0));
    m.ty += TRY(number_argument(machine, arguments, 1, 0));
    TRY(write(machine, self, m));
    return Value();
}

Result<Value> transform_point(Machine& machine, Value const& self, std::span<Value const> arguments, bool translate)
{
    Matrix m = TRY(read_matrix(machine, self));
    Value point = argument(arguments, 0);
    // The point only needs x and y members; the result is a new point, and the argument is left
    // unchanged.
    double x = TRY(machine.to_number(TRY(machine.get_member(point, "x"))));
    double y = TRY(machine.to_number(TRY(machine.get_member(point, "y"))));
    // The delta form drops translation, so it maps direction vectors rather than positions.
    double tx = translate ? m.tx : 0;
    double ty = translate ? m.ty : 0;
    return Value(TRY(make_point(machine, m.a * x + m.c * y + tx, m.b * x + m.d * y + ty)));
}

Result<Value> transform_point_full(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    return transform_point(machine, self, arguments, true);
}

Result<Value> delta_transform_point(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    return transform_point(machine, self, arguments, false);
}

Result<Value> to_string(Machine& machine, Value const& self, std::span<Value const>)
{
    std::string text = "(";
    for (int i = 0; i < 6; ++i) {
        // Each field is re-read and converted through the machine's string conversion, e.g. "(a=1,
        // b=0, c=0, d=1, tx=0, ty=0)".
        String part = TRY(machine.to_string(TRY(machine.get_member(self, field_names[i]))));
        text += (i ? ", " : "") + std::string(field_names[i]) + "=" + part.text();
    }
    return Value(text + ")");
}

}

// Creates an object on the stored Matrix prototype and gives it all six fields.
Result<Object*> make_matrix(Machine& machine, Matrix const& m)
{
    Object* object = machine.new_object(machine.builtins().matrix_prototype);
    TRY(write(machine, Value(object), m));
    return object;
}

Result<Matrix> read_matrix(Machine& machine, Value const& object)
{
    double values[6];
    for (int i = 0; i < 6; ++i)
        values[i] = TRY(machine.to_number(TRY(machine.get_member(object, field_names[i]))));
    return Matrix { values[0], values[1], values[2], values[3], values[4], values[5] };
}

void install_matrix_class(Machine& machine)
{
    Object* prototype = machine.new_object();
    machine.builtins().matrix_prototype = prototype;
    // matrix_call runs for both construction and calls and writes into the receiving object.
    Object* constructor = machine.new_class(matrix_call, nullptr, prototype);
    machine.define(geom_package(machine), "Matrix", constructor, property_flags::hidden);
    machine.define_method(prototype, "clone", clone);
    machine.define_method(prototype, "concat", concat);
    machine.define_method(prototype, "createBox", create_box);
    machine.define_method(prototype, "createGradientBox", create_gradient_box);
    machine.define_method(prototype, "identity", identity);
    machine.define_method(prototype, "invert", invert);
    machine.define_method(prototype, "rotate", rotate);
    machine.define_method(prototype, "scale", scale);
    machine.define_method(prototype, "translate", translate);
    machine.define_method(prototype, "transformPoint", transform_point_full);
    machine.define_method(prototype, "deltaTransformPoint", delta_transform_point);
    machine.define_method(prototype, "toString", to_string);
}

}
