// Actions of the stack machine: pushing, arithmetic, comparison, logic, strings, registers,
// jumps. SWF 4 comparisons answer 1 or 0; later versions answer booleans.

#include "flash/avm1/machine.h"
#include "flash/avm1/payload_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace flash::avm1 {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Index and count of String.substring-like actions, made safe against any input.
std::pair<std::size_t, std::size_t> extract_range(double index, double count, std::size_t length)
{
    // The index is 1-based, and a NaN index starts at the beginning. For example, index 2 and
    // count 3 on a length of 5 give start 1 and take 3. An index of 10 gives start 5 and take 0. A
    // NaN or negative count takes the rest of the text.
    double start = std::isnan(index) ? 0 : std::trunc(index) - 1;
    start = std::clamp(start, 0.0, static_cast<double>(length));
    double available = static_cast<double>(length) - start;
    double take = std::isnan(count) || count < 0 ? available : std::min(std::trunc(count), available);
    return { static_cast<std::size_t>(start), static_cast<std::size_t>(take) };
}

}

std::size_t Machine::text_length(std::string const& text, bool bytes_before_swf6)
{
    // Only the byte-counting actions of files before SWF 6 measure in code page bytes; everything
    // else counts UTF-16 code units.
    if (bytes_before_swf6 && m_version < 6)
        return m_ansi.from_utf8(text).size();
    return utf8_to_utf16(text).size();
}

Result<Value> Machine::concatenate(String const& a, String const& b)
{
    // The limit is checked on the summed byte sizes before any memory is reserved.
    if (a.view().size() + b.view().size() > max_string_length)
        return limit_error("a script made a string longer than " + std::to_string(max_string_length >> 20) + " MB");
    std::string text;
    text.reserve(a.view().size() + b.view().size());
    text += a.view();
    text += b.view();
    note_large_string(text.size());
    return Value(std::move(text));
}

Result<void> Machine::action_push(Frame& frame, std::span<std::uint8_t const> payload)
{
    PayloadReader reader(payload);
    // Values are read one after another until the payload is used up. Each value starts with a
    // type byte.
    while (!reader.at_end()) {
        auto type = static_cast<PushType>(reader.u8());
        switch (type) {
        case PushType::String: {
            auto text = reader.cstring();
            push(Value(decode_file_string(text)));
            break;
        }
        case PushType::Float:
            push(Value(static_cast<double>(reader.f32())));
            break;
        case PushType::Null:
            push(Value::null());
            break;
        case PushType::Undefined:
            push(Value());
            break;
        case PushType::Register: {
            Value* slot = register_slot(frame, reader.u8());
            push(slot ? *slot : Value());
            break;
        }
        case PushType::Boolean:
            push(Value(reader.u8() != 0));
            break;
        case PushType::Double:
            push(Value(reader.swapped_f64()));
            break;
        case PushType::Integer:
            // The 32-bit field is read as a signed integer, so 0xFFFFFFFF pushes -1.
            push(Value(static_cast<double>(static_cast<std::int32_t>(reader.u32()))));
            break;
        case PushType::Constant8:
        case PushType::Constant16: {
            std::size_t index = type == PushType::Constant8 ? reader.u8() : reader.u16();
            // A missing pool or an index past its end pushes undefined instead of failing.
            if (frame.constants && index < frame.constants->strings.size())
                push(frame.constants->strings[index]);
            else
                push(Value());
            break;
        }
        default:
            // An unknown type byte ends the action with an error; values already pushed stay on
            // the stack.
            return bytecode_error("Push has a value of unknown type " + std::to_string(static_cast<int>(type)));
        }
        if (reader.failed())
            return bytecode_error("Push is cut off");
    }
    return {};
}

Result<void> Machine::action_pop(Frame& frame, std::span<std::uint8_t const>)
{
    pop(frame);
    return {};
}

Result<void> Machine::action_push_duplicate(Frame& frame, std::span<std::uint8_t const>)
{
    // The value is popped once and pushed twice.
    Value top = pop(frame);
    push(top);
    push(std::move(top));
    return {};
}

