// Functions of _global: parseInt, parseFloat, isNaN, isFinite, escape, unescape, ASSetPropFlags.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace flash::avm1 {

namespace {

// Implements the _global functions for number parsing, URL-style escaping and property flags,
// along with the NaN and Infinity constants. The parsers scan their text by hand: parseInt builds
// the value digit by digit in a double, and parseFloat checks a prefix before handing it to
// strtod. url_escape and url_unescape are shared with LoadVars. For movies older than version 6
// they convert between UTF-8 and the ANSI code page. install_global_functions defines every one of
// them on the stored global object.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // 99 is larger than any radix, so any character that is not a letter or digit ends the digit
    // loop in parse_int.
    return 99;
}

Result<Value> parse_int(Machine& machine, Value const&, std::span<Value const> arguments)
{
    std::string text = TRY(string_argument(machine, arguments, 0, ""));
    double radix_value = TRY(number_argument(machine, arguments, 1, 0));
    int radix = std::isfinite(radix_value) ? static_cast<int>(radix_value) : 0;
    // A radix given explicitly must lie in 2..36. A radix that is not finite becomes 0 and so
    // fails this check. A radix left out stays 0, which means "choose from the text".
    if (arguments.size() > 1 && (radix < 2 || radix > 36))
        return Value(nan);
    std::string_view rest = text;
    while (!rest.empty() && is_space(rest[0]))
        rest.remove_prefix(1);
    bool negative = false;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    // The sign is read before the prefix, so "-0x10" gives -16. A "0x" prefix is stripped only
    // when the radix is automatic or 16.
    if ((radix == 0 || radix == 16) && rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        radix = 16;
        rest.remove_prefix(2);
    } else if (radix == 0 && rest.size() >= 2 && rest[0] == '0') {
        // A leading zero meant octal, as the player read "010".
        radix = 8;
    }
    if (radix == 0)
        radix = 10;
    double result = 0;
    bool any = false;
    for (char c : rest) {
        int digit = digit_value(c);
        if (digit >= radix)
            break;
        // The value accumulates in a double, so very long inputs lose precision instead of
        // overflowing.
        result = result * radix + digit;
        any = true;
    }
    // No digits at all, as in "", "-" or "0x", gives NaN. Trailing junk is ignored, so "12abc"
    // gives 12.
    if (!any)
        return Value(nan);
    return Value(negative ? -result : result);
}

Result<Value> parse_float(Machine& machine, Value const&, std::span<Value const> arguments)
{
    std::string text = TRY(string_argument(machine, arguments, 0, ""));
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, digits = true;
    }
    // Needs at least one digit before or after the point. For example, "." and "+" give NaN, while
    // ".5" gives 0.5.
    if (!digits)
        return Value(nan);
    // The exponent is taken only when a digit follows it: "1e" reads as 1, and "1e+5" as 100000.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '-' || text[e] == '+'))
            ++e;
        if (e < text.size() && text[e] >= '0' && text[e] <= '9') {
            while (e < text.size() && text[e] >= '0' && text[e] <= '9')
                ++e;
            i = e;
        }
    }
    // strtod sees only the checked prefix, so forms such as "inf" or hex numbers that strtod
    // accepts never get through.
    std::string number = text.substr(start, i - start);
    return Value(std::strtod(number.c_str(), nullptr));
}

Result<Value> is_nan(Machine& machine, Value const&, std::span<Value const> arguments)
{
    // A missing argument becomes NaN, so isNaN() is true and isFinite() is false.
    return Value(std::isnan(TRY(number_argument(machine, arguments, 0, nan))));
}

Result<Value> is_finite(Machine& machine, Value const&, std::span<Value const> arguments)
{
    return Value(std::isfinite(TRY(number_argument(machine, arguments, 0, nan))));
}

Result<Value> escape(Machine& machine, Value const&, std::span<Value const> arguments)
{
    // Called with no arguments, this returns undefined rather than an empty string.
    if (arguments.empty())
        return Value();
    return Value(url_escape(machine, TRY(machine.to_std_string(arguments[0]))));
}

Result<Value> unescape(Machine& machine, Value const&, std::span<Value const> arguments)
{
    if (arguments.empty())
        return Value();
    return Value(url_unescape(machine, TRY(machine.to_std_string(arguments[0]))));
}

