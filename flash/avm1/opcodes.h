/*
 * Keeps the action list as an X-macro so that the enum here and the table in opcodes.cpp cannot
 * drift apart; each expansion picks the columns it needs. Every row with a code from 0x80 on has
 * has_payload true and every row below it false, matching the payload rule. Bytes that are not in
 * the list, such as 0x01 to 0x03 or 0x16, get no enumerator and no row. The rest of the header
 * gives the type bytes inside a Push payload and the flag bits of DefineFunction2, Try and GetUrl2
 * payloads.
 */
#pragma once
// The one list of action codes. Each row: the action's name, its
// handler's name (action_<handler>), the byte in the file and the SWF
// version that introduced it. Codes from 0x80 on carry a payload (a 16-bit length and its bytes);
// the table states it too, so the assembler and the disassembler need not know the rule.
// The list yields the ActionCode enum, the names the dump prints and the interpreter's dispatch.

#include <cstdint>
#include <optional>
#include <string_view>

namespace flash::avm1 {

// X(Name, handler_name, code, has_payload, min_version)
#define FLASH_AVM1_ACTIONS(X)               \
    X(End, end, 0x00, false, 1)                             \
    X(NextFrame, next_frame, 0x04, false, 3)                \
    X(PreviousFrame, previous_frame, 0x05, false, 3)        \
    X(Play, play, 0x06, false, 3)                           \
    X(Stop, stop, 0x07, false, 3)                           \
    X(ToggleQuality, toggle_quality, 0x08, false, 3)        \
    X(StopSounds, stop_sounds, 0x09, false, 3)              \
    X(Add, add, 0x0A, false, 4)                             \
    X(Subtract, subtract, 0x0B, false, 4)                   \
    X(Multiply, multiply, 0x0C, false, 4)                   \
    X(Divide, divide, 0x0D, false, 4)                       \
    X(Equals, equals, 0x0E, false, 4)                       \
    X(Less, less, 0x0F, false, 4)                           \
    X(And, and, 0x10, false, 4)                             \
    X(Or, or, 0x11, false, 4)                               \
    X(Not, not, 0x12, false, 4)                             \
    X(StringEquals, string_equals, 0x13, false, 4)          \
    X(StringLength, string_length, 0x14, false, 4)          \
    X(StringExtract, string_extract, 0x15, false, 4)        \
    X(Pop, pop, 0x17, false, 4)                             \
    X(ToInteger, to_integer, 0x18, false, 4)                \
    X(GetVariable, get_variable, 0x1C, false, 4)            \
    X(SetVariable, set_variable, 0x1D, false, 4)            \
    X(SetTarget2, set_target2, 0x20, false, 4)              \
    X(StringAdd, string_add, 0x21, false, 4)                \
    X(GetProperty, get_property, 0x22, false, 4)            \
    X(SetProperty, set_property, 0x23, false, 4)            \
    X(CloneSprite, clone_sprite, 0x24, false, 4)            \
    X(RemoveSprite, remove_sprite, 0x25, false, 4)          \
    X(Trace, trace, 0x26, false, 4)                         \
    X(StartDrag, start_drag, 0x27, false, 4)                \
    X(EndDrag, end_drag, 0x28, false, 4)                    \
    X(StringLess, string_less, 0x29, false, 4)              \
    X(Throw, throw, 0x2A, false, 7)                         \
    X(CastOp, cast_op, 0x2B, false, 7)                      \
    X(ImplementsOp, implements_op, 0x2C, false, 7)          \
    X(RandomNumber, random_number, 0x30, false, 4)          \
    X(MBStringLength, mb_string_length, 0x31, false, 4)     \
    X(CharToAscii, char_to_ascii, 0x32, false, 4)           \
    X(AsciiToChar, ascii_to_char, 0x33, false, 4)           \
    X(GetTime, get_time, 0x34, false, 4)                    \
    X(MBStringExtract, mb_string_extract, 0x35, false, 4)   \
    X(MBCharToAscii, mb_char_to_ascii, 0x36, false, 4)      \
    X(MBAsciiToChar, mb_ascii_to_char, 0x37, false, 4)      \
    X(Delete, delete, 0x3A, false, 5)                       \
    X(Delete2, delete2, 0x3B, false, 5)                     \
    X(DefineLocal, define_local, 0x3C, false, 5)            \
    X(CallFunction, call_function, 0x3D, false, 5)          \
    X(Return, return, 0x3E, false, 5)                       \
    X(Modulo, modulo, 0x3F, false, 5)                       \
    X(NewObject, new_object, 0x40, false, 5)                \
    X(DefineLocal2, define_local2, 0x41, false, 5)          \
    X(InitArray, init_array, 0x42, false, 5)                \
    X(InitObject, init_object, 0x43, false, 5)              \
    X(TypeOf, type_of, 0x44, false, 5)                      \
    X(TargetPath, target_path, 0x45, false, 5)              \
    X(Enumerate, enumerate, 0x46, false, 5)                 \
    X(Add2, add2, 0x47, false, 5)                           \
    X(Less2, less2, 0x48, false, 5)                         \
    X(Equals2, equals2, 0x49, false, 5)                     \
    X(ToNumber, to_number, 0x4A, false, 5)                  \
    X(ToString, to_string, 0x4B, false, 5)                  \
    X(PushDuplicate, push_duplicate, 0x4C, false, 5)        \
    X(StackSwap, stack_swap, 0x4D, false, 5)                \
    X(GetMember, get_member, 0x4E, false, 5)                \
    X(SetMember, set_member, 0x4F, false, 5)                \
    X(Increment, increment, 0x50, false, 5)                 \
    X(Decrement, decrement, 0x51, false, 5)                 \
    X(CallMethod, call_method, 0x52, false, 5)              \
    X(NewMethod, new_method, 0x53, false, 5)                \
    X(InstanceOf, instance_of, 0x54, false, 6)              \
    X(Enumerate2, enumerate2, 0x55, false, 6)               \
    X(BitAnd, bit_and, 0x60, false, 5)                      \
    X(BitOr, bit_or, 0x61, false, 5)                        \
    X(BitXor, bit_xor, 0x62, false, 5)                      \
    X(BitLShift, bit_l_shift, 0x63, false, 5)               \
    X(BitRShift, bit_r_shift, 0x64, false, 5)               \
    X(BitURShift, bit_ur_shift, 0x65, false, 5)             \
    X(StrictEquals, strict_equals, 0x66, false, 6)          \
    X(Greater, greater, 0x67, false, 6)                     \
    X(StringGreater, string_greater, 0x68, false, 6)        \
    X(Extends, extends, 0x69, false, 7)                     \
    X(GotoFrame, goto_frame, 0x81, true, 3)                 \
    X(GetUrl, get_url, 0x83, true, 3)                       \
    X(StoreRegister, store_register, 0x87, true, 5)         \
    X(ConstantPool, constant_pool, 0x88, true, 5)           \
    X(WaitForFrame, wait_for_frame, 0x8A, true, 3)          \
    X(SetTarget, set_target, 0x8B, true, 3)                 \
    X(GoToLabel, goto_label, 0x8C, true, 3)                \
    X(WaitForFrame2, wait_for_frame2, 0x8D, true, 4)        \
    X(DefineFunction2, define_function2, 0x8E, true, 7)     \
    X(Try, try, 0x8F, true, 7)                              \
    X(With, with, 0x94, true, 5)                            \
    X(Push, push, 0x96, true, 4)                            \
    X(Jump, jump, 0x99, true, 4)                            \
    X(GetUrl2, get_url2, 0x9A, true, 4)                     \
    X(DefineFunction, define_function, 0x9B, true, 5)       \
    X(If, if, 0x9D, true, 4)                                \
    X(Call, call, 0x9E, true, 4)                            \
    X(GotoFrame2, goto_frame2, 0x9F, true, 4)

// Each enumerator's value is its file byte, so static_cast<std::uint8_t> of an ActionCode is the
// index action_info uses.
enum class ActionCode : std::uint8_t {
// Only the name and code columns are used here.
#define FLASH_AVM1_ENUM(name, handler, code, payload, version) name = code,
    FLASH_AVM1_ACTIONS(FLASH_AVM1_ENUM)
#undef FLASH_AVM1_ENUM
};

// One row of the table: name is the enumerator spelled as text (for example "Add2"), and
// min_version is the SWF version column.
struct ActionInfo {
    ActionCode code;
    std::string_view name;
    bool has_payload;
    int min_version;
};

// Nothing for a byte that is no known action (the player skips those).
std::optional<ActionInfo> action_info(std::uint8_t code);
// Scans the whole table, so "definefunction2" finds DefineFunction2.
std::optional<ActionInfo> action_info(std::string_view name);  // case-insensitive
// Returns a plain value because every ActionCode has a row.
ActionInfo action_info(ActionCode);

// The type bytes of Push values.
enum class PushType : std::uint8_t {
    // Followed by zero-terminated text.
    String = 0,
    // Followed by four bytes, little-endian.
    Float = 1,
    // Null and Undefined carry no bytes after the type.
    Null = 2,
    Undefined = 3,
    // Followed by one byte, the register number.
    Register = 4,
    // Followed by one byte.
    Boolean = 5,
    // Followed by eight bytes: the high 32 bits first, each half little-endian, as
    // PayloadReader::swapped_f64 reads them.
    Double = 6,
    // Followed by four bytes, little-endian.
    Integer = 7,
    // Followed by a one-byte index into the constant pool.
    Constant8 = 8,
    // Followed by a two-byte index.
    Constant16 = 9,
};

// DefineFunction2 flag bits.
namespace function2_flags {
// The preload bits put a value into a register, and the suppress bits leave a value out. The
// assembler tests pass preload_this as flags 1 and also all nine bits together as 0x01FF.
inline constexpr std::uint16_t preload_this = 0x0001;
inline constexpr std::uint16_t suppress_this = 0x0002;
inline constexpr std::uint16_t preload_arguments = 0x0004;
inline constexpr std::uint16_t suppress_arguments = 0x0008;
inline constexpr std::uint16_t preload_super = 0x0010;
inline constexpr std::uint16_t suppress_super = 0x0020;
inline constexpr std::uint16_t preload_root = 0x0040;
inline constexpr std::uint16_t preload_parent = 0x0080;
inline constexpr std::uint16_t preload_global = 0x0100;
}

// Try flag bits.
namespace try_flags {
// A Try may carry a catch block, a finally block, or both.
inline constexpr std::uint8_t has_catch = 0x01;
inline constexpr std::uint8_t has_finally = 0x02;
// When set, the caught value goes to a register rather than to a named variable: the text form is
// `try r:2` instead of `try "e"`.
inline constexpr std::uint8_t catch_in_register = 0x04;
}

// GetUrl2 flag bits (the method is the low two bits).
namespace get_url2_flags {
// The two high bits sit above the method, so 0xC1 is load_variables | load_target with method 1.
inline constexpr std::uint8_t load_target = 0x40;
inline constexpr std::uint8_t load_variables = 0x80;
}

}
