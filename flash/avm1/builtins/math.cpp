// Math.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace flash::avm1 {

namespace {

// Builds the global Math object: read-only hidden constants, then methods that convert their
// arguments to numbers and return one numeric Value. The single-argument functions share one
// template that wraps a plain double function. atan2 and pow take two operands, max and min share
// a scan, and random draws from the host. install_math must run after the global object exists,
// because it defines Math on it.
template<double (*function)(double)>
Result<Value> unary(Machine& machine, Value const&, std::span<Value const> arguments)
{
    // A missing first argument becomes NaN, so Math.sqrt() yields NaN rather than acting on zero;
    // a conversion error returns early through TRY.
    double x = TRY(number_argument(machine, arguments, 0, std::numeric_limits<double>::quiet_NaN()));
    return Value(function(x));
}

// Halves round upward, not away from zero: 2.5 gives floor(3.0) = 3, and -2.5 gives floor(-2.0) =
// -2.
double round_half_up(double x)
{
    return std::floor(x + 0.5);
}

Result<Value> math_atan2(Machine& machine, Value const&, std::span<Value const> arguments)
{
    double y = TRY(number_argument(machine, arguments, 0, std::numeric_limits<double>::quiet_NaN()));
    double x = TRY(number_argument(machine, arguments, 1, std::numeric_limits<double>::quiet_NaN()));
    return Value(std::atan2(y, x));
}

Result<Value> math_pow(Machine& machine, Value const&, std::span<Value const> arguments)
{
    double x = TRY(number_argument(machine, arguments, 0, std::numeric_limits<double>::quiet_NaN()));
    double y = TRY(number_argument(machine, arguments, 1, std::numeric_limits<double>::quiet_NaN()));
    return Value(std::pow(x, y));
}

// Starts from the identity of the comparison, so with no arguments max returns -Infinity and min
// returns +Infinity.
Result<Value> extreme(Machine& machine, std::span<Value const> arguments, bool maximum)
{
    double result = maximum ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    for (auto const& value : arguments) {
        double x = TRY(machine.to_number(value));
        // The first NaN ends the scan at once, so the arguments after it are never converted.
        if (std::isnan(x))
            return Value(x);
        // The comparison is strict, so on a tie the earlier value stays.
        if (maximum ? x > result : x < result)
            result = x;
    }
    return Value(result);
}

Result<Value> math_max(Machine& machine, Value const&, std::span<Value const> arguments)
{
    return extreme(machine, arguments, true);
}

Result<Value> math_min(Machine& machine, Value const&, std::span<Value const> arguments)
{
    return extreme(machine, arguments, false);
}

Result<Value> math_random(Machine& machine, Value const&, std::span<Value const>)
{
    // Dividing a 32-bit value by 2^32 keeps the result in [0, 1): the largest draw, 4294967295,
    // gives just under 1.
    return Value(machine.host().random_u32() / 4294967296.0);
}

}

void install_math(Machine& machine)
{
    Object* math = machine.new_object();
    machine.define(machine.builtins().global, "Math", math, property_flags::hidden);
    std::uint16_t constant = property_flags::hidden | property_flags::read_only;
    machine.define(math, "E", std::numbers::e, constant);
    machine.define(math, "LN10", std::numbers::ln10, constant);
    machine.define(math, "LN2", std::numbers::ln2, constant);
    machine.define(math, "LOG10E", std::numbers::log10e, constant);
    machine.define(math, "LOG2E", std::numbers::log2e, constant);
    machine.define(math, "PI", std::numbers::pi, constant);
    // Derived from sqrt2, since std::numbers has no constant for the square root of one half.
    machine.define(math, "SQRT1_2", 1 / std::numbers::sqrt2, constant);
    machine.define(math, "SQRT2", std::numbers::sqrt2, constant);
    machine.define_method(math, "abs", unary<std::fabs>);
    machine.define_method(math, "acos", unary<std::acos>);
    machine.define_method(math, "asin", unary<std::asin>);
    machine.define_method(math, "atan", unary<std::atan>);
    machine.define_method(math, "ceil", unary<std::ceil>);
    machine.define_method(math, "cos", unary<std::cos>);
    machine.define_method(math, "exp", unary<std::exp>);
    machine.define_method(math, "floor", unary<std::floor>);
    machine.define_method(math, "log", unary<std::log>);
    machine.define_method(math, "round", unary<round_half_up>);
    machine.define_method(math, "sin", unary<std::sin>);
    machine.define_method(math, "sqrt", unary<std::sqrt>);
    machine.define_method(math, "tan", unary<std::tan>);
    machine.define_method(math, "atan2", math_atan2);
    machine.define_method(math, "pow", math_pow);
    machine.define_method(math, "max", math_max);
    machine.define_method(math, "min", math_min);
    machine.define_method(math, "random", math_random);
}

}