Result<Value> set_prop_flags(Machine& machine, Value const&, std::span<Value const> arguments)
{
    Object* object = argument(arguments, 0).as_object();
    if (!object)
        return Value();
    // Flags are cut to 16 bits. The new flags are (old & ~clear) | set, so a bit named in both is
    // set.
    auto set = static_cast<std::uint16_t>(TRY(machine.to_int32(argument(arguments, 2))));
    auto clear = static_cast<std::uint16_t>(arguments.size() > 3 ? TRY(machine.to_int32(arguments[3])) : 0);
    auto apply = [&](Property& property) { property.flags = static_cast<std::uint16_t>((property.flags & ~clear) | set); };
    Value names = argument(arguments, 1);
    // A null list changes every property of the object.
    if (names.is_null()) {
        for (auto& property : object->properties().entries())
            apply(property);
        return Value();
    }
    std::vector<Value> list;
    if (Object* array = names.as_object(); array && array->array()) {
        list = array->array()->elements;
    } else {
        std::string text = TRY(machine.to_std_string(names));
        std::size_t start = 0;
        // Splits on commas, keeping empty names. For example, "a,,b" gives "a", "", "b", and ""
        // gives a single empty name. Names the object lacks are skipped.
        while (start <= text.size()) {
            std::size_t comma = text.find(',', start);
            if (comma == std::string::npos)
                comma = text.size();
            list.push_back(Value(text.substr(start, comma - start)));
            start = comma + 1;
        }
    }
    for (auto const& entry : list) {
        Name name = TRY(machine.name_of(entry));
        if (Property* property = object->properties().find(name.key))
            apply(*property);
    }
    return Value();
}

Result<Value> get_version(Machine&, Value const&, std::span<Value const>)
{
    return Value("LNX 8,0,24,0");
}

Result<Value> nothing(Machine&, Value const&, std::span<Value const>)
{
    return Value();
}

}

std::string url_escape(Machine& machine, std::string_view text)
{
    std::string bytes = machine.version() < 6 ? machine.ansi().from_utf8(text) : std::string(text);
    std::string result;
    for (unsigned char c : bytes) {
        // Only ASCII letters and digits pass through. Every other byte becomes %XX in uppercase
        // hex; for example, "a b" becomes "a%20b".
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            result.push_back(static_cast<char>(c));
        } else {
            result.push_back('%');
            result.push_back("0123456789ABCDEF"[c >> 4]);
            result.push_back("0123456789ABCDEF"[c & 15]);
        }
    }
    return result;
}

std::string url_unescape(Machine& machine, std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' that lacks two following hex digits is kept as it is.
        if (text[i] == '%' && i + 2 < text.size() && digit_value(text[i + 1]) < 16 && digit_value(text[i + 2]) < 16) {
            bytes.push_back(static_cast<char>(digit_value(text[i + 1]) * 16 + digit_value(text[i + 2])));
            i += 2;
        } else if (text[i] == '+') {
            bytes.push_back(' ');
        } else {
            bytes.push_back(text[i]);
        }
    }
    // The decoded bytes are read as ANSI text for movies older than version 6 and kept as raw
    // bytes from version 6 on.
    if (machine.version() < 6)
        return machine.ansi().to_utf8(bytes);
    return bytes;
}

void install_global_functions(Machine& machine)
{
    Object* global = machine.builtins().global;
    machine.define_method(global, "parseInt", parse_int);
    machine.define_method(global, "parseFloat", parse_float);
    machine.define_method(global, "isNaN", is_nan);
    machine.define_method(global, "isFinite", is_finite);
    machine.define_method(global, "escape", escape);
    machine.define_method(global, "unescape", unescape);
    machine.define_method(global, "ASSetPropFlags", set_prop_flags);
    machine.define_method(global, "getVersion", get_version);
    // updateAfterEvent does nothing and returns undefined.
    machine.define_method(global, "updateAfterEvent", nothing);
    machine.define(global, "NaN", nan, property_flags::hidden);
    machine.define(global, "Infinity", std::numeric_limits<double>::infinity(), property_flags::hidden);
}

}
