// Actions on variables, members, objects and functions (SWF 5 on).

#include "flash/avm1/machine.h"
#include "flash/avm1/payload_reader.h"

#include <cmath>

namespace flash::avm1 {

Result<void> Machine::action_get_variable(Frame& frame, std::span<std::uint8_t const>)
{
    Value name = pop(frame);
    push(TRY(get_variable(frame, name)));
    return {};
}

Result<void> Machine::action_set_variable(Frame& frame, std::span<std::uint8_t const>)
{
    Value value = pop(frame);
    Value name = pop(frame);
    return set_variable(frame, name, std::move(value));
}

// The value is on top and the name below it.
Result<void> Machine::action_define_local(Frame& frame, std::span<std::uint8_t const>)
{
    Value value = pop(frame);
    Name name = TRY(name_of(pop(frame)));
    return define_local(frame, name, std::move(value));
}

// Declares a local without changing an existing value. In a function with a locals object,
// undefined is added only when the name is absent. Otherwise the scope's target object gets
// undefined only if it lacks the member.
Result<void> Machine::action_define_local2(Frame& frame, std::span<std::uint8_t const>)
{
    Name name = TRY(name_of(pop(frame)));
    if (frame.locals) {
        if (!frame.locals->properties().find(name.key))
            define(frame.locals, name, Value());
        return {};
    }
    Object* target = scope_target(frame.scope);
    if (target && !TRY(has_member(target, name)))
        TRY(set_member(Value(target), name, Value()));
    return {};
}

// The name is on top and the object below it. For a non-object, false is pushed and nothing is
// deleted.
Result<void> Machine::action_delete(Frame& frame, std::span<std::uint8_t const>)
{
    Name name = TRY(name_of(pop(frame)));
    Value object = pop(frame);
    push(object.is_object() ? delete_member(object.as_object(), name) : false);
    return {};
}

// Walks the scope chain from innermost to outermost and deletes from the first object that has the
// name. Pushes false when no scope object has it.
Result<void> Machine::action_delete2(Frame& frame, std::span<std::uint8_t const>)
{
    Name name = TRY(name_of(pop(frame)));
    for (Scope* scope = frame.scope; scope; scope = scope->parent()) {
        Object* object = scope->object();
        if (object && TRY(has_member(object, name))) {
            push(delete_member(object, name));
            return {};
        }
    }
    push(false);
    return {};
}

Result<void> Machine::action_get_member(Frame& frame, std::span<std::uint8_t const>)
{
    Value name = pop(frame);
    Value object = pop(frame);
    // Fast path for arrays: an integral number inside the element range is read directly. Other
    // cases, such as 2.5, -1, or 3 on a three-element array, fall through to the named lookup
    // below.
    if (name.is_number()) {
        if (auto* array = object.is_object() ? object.as_object()->array() : nullptr) {
            double index = name.as_number();
            if (index >= 0 && index < static_cast<double>(array->elements.size()) && index == std::floor(index)) {
                push(array->elements[static_cast<std::size_t>(index)]);
                return {};
            }
        }
    }
    push(TRY(get_member(object, TRY(name_of(name)))));
    return {};
}

Result<void> Machine::action_set_member(Frame& frame, std::span<std::uint8_t const>)
{
    Value value = pop(frame);
    Value name = pop(frame);
    Value object = pop(frame);
    // Same fast path as GetMember, but only for existing elements. Indexes at or past the length
    // go through set_member.
    if (name.is_number()) {
        if (auto* array = object.is_object() ? object.as_object()->array() : nullptr) {
            double index = name.as_number();
            if (index >= 0 && index < static_cast<double>(array->elements.size()) && index == std::floor(index)) {
                array->elements[static_cast<std::size_t>(index)] = std::move(value);
                return {};
            }
        }
    }
    return set_member(object, TRY(name_of(name)), std::move(value));
}

// Only records the value and the flag. run_try_blocks, among others, checks the flag to know that
// the frame has returned.
Result<void> Machine::action_return(Frame& frame, std::span<std::uint8_t const>)
{
    frame.return_value = pop(frame);
    frame.returned = true;
    return {};
}

Result<void> Machine::action_call_function(Frame& frame, std::span<std::uint8_t const>)
{
    Value name = pop(frame);
    auto arguments = TRY(pop_arguments(frame));
    Value function = TRY(get_variable(frame, name));
    // The function runs with the frame's target as this, or undefined when there is none.
    Value self = frame.target ? Value(frame.target) : Value();
    push(TRY(call(function, self, arguments)));
    return {};
}

Result<void> Machine::action_call_method(Frame& frame, std::span<std::uint8_t const>)
{
    Value method = pop(frame);
    Value object = pop(frame);
    auto arguments = TRY(pop_arguments(frame));
    // An undefined or empty method name means the object itself is the callee.
    bool unnamed = method.is_undefined() || (method.is_string() && method.as_string().empty());
    if (!unnamed) {
        push(TRY(call_method(object, TRY(name_of(method)), arguments)));
        return {};
    }
    // No method name: the object itself is called; `super(...)` calls the parent constructor.
    if (Object* super = object.as_object(); super && super->kind() == ObjectKind::Super) {
        auto* data = static_cast<SuperData*>(super->data());
        auto constructor = TRY(find_member(data->base, m_names.super_constructor, data->self));
        Object* holder = data->base ? data->base->proto() : nullptr;
        push(constructor ? TRY(call(*constructor, data->self, arguments, holder)) : Value());
        return {};
    }
    // A plain unnamed call runs the object as a function with undefined as this.
    push(TRY(call(object, Value(), arguments)));
    return {};
}

Result<void> Machine::action_new_object(Frame& frame, std::span<std::uint8_t const>)
{
    Value name = pop(frame);
    auto arguments = TRY(pop_arguments(frame));
    Value constructor = TRY(get_variable(frame, name));
    push(TRY(construct(constructor, arguments)));
    return {};
}

Result<void> Machine::action_new_method(Frame& frame, std::span<std::uint8_t const>)
{
    Value method = pop(frame);
    Value object = pop(frame);
    auto arguments = TRY(pop_arguments(frame));
    bool unnamed = method.is_undefined() || (method.is_string() && method.as_string().empty());
    // With no method name, the object itself is constructed; otherwise its named member is.
    Value constructor = unnamed ? object : TRY(get_member(object, TRY(name_of(method))));
    push(TRY(construct(constructor, arguments)));
    return {};
}

Result<void> Machine::action_init_array(Frame& frame, std::span<std::uint8_t const>)
{
    auto elements = TRY(pop_arguments(frame));
    push(new_array(std::move(elements)));
    return {};
}

Result<void> Machine::action_init_object(Frame& frame, std::span<std::uint8_t const>)
{
    // The count is on top. Each pair then has the value above its name.
    double count = TRY(to_number(pop(frame)));
    // The new object is only ours until it is pushed.
    GcInhibitor inhibit(*this);
    Object* object = new_object();
    // A NaN, infinite, zero or negative count gives no pairs; larger counts are capped at 1e9.
    std::size_t pairs = count > 0 && std::isfinite(count) ? static_cast<std::size_t>(std::min(count, 1e9)) : 0;
    // The loop also stops once the stack is down to the frame's base, so an oversized count cannot
    // pop values that belong to the caller.
    for (std::size_t i = 0; i < pairs && m_stack.size() > frame.stack_base; ++i) {
        Value value = pop(frame);
        Name name = TRY(name_of(pop(frame)));
        TRY(set_member(Value(object), name, std::move(value)));
    }
    push(object);
    return {};
}

namespace {

// A null goes first as the end marker. The names are pushed in reverse, so the first name ends up
// on top; for names a, b the stack reads null, b, a, with a on top.
void push_names(std::vector<Value>& stack, std::vector<Value> names)
{
    stack.push_back(Value::null());
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        stack.push_back(std::move(*it));
}

}

// The operand is a variable name, which is resolved first. If the value is not an object, only the
// end marker is pushed, so the loop sees no names.
Result<void> Machine::action_enumerate(Frame& frame, std::span<std::uint8_t const>)
{
    Value name = pop(frame);
    Value object = TRY(get_variable(frame, name));
    if (!object.is_object()) {
        push(Value::null());
        return {};
    }
    push_names(m_stack, TRY(enumerate(object.as_object())));
    return {};
}

// Same as Enumerate, but the object itself is on the stack.
Result<void> Machine::action_enumerate2(Frame& frame, std::span<std::uint8_t const>)
{
    Value object = pop(frame);
    if (!object.is_object()) {
        push(Value::null());
        return {};
    }
    push_names(m_stack, TRY(enumerate(object.as_object())));
    return {};
}

Result<void> Machine::define_function(Frame& frame, std::span<std::uint8_t const> payload, bool function2)
{
    // The payload is the name, a 16-bit parameter count, for the second form a register count and
    // 16-bit flags, then the parameters, then a 16-bit body size.
    PayloadReader reader(payload);
    auto script = std::make_unique<ScriptFunction>();
    script->name = decode_file_string(reader.cstring());
    std::size_t parameter_count = reader.u16();
    script->is_function2 = function2;
    script->version = m_version;
    if (function2) {
        script->register_count = reader.u8();
        script->flags = reader.u16();
    }
    // A cut-off payload ends the parameter loop early; the failure is then reported once the body
    // size is read.
    for (std::size_t i = 0; i < parameter_count && !reader.failed(); ++i) {
        ScriptFunction::Parameter parameter;
        if (function2)
            parameter.register_index = reader.u8();
        auto name = m_atoms.name(decode_file_string(reader.cstring()));
        if (!name)
            return limit_error("a script made too many different property names");
        parameter.key = name->key;
        parameter.name = name->atom;
        script->parameters.push_back(parameter);
    }
    std::size_t code_size = reader.u16();
    if (reader.failed())
        return bytecode_error("a function definition is cut off");
    // The body must lie wholly inside the list. For example, pc 50 with size 30 in a 70-byte list
    // is rejected.
    if (frame.pc + code_size > frame.code.size())
        return bytecode_error("a function body runs past the end of its action list");
    // The body is kept as a range of the shared action list, right after the definition. The
    // constant pool and scope in effect at definition time are captured with it.
    script->code = frame.code;
    script->body_begin = frame.pc;
    script->body_end = frame.pc + code_size;
    script->constants = frame.constants;
    script->scope = frame.scope;
    // The defining frame skips over the body, which runs only when the function is called.
    frame.pc += code_size;

    // Every function gets a prototype object, and each refers to the other through hidden
    // properties.
    Object* function = new_function(nullptr);
    std::string name = script->name;
    function->function()->script = std::move(script);
    Object* prototype = new_object();
    define(prototype, m_names.constructor, function, property_flags::hidden);
    define(function, m_names.prototype, prototype, property_flags::hidden);
    // An anonymous function is left on the stack; a named one becomes a local and nothing is
    // pushed.
    if (name.empty()) {
        push(function);
        return {};
    }
    auto key = m_atoms.name(name);
    if (!key)
        return limit_error("a script made too many different property names");
    return define_local(frame, *key, function);
}

Result<void> Machine::action_define_function(Frame& frame, std::span<std::uint8_t const> payload)
{
    return define_function(frame, payload, false);
}

Result<void> Machine::action_define_function2(Frame& frame, std::span<std::uint8_t const> payload)
{
    return define_function(frame, payload, true);
}

Result<void> Machine::action_with(Frame& frame, std::span<std::uint8_t const> payload)
{
    PayloadReader reader(payload);
    std::size_t size = reader.u16();
    if (reader.failed())
        return bytecode_error("With is cut off");
    // The object is popped only after the size has been read, so a cut-off With leaves the stack
    // alone.
    Value value = pop(frame);
    std::size_t begin = frame.pc;
    std::size_t end = std::min(begin + size, frame.code.size());
    if (frame.with_depth >= max_with_depth)
        return limit_error("with blocks nested deeper than " + std::to_string(max_with_depth));
    Object* object = TRY(to_object(value));
    Scope* saved = frame.scope;
    // If the value cannot become an object, the block still runs, but with no extra scope.
    if (object)
        frame.scope = m_heap.allocate<Scope>(ScopeKind::With, object, saved);
    ++frame.with_depth;
    auto result = run_block(frame, begin, end);
    --frame.with_depth;
    // The scope is restored whatever the block returned, so errors also leave the frame's chain as
    // it was.
    frame.scope = saved;
    return result;
}

}
