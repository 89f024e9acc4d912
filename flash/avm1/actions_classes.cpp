// Actions behind ActionScript 2 classes and exceptions (SWF 6 and 7).

#include "flash/avm1/machine.h"
#include "flash/avm1/payload_reader.h"

#include <algorithm>
#include <cmath>

namespace flash::avm1 {

// The constructor is on top and the object below it, so they are popped in that order.
Result<void> Machine::action_instance_of(Frame& frame, std::span<std::uint8_t const>)
{
    Value constructor = pop(frame);
    Value object = pop(frame);
    push(TRY(instance_of(object, constructor.as_object())));
    return {};
}

// The operand order is the reverse of InstanceOf: the object is on top and the constructor below
// it. A value that does not fit is replaced by null.
Result<void> Machine::action_cast_op(Frame& frame, std::span<std::uint8_t const>)
{
    Value object = pop(frame);
    Value constructor = pop(frame);
    bool fits = TRY(instance_of(object, constructor.as_object()));
    push(fits ? object : Value::null());
    return {};
}

// Gives the subclass a fresh prototype whose proto is the superclass's prototype, with a hidden
// link back to the superclass for super calls. If either operand is not an object, nothing
// changes.
Result<void> Machine::action_extends(Frame& frame, std::span<std::uint8_t const>)
{
    Value superclass = pop(frame);
    Value subclass = pop(frame);
    Object* sub = subclass.as_object();
    if (!sub || !superclass.is_object())
        return {};
    Value super_prototype = TRY(get_member(superclass, m_names.prototype));
    // Keeps the new prototype from being collected before set_member stores it on the subclass.
    GcInhibitor inhibit(*this);
    Object* prototype = new_object(super_prototype.as_object());
    define(prototype, m_names.super_constructor, superclass, property_flags::hidden);
    TRY(set_member(subclass, m_names.prototype, prototype));
    return {};
}

// Replaces the interface list of the constructor's prototype with the arguments that are objects
// and drops the rest. Nothing happens if the constructor has no prototype object.
Result<void> Machine::action_implements_op(Frame& frame, std::span<std::uint8_t const>)
{
    Value constructor = pop(frame);
    auto interfaces = TRY(pop_arguments(frame));
    Value prototype = TRY(get_member(constructor, m_names.prototype));
    Object* object = prototype.as_object();
    if (!object)
        return {};
    std::vector<Object*> list;
    for (auto const& interface : interfaces) {
        if (Object* value = interface.as_object())
            list.push_back(value);
    }
    object->set_interfaces(std::move(list));
    return {};
}

Result<void> Machine::action_throw(Frame& frame, std::span<std::uint8_t const>)
{
    return throw_value(pop(frame));
}

Result<void> Machine::action_try(Frame& frame, std::span<std::uint8_t const> payload)
{
    return run_try(frame, payload);
}

Result<void> Machine::run_try(Frame& frame, std::span<std::uint8_t const> payload)
{
    // The payload is a flags byte, three 16-bit block sizes, then either a register byte or a
    // zero-terminated catch variable name.
    PayloadReader reader(payload);
    std::uint8_t flags = reader.u8();
    std::size_t try_size = reader.u16();
    std::size_t catch_size = reader.u16();
    std::size_t finally_size = reader.u16();
    std::uint8_t catch_register = 0;
    std::string catch_name;
    if (flags & try_flags::catch_in_register)
        catch_register = reader.u8();
    else
        catch_name = decode_file_string(reader.cstring());
    if (reader.failed())
        return bytecode_error("Try is cut off");
    if (frame.try_depth >= max_try_depth)
        return limit_error("try blocks nested deeper than " + std::to_string(max_try_depth));
    // The depth is undone on every result, errors included, so nesting is counted only while the
    // blocks run.
    ++frame.try_depth;
    auto result = run_try_blocks(frame, flags, try_size, catch_size, finally_size, catch_register, catch_name);
    --frame.try_depth;
    return result;
}

Result<void> Machine::run_try_blocks(Frame& frame, std::uint8_t flags, std::size_t try_size, std::size_t catch_size,
    std::size_t finally_size, std::uint8_t catch_register, std::string const& catch_name)
{
    // The three blocks follow the Try action back to back and are clamped to the list. For
    // example, pc 100 with sizes 20, 10 and 5 gives try 100–120, catch 120–130 and finally
    // 130–135.
    std::size_t const size = frame.code.size();
    std::size_t try_begin = frame.pc;
    std::size_t try_end = std::min(try_begin + try_size, size);
    std::size_t catch_end = std::min(try_end + catch_size, size);
    std::size_t finally_end = std::min(catch_end + finally_size, size);
    bool has_catch = flags & try_flags::has_catch;
    bool has_finally = flags & try_flags::has_finally;

    // Where the whole statement continues when a block ends by running off its end.
    std::size_t after = finally_end;
    // A block that ran to its end continues after the whole statement; one that left pc elsewhere,
    // by a jump, keeps that target.
    auto exit_of = [&](std::size_t block_end) { return frame.pc == block_end ? after : frame.pc; };

    Result<void> outcome = run_block(frame, try_begin, try_end);
    std::size_t exit_pc = exit_of(try_end);
    // Only thrown values are caught; other errors go straight out at the check below, without
    // running finally.
    if (outcome.is_error() && is_throw(outcome.error()) && has_catch) {
        Value thrown = take_thrown();
        if (flags & try_flags::catch_in_register) {
            if (Value* slot = register_slot(frame, catch_register))
                *slot = std::move(thrown);
        } else {
            auto name = m_atoms.name(catch_name);
            if (!name)
                return limit_error("a script made too many different property names");
            TRY(define_local(frame, *name, std::move(thrown)));
        }
        // The catch block always starts at its own beginning, whatever pc the try block stopped
        // at.
        frame.pc = try_end;
        outcome = run_block(frame, try_end, catch_end);
        exit_pc = exit_of(catch_end);
    }
    if (outcome.is_error() && !is_throw(outcome.error()))
        return outcome;
    if (has_finally) {
        // Any pending throw and return are set aside so the finally block runs with a clean state.
        // The roots keep them alive through collections the block may cause.
        bool pending_throw = outcome.is_error();
        Value thrown = pending_throw ? take_thrown() : Value();
        bool returned = frame.returned;
        Value return_value = frame.return_value;
        ValueRoot keep_thrown(*this, thrown);
        ValueRoot keep_return(*this, return_value);
        frame.returned = false;
        frame.pc = catch_end;
        TRY(run_block(frame, catch_end, finally_end));
        // A return or a jump out of the finally block wins over what was pending.
        if (frame.returned || frame.pc != finally_end)
            return {};
        // Once finally has run off its end, the earlier return or throw takes effect again.
        frame.returned = returned;
        frame.return_value = return_value;
        if (pending_throw)
            return throw_value(std::move(thrown));
    } else if (outcome.is_error()) {
        return outcome;
    }
    // After a return, pc is left as it is rather than moved past the statement.
    if (!frame.returned)
        frame.pc = exit_pc;
    return {};
}

}