Result<void> Machine::action_stack_swap(Frame& frame, std::span<std::uint8_t const>)
{
    // After the swap, the former top is second and the former second is on top.
    Value a = pop(frame);
    Value b = pop(frame);
    push(std::move(a));
    push(std::move(b));
    return {};
}

Result<void> Machine::action_store_register(Frame& frame, std::span<std::uint8_t const> payload)
{
    PayloadReader reader(payload);
    std::uint8_t index = reader.u8();
    if (reader.failed())
        return bytecode_error("StoreRegister is cut off");
    Value top = pop(frame);
    // A register index with no slot leaves the registers alone. The value stays on the stack
    // either way.
    if (Value* slot = register_slot(frame, index))
        *slot = top;
    push(std::move(top));
    return {};
}

Result<void> Machine::action_constant_pool(Frame& frame, std::span<std::uint8_t const> payload)
{
    // Parsed pools are cached by payload address and reused only if the bytes still match, so
    // other code at a reused address is parsed again.
    auto cached = m_constant_pools.find(payload.data());
    if (cached != m_constant_pools.end() && std::ranges::equal(cached->second->raw, payload)) {
        frame.constants = cached->second;
        return {};
    }
    PayloadReader reader(payload);
    std::size_t count = reader.u16();
    auto pool = std::make_shared<ConstantPool>();
    // The reservation is bounded by the payload size, so an inflated count cannot reserve a huge
    // array.
    pool->strings.reserve(std::min(count, payload.size()));
    for (std::size_t i = 0; i < count && !reader.failed(); ++i) {
        auto text = reader.cstring();
        // A cut-off string ends the pool; the strings read before it are kept.
        if (reader.failed())
            break;
        pool->strings.push_back(Value(decode_file_string(text)));
    }
    pool->raw.assign(payload.begin(), payload.end());
    m_constant_pools[payload.data()] = pool;
    frame.constants = std::move(pool);
    return {};
}

Result<void> Machine::action_jump(Frame& frame, std::span<std::uint8_t const> payload)
{
    PayloadReader reader(payload);
    std::int16_t offset = reader.i16();
    if (reader.failed())
        return bytecode_error("Jump is cut off");
    // The offset is signed and taken relative to the current pc.
    auto target = static_cast<std::int64_t>(frame.pc) + offset;
    // A jump out of the list ends it, as the player did.
    frame.pc = target < 0 || target > static_cast<std::int64_t>(frame.code.size()) ? frame.code.size()
                                                                                    : static_cast<std::size_t>(target);
    return {};
}

Result<void> Machine::action_if(Frame& frame, std::span<std::uint8_t const> payload)
{
    // The length is checked before popping, so a cut-off If reports an error without consuming the
    // condition.
    if (payload.size() < 2)
        return bytecode_error("If is cut off");
    if (to_boolean(pop(frame)))
        return action_jump(frame, payload);
    return {};
}

// ---- Arithmetic ----------------------------------------------------------------------------

Result<void> Machine::action_add(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    // Add is purely numeric, even for strings.
    push(TRY(to_number(a)) + TRY(to_number(b)));
    return {};
}

Result<void> Machine::action_subtract(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    push(TRY(to_number(a)) - TRY(to_number(b)));
    return {};
}

Result<void> Machine::action_multiply(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    push(TRY(to_number(a)) * TRY(to_number(b)));
    return {};
}

Result<void> Machine::action_divide(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    double divisor = TRY(to_number(b));
    double dividend = TRY(to_number(a));
    // Dividing by zero in files before SWF 5 pushes the string "#ERROR#". Later versions give
    // infinity or NaN.
    if (divisor == 0 && m_version < 5)
        push(Value("#ERROR#"));
    else
        push(dividend / divisor);
    return {};
}

Result<void> Machine::action_modulo(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    // The result takes the sign of the dividend, so -7 % 3 is -1.
    push(std::fmod(TRY(to_number(a)), TRY(to_number(b))));
    return {};
}

