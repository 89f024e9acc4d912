// Key: the keyboard's state and listeners.

#include "flash/avm1/builtins/builtins.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Builds the Key object on _global, holding read-only key-code constants and query methods that
// forward to the machine's keyboard state, and makes it a broadcaster so listeners can be added.
Result<Value> is_down(Machine& machine, Value const&, std::span<Value const> arguments)
{
    // A missing code becomes -1, and a code that is not finite is never down.
    double code = TRY(number_argument(machine, arguments, 0, -1));
    return Value(std::isfinite(code) && machine.key_is_down(static_cast<int>(code)));
}

Result<Value> is_toggled(Machine&, Value const&, std::span<Value const>)
{
    // Always reports not toggled.
    return Value(false);
}

Result<Value> get_code(Machine& machine, Value const&, std::span<Value const>)
{
    return Value(machine.last_key_code());
}

Result<Value> get_ascii(Machine& machine, Value const&, std::span<Value const>)
{
    return Value(machine.last_key_ascii());
}

}

void install_key(Machine& machine)
{
    Object* key = machine.new_object();
    machine.builtins().key = key;
    machine.define(machine.builtins().global, "Key", key, property_flags::hidden);
    struct Code {
        char const* name;
        int code;
    };
    static constexpr Code codes[] = { { "ALT", 18 }, { "BACKSPACE", 8 }, { "CAPSLOCK", 20 }, { "CONTROL", 17 },
        { "DELETEKEY", 46 }, { "DOWN", 40 }, { "END", 35 }, { "ENTER", 13 }, { "ESCAPE", 27 }, { "HOME", 36 },
        { "INSERT", 45 }, { "LEFT", 37 }, { "PGDN", 34 }, { "PGUP", 33 }, { "RIGHT", 39 }, { "SHIFT", 16 },
        { "SPACE", 32 }, { "TAB", 9 }, { "UP", 38 } };
    // The constants are hidden from enumeration and read-only.
    for (auto const& code : codes)
        machine.define(key, code.name, code.code, property_flags::hidden | property_flags::read_only);
    machine.define_method(key, "isDown", is_down);
    machine.define_method(key, "isToggled", is_toggled);
    machine.define_method(key, "getCode", get_code);
    machine.define_method(key, "getAscii", get_ascii);
    (void)initialize_broadcaster(machine, key);
}

}