Result<void> Machine::action_add2(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    // Two numbers are added directly without conversion.
    if (a.is_number() && b.is_number()) {
        push(a.as_number() + b.as_number());
        return {};
    }
    Value left = TRY(to_primitive(a, PrimitiveHint::None));
    Value right = TRY(to_primitive(b, PrimitiveHint::None));
    // One string operand after conversion is enough to make the operation a concatenation, so 1 +
    // "2" gives "12".
    if (left.is_string() || right.is_string()) {
        String x = TRY(to_string(left));
        String y = TRY(to_string(right));
        push(TRY(concatenate(x, y)));
        return {};
    }
    // An operand that is still an object after conversion counts as NaN.
    double x = left.is_object() ? nan : TRY(to_number(left));
    double y = right.is_object() ? nan : TRY(to_number(right));
    push(x + y);
    return {};
}

Result<void> Machine::action_increment(Frame& frame, std::span<std::uint8_t const>)
{
    Value a = pop(frame);
    push(TRY(to_number(a)) + 1);
    return {};
}

Result<void> Machine::action_decrement(Frame& frame, std::span<std::uint8_t const>)
{
    Value a = pop(frame);
    push(TRY(to_number(a)) - 1);
    return {};
}

Result<void> Machine::action_to_integer(Frame& frame, std::span<std::uint8_t const>)
{
    double number = TRY(to_number(pop(frame)));
    // NaN becomes 0 and other values are cut toward zero, so -2.7 becomes -2.
    push(std::isnan(number) ? 0.0 : std::trunc(number));
    return {};
}

Result<void> Machine::action_to_number(Frame& frame, std::span<std::uint8_t const>)
{
    push(TRY(to_number(pop(frame))));
    return {};
}

Result<void> Machine::action_to_string(Frame& frame, std::span<std::uint8_t const>)
{
    push(Value(TRY(to_string(pop(frame)))));
    return {};
}

Result<void> Machine::action_bit_and(Frame& frame, std::span<std::uint8_t const>)
{
    std::int32_t b = TRY(to_int32(pop(frame)));
    std::int32_t a = TRY(to_int32(pop(frame)));
    push(static_cast<double>(a & b));
    return {};
}

Result<void> Machine::action_bit_or(Frame& frame, std::span<std::uint8_t const>)
{
    std::int32_t b = TRY(to_int32(pop(frame)));
    std::int32_t a = TRY(to_int32(pop(frame)));
    push(static_cast<double>(a | b));
    return {};
}

Result<void> Machine::action_bit_xor(Frame& frame, std::span<std::uint8_t const>)
{
    std::int32_t b = TRY(to_int32(pop(frame)));
    std::int32_t a = TRY(to_int32(pop(frame)));
    push(static_cast<double>(a ^ b));
    return {};
}

Result<void> Machine::action_bit_l_shift(Frame& frame, std::span<std::uint8_t const>)
{
    std::int32_t count = TRY(to_int32(pop(frame)));
    std::int32_t value = TRY(to_int32(pop(frame)));
    // The count is masked to five bits, so 33 shifts by 1. The shift is done unsigned and then
    // read back as signed, so 1 << 31 gives -2147483648.
    push(static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << (count & 31))));
    return {};
}

Result<void> Machine::action_bit_r_shift(Frame& frame, std::span<std::uint8_t const>)
{
    std::int32_t count = TRY(to_int32(pop(frame)));
    std::int32_t value = TRY(to_int32(pop(frame)));
    // An arithmetic shift keeps the sign, so -8 >> 1 is -4.
    push(static_cast<double>(value >> (count & 31)));
    return {};
}

Result<void> Machine::action_bit_ur_shift(Frame& frame, std::span<std::uint8_t const>)
{
    std::int32_t count = TRY(to_int32(pop(frame)));
    std::int32_t value = TRY(to_int32(pop(frame)));
    // The result is unsigned, so -1 >>> 0 pushes 4294967295.
    push(static_cast<double>(static_cast<std::uint32_t>(value) >> (count & 31)));
    return {};
}

// ---- Comparison and logic ------------------------------------------------------------------

Result<void> Machine::action_equals(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    // The SWF 4 Equals compares numbers only; logic_result gives 1 or 0 for SWF 4 and a boolean
    // for later versions.
    push(logic_result(TRY(to_number(a)) == TRY(to_number(b))));
    return {};
}

Result<void> Machine::action_less(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    push(logic_result(TRY(to_number(a)) < TRY(to_number(b))));
    return {};
}

Result<void> Machine::action_and(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    // Both operands were already popped, so nothing is short-circuited.
    push(logic_result(to_boolean(a) && to_boolean(b)));
    return {};
}

Result<void> Machine::action_or(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    push(logic_result(to_boolean(a) || to_boolean(b)));
    return {};
}

Result<void> Machine::action_not(Frame& frame, std::span<std::uint8_t const>)
{
    push(logic_result(!to_boolean(pop(frame))));
    return {};
}

Result<void> Machine::action_equals2(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    push(TRY(abstract_equals(a, b)));
    return {};
}

Result<void> Machine::action_strict_equals(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    push(strict_equals(a, b));
    return {};
}

Result<void> Machine::action_less2(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    push(TRY(abstract_less(a, b)));
    return {};
}

Result<void> Machine::action_greater(Frame& frame, std::span<std::uint8_t const>)
{
    Value b = pop(frame);
    Value a = pop(frame);
    // Greater is Less2 with its operands swapped, so a > b is computed as b < a.
    push(TRY(abstract_less(b, a)));
    return {};
}

Result<void> Machine::action_type_of(Frame& frame, std::span<std::uint8_t const>)
{
    push(Value(type_of(pop(frame))));
    return {};
}

// ---- Strings -------------------------------------------------------------------------------

Result<void> Machine::action_string_equals(Frame& frame, std::span<std::uint8_t const>)
{
    String b = TRY(to_string(pop(frame)));
    String a = TRY(to_string(pop(frame)));
    // Strings are compared bytewise on their UTF-8 text.
    push(logic_result(a.view() == b.view()));
    return {};
}

Result<void> Machine::action_string_less(Frame& frame, std::span<std::uint8_t const>)
{
    String b = TRY(to_string(pop(frame)));
    String a = TRY(to_string(pop(frame)));
    push(logic_result(a.view() < b.view()));
    return {};
}

Result<void> Machine::action_string_greater(Frame& frame, std::span<std::uint8_t const>)
{
    String b = TRY(to_string(pop(frame)));
    String a = TRY(to_string(pop(frame)));
    push(logic_result(a.view() > b.view()));
    return {};
}

Result<void> Machine::action_string_add(Frame& frame, std::span<std::uint8_t const>)
{
    String b = TRY(to_string(pop(frame)));
    String a = TRY(to_string(pop(frame)));
    push(TRY(concatenate(a, b)));
    return {};
}

Result<void> Machine::action_string_length(Frame& frame, std::span<std::uint8_t const>)
{
    String text = TRY(to_string(pop(frame)));
    // Before SWF 6 this counts code page bytes; later it counts UTF-16 code units. The multibyte
    // variant below always counts code units.
    push(static_cast<double>(text_length(text.text(), true)));
    return {};
}

Result<void> Machine::action_mb_string_length(Frame& frame, std::span<std::uint8_t const>)
{
    String text = TRY(to_string(pop(frame)));
    push(static_cast<double>(text_length(text.text(), false)));
    return {};
}

Result<void> Machine::action_string_extract(Frame& frame, std::span<std::uint8_t const>)
{
    double count = TRY(to_number(pop(frame)));
    double index = TRY(to_number(pop(frame)));
    String text = TRY(to_string(pop(frame)));
    if (m_version < 6) {
        // Before SWF 6 the action counted bytes of the code page text.
        std::string bytes = m_ansi.from_utf8(text.view());
        auto [start, take] = extract_range(index, count, bytes.size());
        push(Value(m_ansi.to_utf8(std::string_view(bytes).substr(start, take))));
        return {};
    }
    // From SWF 6 on, the index and count are in UTF-16 code units, and the chosen units are
    // converted back to UTF-8.
    auto units = utf8_to_utf16(text.view());
    auto [start, take] = extract_range(index, count, units.size());
    push(Value(utf16_to_utf8(std::u16string_view(units).substr(start, take))));
    return {};
}

Result<void> Machine::action_mb_string_extract(Frame& frame, std::span<std::uint8_t const>)
{
    double count = TRY(to_number(pop(frame)));
    double index = TRY(to_number(pop(frame)));
    String text = TRY(to_string(pop(frame)));
    auto units = utf8_to_utf16(text.view());
    auto [start, take] = extract_range(index, count, units.size());
    push(Value(utf16_to_utf8(std::u16string_view(units).substr(start, take))));
    return {};
}

Result<void> Machine::action_char_to_ascii(Frame& frame, std::span<std::uint8_t const>)
{
    String text = TRY(to_string(pop(frame)));
    if (m_version < 6) {
        std::string bytes = m_ansi.from_utf8(text.view());
        // Before SWF 6 the result is the first code page byte as 0–255; later it is the first
        // UTF-16 unit. Empty text gives 0 in both cases.
        push(bytes.empty() ? 0.0 : static_cast<double>(static_cast<unsigned char>(bytes[0])));
        return {};
    }
    auto units = utf8_to_utf16(text.view());
    push(units.empty() ? 0.0 : static_cast<double>(units[0]));
    return {};
}

Result<void> Machine::action_mb_char_to_ascii(Frame& frame, std::span<std::uint8_t const>)
{
    String text = TRY(to_string(pop(frame)));
    auto units = utf8_to_utf16(text.view());
    if (units.empty()) {
        push(0.0);
        return {};
    }
    if (m_version < 6) {
        // Before SWF 6, the first character is converted to code page bytes and read big-endian,
        // so bytes 0x82 0xA0 give 0x82 × 256 + 0xA0 = 33440.
        std::string bytes = m_ansi.from_utf8(utf16_to_utf8(units.substr(0, 1)));
        double code = 0;
        for (unsigned char c : bytes)
            code = code * 256 + c;
        push(code);
        return {};
    }
    push(static_cast<double>(units[0]));
    return {};
}

Result<void> Machine::action_ascii_to_char(Frame& frame, std::span<std::uint8_t const>)
{
    // The number is reduced to 32 bits. Before SWF 6 only the low byte is kept, and a zero byte
    // gives empty text.
    std::uint32_t code = to_uint32(TRY(to_number(pop(frame))));
    if (m_version < 6) {
        char byte = static_cast<char>(code & 0xFF);
        push(Value(m_ansi.to_utf8(std::string_view(&byte, byte ? 1 : 0))));
        return {};
    }
    // From SWF 6 on, only the low 16 bits count, so 65601 (0x10041) gives unit 0x41. A zero code
    // gives empty text.
    code &= 0xFFFF;
    push(Value(code ? code_unit_to_utf8(code) : std::string()));
    return {};
}

Result<void> Machine::action_mb_ascii_to_char(Frame& frame, std::span<std::uint8_t const>)
{
    std::uint32_t code = to_uint32(TRY(to_number(pop(frame))));
    if (m_version < 6) {
        std::string bytes;
        // Before SWF 6, a code above 0xFF supplies a lead byte from bits 8–15, followed by the low
        // byte if it is non-zero. For example, 0x82A0 gives bytes 0x82 and 0xA0.
        if (code > 0xFF)
            bytes.push_back(static_cast<char>((code >> 8) & 0xFF));
        if (code & 0xFF)
            bytes.push_back(static_cast<char>(code & 0xFF));
        push(Value(m_ansi.to_utf8(bytes)));
        return {};
    }
    code &= 0xFFFF;
    push(Value(code ? code_unit_to_utf8(code) : std::string()));
    return {};
}

}
