/*
 * Holds everything a running movie's scripts use: the object heap, the value stack, registers,
 * frames, action queues, timers and a map from clips to script objects. Top-level action lists and
 * script functions each push a Frame and run through the run_block dispatch loop. Calls nest
 * through call, run_function and construct under recursion, native-stack and time budgets. The
 * queues are drained by priority, and pending calls run in between. Collection is mark-and-sweep
 * from the builtins, the stack, registers, frames, clips, timers and pending calls; GcInhibitor
 * holds it off while native code runs. RunScope marks the outermost entry, which sets the clock
 * and the stack origin the budget checks use.
 */
#include "flash/avm1/machine.h"

#include "flash/avm1/builtins/builtins.h"

#include <algorithm>
#include <cmath>

namespace flash::avm1 {

namespace {

CaseRule case_rule(int version)
{
    // For example, version 6 gives case-insensitive names and version 7 gives case-sensitive
    // names.
    return version >= 7 ? CaseRule::Sensitive : CaseRule::Insensitive;
}

// Collect when this many cells were made since the last collection, and the heap grew.
constexpr std::size_t collection_threshold = 50000;

}

void Builtins::visit(Tracer& tracer) const
{
    // Every built-in prototype and constructor is a root, so none of them is collected even when
    // no script refers to it.
    for (Object* object : { global, object_prototype, function_prototype, array_prototype, string_prototype,
             number_prototype, boolean_prototype, date_prototype, error_prototype, movie_clip_prototype,
             button_prototype, text_field_prototype, text_format_prototype, sound_prototype, xml_node_prototype,
             xml_prototype, load_vars_prototype, shared_object_prototype, point_prototype, rectangle_prototype,
             matrix_prototype, color_transform_prototype, transform_prototype, object_constructor,
             array_constructor, key, mouse, stage, selection, as_broadcaster, text_field_constructor, shared_objects })
        tracer.mark(object);
}

Machine::RunScope::RunScope(Machine& machine) : m_machine(machine)
{
    // Only the outermost scope resets the clock and the stack origin, so nested runs share the
    // timeout window of the run that started them.
    if (m_machine.m_run_depth++ == 0) {
        m_machine.m_run_started = std::chrono::steady_clock::now();
        m_machine.m_actions_until_clock = actions_per_clock_check;
        // check_depth measures native stack use as the distance from this address.
        m_machine.m_stack_origin = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    }
}

Machine::RunScope::~RunScope()
{
    // The clock fields are left as they are; the next outermost scope overwrites them.
    --m_machine.m_run_depth;
}

Machine::Machine(Host& host, int swf_version)
    : m_host(host)
    , m_version(swf_version)
    , m_atoms(case_rule(swf_version))
    , m_names(m_atoms)
{
    // Reserves value-stack room up front so that ordinary scripts do not reallocate it.
    m_stack.reserve(1024);
    install_builtins();
}

Machine::~Machine() = default;

// Order matters here: new_object reads object_prototype, so both prototypes must exist before the
// global object is made. The global scope is the end of every scope chain.
void Machine::install_builtins()
{
    // Clears pointers to the old heap, which reset has just emptied.
    m_builtins = {};
    m_builtins.object_prototype = m_heap.allocate<Object>(ObjectKind::Plain, nullptr);
    m_builtins.function_prototype = m_heap.allocate<Object>(ObjectKind::Plain, m_builtins.object_prototype);
    m_builtins.global = new_object();
    m_global_scope = m_heap.allocate<Scope>(ScopeKind::Global, m_builtins.global, nullptr);
    install_all_builtins(*this);
}

void Machine::reset()
{
    // Local shared objects are written when their movie goes away, as the player did.
    {
        // Shared objects are flushed before the heap is cleared, while their script objects still
        // exist. The RunScope gives the flush a valid time budget.
        RunScope run(*this);
        if (auto result = flush_shared_objects(*this); result.is_error())
            report(result.error());
    }
    m_stack.clear();
    m_registers.clear();
    for (auto& value : m_global_registers)
        value = Value();
    m_frames.clear();
    m_constant_pools.clear();
    m_call_depth = 0;
    m_throwing = false;
    m_thrown = Value();
    m_clip_objects.clear();
    m_registered_classes.clear();
    m_timers.clear();
    m_pending_calls.clear();
    m_running_calls.clear();
    m_roots.clear();
    for (auto& queue : m_queues)
        queue.clear();
    std::fill(std::begin(m_keys_down), std::end(m_keys_down), false);
    m_sounds.clear();
    // Builtins are reinstalled after the heap is cleared. Otherwise the fresh builtins would be
    // swept with the old heap.
    m_heap.clear();
    install_builtins();
    // The fresh heap becomes the baseline that gc_wanted compares new allocations against.
    m_live_after_collection = m_heap.size();
}

// ---- Objects -----------------------------------------------------------------------------

Object* Machine::new_object()
{
    return m_heap.allocate<Object>(ObjectKind::Plain, m_builtins.object_prototype);
}

Object* Machine::new_object(Object* proto)
{
    // The prototype may be null; construct passes a null prototype when the constructor's
    // prototype is not an object.
    return m_heap.allocate<Object>(ObjectKind::Plain, proto);
}

Object* Machine::new_array(std::vector<Value> elements)
{
    auto* array = m_heap.allocate<Object>(ObjectKind::Array, m_builtins.array_prototype);
    auto data = std::make_unique<ArrayData>();
    // The elements are counted into the heap weight before the move, while their count is still
    // known.
    note_elements(elements.size());
    data->elements = std::move(elements);
    array->set_data(std::move(data));
    return array;
}

Object* Machine::new_function(NativeFunction call, NativeFunction construct)
{
    auto* function = m_heap.allocate<Object>(ObjectKind::Function, m_builtins.function_prototype);
    auto data = std::make_unique<FunctionData>();
    data->native = call;
    data->native_construct = construct;
    function->set_data(std::move(data));
    return function;
}

Object* Machine::new_class(NativeFunction call, NativeFunction construct, Object* prototype)
{
    Object* constructor = new_function(call, construct);
    // Both links are hidden: constructor.prototype and prototype.constructor point at each other.
    define(constructor, m_names.prototype, prototype, property_flags::hidden);
    define(prototype, m_names.constructor, constructor, property_flags::hidden);
    return constructor;
}

void Machine::define(Object* object, Name name, Value value, std::uint16_t flags)
{
    // Redefining a name replaces the whole property: its value, its flags, and any getter or
    // setter, which are cleared.
    if (Property* property = object->properties().find(name.key)) {
        property->value = std::move(value);
        property->getter = property->setter = nullptr;
        property->flags = flags;
        return;
    }
    object->properties().add(name.key, name.atom, std::move(value), flags);
}

void Machine::define_method(Object* object, std::string_view name, NativeFunction function, std::uint16_t flags)
{
    define(object, name, new_function(function), flags);
}

// The property is first defined as a plain undefined value, which drops any earlier accessors.
// Then a getter or setter function object is attached for each non-null native.
void Machine::define_accessor(Object* object, std::string_view text, NativeFunction getter, NativeFunction setter,
    std::uint16_t flags)
{
    Name key = name(text);
    define(object, key, Value(), flags);
    Property* property = object->properties().find(key.key);
    property->getter = getter ? new_function(getter) : nullptr;
    property->setter = setter ? new_function(setter) : nullptr;
}

// ---- Errors ------------------------------------------------------------------------------

Error Machine::throw_value(Value value)
{
    // The thrown value is held on the machine while an ordinary Script error unwinds. A try
    // handler or report takes it back out with take_thrown.
    m_thrown = std::move(value);
    m_throwing = true;
    return make_error(ErrorKind::Script, "uncaught exception");
}

Value Machine::take_thrown()
{
    m_throwing = false;
    return std::exchange(m_thrown, Value());
}

void Machine::report(Error const& error)
{
    // A Script error with a pending throw reports the thrown value itself. Strings appear as they
    // are, numbers through number_to_string, and anything else as its type name.
    if (error.kind == ErrorKind::Script && m_throwing) {
        Value thrown = take_thrown();
        std::string text = thrown.is_string() ? thrown.as_string()
            : thrown.is_number()              ? number_to_string(thrown.as_number())
                                              : std::string(type_of(thrown));
        m_host.script_stopped(make_error(ErrorKind::Script, "uncaught exception: " + text));
        return;
    }
    m_host.script_stopped(error);
}

// ---- Frames and the dispatch loop --------------------------------------------------------

Result<void> Machine::check_budget()
{
    m_actions_until_clock = actions_per_clock_check;
    auto elapsed = std::chrono::steady_clock::now() - m_run_started;
    if (elapsed > m_limits.timeout)
        return limit_error("a script ran longer than " + std::to_string(m_limits.timeout.count() / 1000.0).substr(0, 4) + " s");
    // Collection runs before the limits are checked, so only live data counts against them. It is
    // skipped while a native call holds an inhibitor.
    if (m_gc_inhibit == 0 && (gc_wanted() || m_heap.weight() + live_string_bytes() > max_script_memory))
        collect_garbage();
    if (m_heap.size() > max_heap_cells)
        return limit_error("a script made too many objects");
    if (m_heap.weight() + live_string_bytes() > max_script_memory)
        return limit_error("a script used more than " + std::to_string(max_script_memory >> 20) + " MB");
    return {};
}

void Machine::note_elements(std::size_t count)
{
    m_heap.add_weight(count * sizeof(Value));
    // Arrays of 65536 or more elements force a budget check on the next action, so a run of large
    // allocations cannot slip past the memory limit.
    if (count >= (1u << 16))
        m_actions_until_clock = 1;
}

void Machine::note_large_string(std::size_t bytes)
{
    // The same early check applies to strings of 1 MiB or more.
    if (bytes >= (1u << 20))
        m_actions_until_clock = 1;
}

void Machine::enter_frame(Frame& frame)
{
    // Stores a pointer to a caller-owned Frame, so each enter_frame must be matched by leave_frame
    // before that Frame goes out of scope.
    m_frames.push_back(&frame);
}

void Machine::leave_frame(Frame& frame)
{
    m_frames.pop_back();
    // Drops any values the frame left above its base, so the caller's stack is exactly as it was
    // before.
    if (m_stack.size() > frame.stack_base)
        m_stack.resize(frame.stack_base);
}

// Frames without their own registers (top level and plain functions) share the four global
// registers. A register function frame reaches only its own registers; with a count of 3, index 3
// gives null.
Value* Machine::register_slot(Frame& frame, std::size_t index)
{
    if (frame.register_count == 0)
        return index < 4 ? &m_global_registers[index] : nullptr;
    if (index >= frame.register_count)
        return nullptr;
    return &m_registers[frame.register_base + index];
}

// Runs while pc stays inside [begin, end). A jump or a fall-through out of that range ends the
// block normally. end is clamped to the code size, so a bad body range cannot read past the bytes.
Result<void> Machine::run_block(Frame& frame, std::size_t begin, std::size_t end)
{
    std::uint8_t const* bytes = frame.code.data();
    std::size_t const size = frame.code.size();
    end = std::min(end, size);
    while (!frame.returned) {
        std::size_t pc = frame.pc;
        if (pc < begin || pc >= end)
            return {};
        if (--m_actions_until_clock == 0)
            TRY(check_budget());
        ++m_action_count;
        std::uint8_t code = bytes[pc];
        std::span<std::uint8_t const> payload;
        std::size_t next = pc + 1;
        // Codes of 0x80 and above carry a two-byte little-endian length. For example, 0x96 0x05
        // 0x00 has a 5-byte payload, and the next action starts at pc + 8.
        if (code >= 0x80) {
            if (pc + 3 > size)
                return bytecode_error("an action is cut off by the end of its list");
            std::size_t length = bytes[pc + 1] | (bytes[pc + 2] << 8);
            if (pc + 3 + length > size)
                return bytecode_error("an action is cut off by the end of its list");
            payload = { bytes + pc + 3, length };
            next = pc + 3 + length;
        }
        // pc moves forward before the handler runs, so a jump handler can overwrite frame.pc.
        frame.pc = next;
        Result<void> status;
        switch (code) {
// Expands to one case per entry in the action table, each calling its action_ handler.
#define FLASH_AVM1_DISPATCH(name, handler, code, has_payload, version) \
    case code:                                                         \
        status = action_##handler(frame, payload);                     \
        break;
            FLASH_AVM1_ACTIONS(FLASH_AVM1_DISPATCH)
#undef FLASH_AVM1_DISPATCH
        default:
            status = action_unknown(frame, payload);
            break;
        }
        if (status.is_error())
            return status;
        // The stack size is checked after every action, so one action can push past max_stack_size
        // only briefly.
        if (m_stack.size() > max_stack_size)
            return limit_error("the value stack overflowed");
    }
    return {};
}

Result<void> Machine::run_top_level(std::span<std::uint8_t const> code, Object* target)
{
    // The script version is taken from the target clip for this run, so name and version-dependent
    // rules follow the movie that owns the bytes.
    VersionScope version(*this, m_host.script_version(clip_handle(target)));
    Frame frame;
    frame.code = code;
    // A top-level list scopes its variables to the target's timeline, chained to the global scope.
    frame.scope = m_heap.allocate<Scope>(ScopeKind::Target, target, m_global_scope);
    frame.target = frame.original_target = target;
    frame.this_value = target;
    frame.stack_base = m_stack.size();
    enter_frame(frame);
    auto result = run_block(frame, 0, code.size());
    leave_frame(frame);
    return result;
}

Result<void> Machine::run_actions(ClipHandle clip, std::span<std::uint8_t const> code)
{
    Object* target = clip_object(clip);
    // A clip with no script object runs nothing and reports success.
    if (!target)
        return {};
    RunScope run(*this);
    return run_top_level(code, target);
}

Object* Machine::scope_target(Scope* scope)
{
    // Returns the nearest Target scope outward, or null when the chain holds only local and global
    // scopes.
    for (; scope; scope = scope->parent()) {
        if (scope->kind() == ScopeKind::Target)
            return scope->object();
    }
    return nullptr;
}

ClipHandle Machine::current_clip()
{
    // Uses the innermost frame whose target is a display object. With none, it falls back to level
    // 0.
    for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it) {
        if (auto handle = clip_handle((*it)->target))
            return handle;
    }
    return m_host.level(0);
}

// ---- Calls -------------------------------------------------------------------------------

Result<void> Machine::check_depth() const
{
    // Two budgets: script call depth against max_recursion, and real native stack use measured
    // from the outermost RunScope.
    if (m_call_depth >= m_limits.max_recursion)
        return limit_error("scripts called each other deeper than " + std::to_string(m_limits.max_recursion) + " levels");
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // The distance is taken in whichever direction the stack grew. The check is skipped while no
    // RunScope has set an origin.
    std::uintptr_t used = m_stack_origin > here ? m_stack_origin - here : here - m_stack_origin;
    if (m_stack_origin && used > max_native_stack)
        return limit_error("scripts called each other too deeply for the player's stack");
    return {};
}

Result<Value> Machine::call(Value const& function, Value const& this_value, std::span<Value const> arguments,
    Object* super_holder)
{
    Object* callee = function.as_object();
    FunctionData* data = callee ? callee->function() : nullptr;
    // Calling something that is not a function gives undefined, not an error.
    if (!data)
        return Value();
    TRY(check_depth());
    ++m_call_depth;
    // The result is held instead of returned through TRY, so m_call_depth is decremented on errors
    // as well.
    Result<Value> result = Value();
    if (data->native) {
        // Collection is held off while native code runs, since its new objects may not yet be
        // reachable from any root.
        GcInhibitor inhibit(*this);
        result = data->native(*this, this_value, arguments);
    } else if (data->script) {
        result = run_function(callee, *data->script, this_value, arguments, super_holder);
    }
    --m_call_depth;
    return result;
}

Result<Value> Machine::run_function(Object* callee, ScriptFunction const& function, Value const& this_value,
    std::span<Value const> arguments, Object* super_holder)
{
    VersionScope version(*this, function.version);
    Frame frame;
    frame.code = function.code;
    frame.pc = function.body_begin;
    // Each call gets a fresh locals object with no prototype, chained to the scope the function
    // was defined in.
    frame.locals = m_heap.allocate<Object>(ObjectKind::Plain, nullptr);
    frame.scope = m_heap.allocate<Scope>(ScopeKind::Local, frame.locals, function.scope);
    frame.target = frame.original_target = scope_target(function.scope);
    frame.this_value = this_value;
    frame.callee = callee;
    frame.super_holder = super_holder;
    frame.constants = function.constants;
    frame.stack_base = m_stack.size();

    // Builds the arguments array with hidden callee and caller members. The caller is the callee
    // of the frame on top when this call starts, or null at top level.
    auto make_arguments = [&] {
        Object* object = new_array(std::vector<Value>(arguments.begin(), arguments.end()));
        define(object, m_names.callee, callee, property_flags::hidden);
        Object* caller = m_frames.empty() ? nullptr : m_frames.back()->callee;
        define(object, m_names.caller, caller ? Value(caller) : Value::null(), property_flags::hidden);
        return object;
    };

    if (function.is_function2) {
        using namespace function2_flags;
        int preloads = 0;
        // Counts the preload flags to find the registers they need.
        for (auto flag : { preload_this, preload_arguments, preload_super, preload_root, preload_parent, preload_global })
            preloads += (function.flags & flag) ? 1 : 0;
        frame.register_base = static_cast<std::uint32_t>(m_registers.size());
        // Register 0 is never preloaded, so at least preloads + 1 registers are needed. For
        // example, this and arguments with register_count 0 give 3 registers: this in r1 and
        // arguments in r2.
        frame.register_count = std::max<std::uint32_t>(function.register_count, preloads + 1);
        m_registers.resize(frame.register_base + frame.register_count);
        std::size_t next = 1;
        // Preloads fill consecutive registers from r1, in a fixed order: this, arguments, super,
        // root, parent, global.
        auto preload = [&](Value value) { m_registers[frame.register_base + next++] = std::move(value); };
        if (function.flags & preload_this)
            preload(this_value);
        if (function.flags & preload_arguments)
            preload(make_arguments());
        else if (!(function.flags & suppress_arguments))
            define(frame.locals, m_names.arguments, make_arguments());
        if (function.flags & preload_super)
            preload(super_object(frame));
        ClipHandle base = clip_handle(frame.target);
        if (function.flags & preload_root)
            preload(base ? Value(clip_object(m_host.root_of(base))) : Value());
        if (function.flags & preload_parent) {
            ClipHandle parent = base ? m_host.parent(base) : ClipHandle {};
            preload(parent ? Value(clip_object(parent)) : Value());
        }
        if (function.flags & preload_global)
            preload(m_builtins.global);
    } else {
        define(frame.locals, m_names.arguments, make_arguments());
    }
    for (std::size_t i = 0; i < function.parameters.size(); ++i) {
        auto const& parameter = function.parameters[i];
        // Missing arguments are undefined. A parameter with register index 0 becomes a local
        // variable, one with a valid index goes to that register, and one whose index is past the
        // register count is dropped.
        Value value = i < arguments.size() ? arguments[i] : Value();
        if (parameter.register_index && parameter.register_index < frame.register_count)
            m_registers[frame.register_base + parameter.register_index] = std::move(value);
        else if (!parameter.register_index)
            define(frame.locals, Name { parameter.key, parameter.name }, std::move(value));
    }

    enter_frame(frame);
    auto result = run_block(frame, function.body_begin, function.body_end);
    leave_frame(frame);
    // Registers are truncated back to this frame's base. Nested calls append above it, so register
    // blocks are freed in stack order.
    if (frame.register_count)
        m_registers.resize(frame.register_base);
    if (result.is_error())
        return result.release_error();
    return frame.return_value;
}

Result<Value> Machine::call_method(Value const& object, Name method, std::span<Value const> arguments)
{
    // For a super object, the lookup starts at the holder's prototype, one level above where the
    // running method was found. `this` stays the original object, and the new holder is passed on
    // so that a nested super call keeps climbing.
    if (auto* self = object.as_object(); self && self->kind() == ObjectKind::Super) {
        auto* data = static_cast<SuperData*>(self->data());
        Object* holder = nullptr;
        auto found = TRY(find_member(data->base ? data->base->proto() : nullptr, method, data->self, &holder));
        if (!found)
            return Value();
        return call(*found, data->self, arguments, holder);
    }
    Object* holder = nullptr;
    std::optional<Value> function;
    if (Object* self = object.as_object()) {
        function = TRY(find_member(self, method, object, &holder));
    } else {
        // A non-object receiver goes through get_member instead of find_member.
        Value member = TRY(get_member(object, method));
        function = member;
    }
    // A missing method gives undefined, not an error.
    if (!function)
        return Value();
    return call(*function, object, arguments, holder);
}

Result<Value> Machine::construct(Value const& constructor, std::span<Value const> arguments)
{
    Object* function = constructor.as_object();
    FunctionData* data = function ? function->function() : nullptr;
    if (!data)
        return Value();
    // A native constructor builds its own instance, under the same depth check and collection hold
    // as call.
    if (data->native_construct) {
        TRY(check_depth());
        ++m_call_depth;
        GcInhibitor inhibit(*this);
        auto result = data->native_construct(*this, constructor, arguments);
        --m_call_depth;
        return result;
    }
    Value prototype = TRY(get_member(constructor, m_names.prototype));
    // A prototype that is not an object gives the new instance a null prototype.
    Object* object = new_object(prototype.as_object());
    define(object, m_names.super_constructor, constructor, property_flags::hidden);
    // Movies before version 7 also get a hidden constructor member on the instance.
    if (m_version < 7)
        define(object, m_names.constructor, constructor, property_flags::hidden);
    // The super holder is the instance's prototype, or the instance itself when it has none. super
    // calls inside the constructor start from there.
    Value result = TRY(call(constructor, object, arguments, object->proto() ? object->proto() : object));
    // Only a native constructor's object result replaces the new instance; a script constructor's
    // return value is ignored.
    if (data->native && result.is_object())
        return result;
    return Value(object);
}

// Walks the prototype chain from the object's own prototype, not the object itself. At each step
// it also checks the implemented interfaces, by identity or by shared prototype. Chains deeper
// than max_prototype_depth are an error.
Result<bool> Machine::instance_of(Value const& value, Object* constructor)
{
    Object* object = value.as_object();
    if (!object || !constructor)
        return false;
    Value prototype_value = TRY(get_member(Value(constructor), m_names.prototype));
    Object* prototype = prototype_value.as_object();
    if (!prototype)
        return false;
    int depth = 0;
    for (Object* current = object->proto(); current; current = current->proto()) {
        if (++depth > max_prototype_depth)
            return limit_error("a prototype chain is too long");
        if (current == prototype)
            return true;
        if (auto* interfaces = current->interfaces()) {
            for (Object* interface : *interfaces) {
                if (interface == constructor)
                    return true;
                Value interface_prototype = TRY(get_member(Value(interface), m_names.prototype));
                if (interface_prototype.as_object() == prototype)
                    return true;
            }
        }
    }
    return false;
}

Value Machine::super_object(Frame& frame)
{
    Object* self = frame.this_value.as_object();
    if (!self)
        return Value();
    // Without a super holder, super starts at the object itself.
    Object* base = frame.super_holder ? frame.super_holder : self;
    auto* super = m_heap.allocate<Object>(ObjectKind::Super, nullptr);
    super->set_data(std::make_unique<SuperData>(frame.this_value, base));
    return super;
}

Result<std::vector<Value>> Machine::pop_arguments(Frame& frame)
{
    // The count is popped first. The first value popped after it becomes the first argument.
    double count = TRY(to_number(pop(frame)));
    std::size_t available = m_stack.size() - std::min(m_stack.size(), frame.stack_base);
    // A negative, NaN or infinite count gives no arguments, and large counts are capped at
    // max_stack_size.
    std::size_t wanted = count > 0 && std::isfinite(count) ? static_cast<std::size_t>(std::min<double>(count, max_stack_size)) : 0;
    std::vector<Value> arguments;
    arguments.reserve(std::min(wanted, available));
    for (std::size_t i = 0; i < wanted; ++i) {
        // Popping stops at the frame's stack base, so a count of 5 with only 2 values above the
        // base gives 2 arguments, and the caller's values are untouched.
        if (m_stack.size() <= frame.stack_base)
            break;
        arguments.push_back(pop(frame));
    }
    return arguments;
}

// ---- Queue, timers, deferred calls ---------------------------------------------------------

void Machine::queue(QueuedAction action, ActionPriority priority)
{
    // Queues are indexed by priority order: Initialize 0, Construct 1, Normal 2.
    m_queues[static_cast<int>(priority)].push_back(action);
}

Result<void> Machine::run_queued(QueuedAction const& action)
{
    // An entry whose clip was removed after it was queued is dropped silently.
    if (!m_host.exists(action.clip))
        return {};
    switch (action.kind) {
    case QueuedAction::Kind::Actions:
        return run_actions(action.clip, action.code);
    case QueuedAction::Kind::Construct: {
        RunScope run(*this);
        return construct_clip(action.clip, nullptr);
    }
    case QueuedAction::Kind::Event: {
        Object* object = clip_object(action.clip);
        if (!object)
            return {};
        RunScope run(*this);
        TRY(call_handler(object, clip_event_handler_name(action.event), {}));
        return {};
    }
    }
    return {};
}

void Machine::run_queue()
{
    // A nested call returns at once. Whatever it would have run is picked up by the outer loop.
    if (m_running_queue)
        return;
    m_running_queue = true;
    while (true) {
        // Each pass takes from the first non-empty queue, so an Initialize entry queued during a
        // Normal one runs before the remaining Normal entries.
        auto it = std::find_if(std::begin(m_queues), std::end(m_queues), [](auto const& queue) { return !queue.empty(); });
        if (it == std::end(m_queues)) {
            if (m_pending_calls.empty())
                break;
            // Pending calls run only when every queue is empty. The loop then continues, because
            // those calls may have queued more actions.
            run_pending_calls();
            continue;
        }
        // The entry is copied before it is popped, because running it may push to the same deque.
        QueuedAction action = it->front();
        it->pop_front();
        if (auto result = run_queued(action); result.is_error())
            report(result.error());
    }
    m_running_queue = false;
}

void Machine::run_pending_calls()
{
    // The calls being made stay traced: a collection may run while the first one runs.
    m_running_calls = std::move(m_pending_calls);
    // Calls added while this batch runs go into m_pending_calls and are handled in the next round.
    // Each call gets its own RunScope and so its own time budget.
    m_pending_calls.clear();
    for (std::size_t i = 0; i < m_running_calls.size(); ++i) {
        PendingCall pending = m_running_calls[i];
        RunScope run(*this);
        if (auto result = call(pending.function, pending.this_value, pending.arguments); result.is_error())
            report(result.error());
    }
    m_running_calls.clear();
}

int Machine::add_timer(Timer timer)
{
    // Ids start at 1 and only increase, so a cleared id is never reused.
    timer.id = ++m_last_timer_id;
    timer.next_due_ms = m_host.time_ms() + timer.interval_ms;
    m_timers.push_back(std::move(timer));
    return m_last_timer_id;
}

bool Machine::remove_timer(int id)
{
    auto it = std::find_if(m_timers.begin(), m_timers.end(), [id](Timer const& timer) { return timer.id == id; });
    if (it == m_timers.end())
        return false;
    m_timers.erase(it);
    return true;
}

void Machine::run_timers()
{
    double now = m_host.time_ms();
    // Due ids are collected first and each is looked up again, because an earlier callback may
    // have removed a later timer or added new ones.
    std::vector<int> due;
    for (auto const& timer : m_timers) {
        if (timer.next_due_ms <= now)
            due.push_back(timer.id);
    }
    for (int id : due) {
        auto it = std::find_if(m_timers.begin(), m_timers.end(), [id](Timer const& timer) { return timer.id == id; });
        if (it == m_timers.end())
            continue;
        Timer timer = *it;
        if (timer.repeat) {
            // A late interval fires once and keeps its rhythm from now, as the player did.
            it->next_due_ms = std::max(it->next_due_ms + std::max(it->interval_ms, 1.0), now);
            if (it->next_due_ms <= now)
                it->next_due_ms = now + std::max(it->interval_ms, 1.0);
        } else {
            // One-shot timers are removed before their callback runs, so clearing them from inside
            // the callback finds nothing.
            m_timers.erase(it);
        }
        RunScope run(*this);
        Result<Value> result = Value();
        // An undefined method means the timer calls its function directly with `this` undefined.
        // Otherwise it calls the named method of the object stored in function.
        if (timer.method.is_undefined()) {
            result = call(timer.function, Value(), timer.arguments);
        } else {
            auto method = name_of(timer.method);
            result = method.is_error() ? Result<Value>(method.release_error())
                                       : call_method(timer.function, method.value(), timer.arguments);
        }
        if (result.is_error())
            report(result.error());
    }
}

void Machine::set_key(int code, int ascii, bool down)
{
    // Codes outside 0 to 255 are not tracked in the key table, but they are still recorded as the
    // last key.
    if (code >= 0 && code < 256)
        m_keys_down[code] = down;
    m_last_key_code = code;
    m_last_key_ascii = ascii;
}

Object* Machine::sound_object(SoundId id)
{
    auto it = m_sounds.find(id);
    return it == m_sounds.end() ? nullptr : it->second;
}

void Machine::register_sound(SoundId id, Object* object)
{
    // A second Sound object for the same id replaces the first.
    m_sounds[id] = object;
}

Result<Value> Machine::call_handler(Object* object, std::string_view handler, std::span<Value const> arguments)
{
    auto function = TRY(find_member(object, name(handler), Value(object)));
    // A missing or non-function handler gives undefined without an error; the object is `this` for
    // the call.
    if (!function || !function->as_object() || !function->as_object()->is_function())
        return Value();
    return call(*function, Value(object), arguments);
}

Result<void> Machine::broadcast(Object* broadcaster, std::string_view message, std::span<Value const> arguments)
{
    Value listeners = TRY(get_member(Value(broadcaster), m_names.listeners));
    Object* list = listeners.as_object();
    if (!list)
        return {};
    // A copy: listeners may remove themselves while being called; it is kept alive by
    // holding off collection meanwhile.
    GcInhibitor inhibit(*this);
    std::vector<Value> targets;
    // Listeners are read by index names "0" up to length - 1.
    std::int64_t length = array_length(list);
    for (std::int64_t i = 0; i < length; ++i)
        targets.push_back(TRY(get_member(listeners, name(std::to_string(i)))));
    Name method = name(message);
    for (auto const& target : targets)
        TRY(call_method(target, method, arguments));
    return {};
}

// ---- Garbage collection ------------------------------------------------------------------

bool Machine::gc_wanted() const
{
    // For example, with 80000 cells live after the last collection, more than 80000 new cells are
    // needed; with 1000 live, more than 50000.
    return m_heap.allocated_since_collection() > std::max(collection_threshold, m_live_after_collection);
}

void Machine::collect_garbage()
{
    // Skipped entirely while any native call holds an inhibitor, so those objects are not swept.
    if (m_gc_inhibit > 0)
        return;
    Tracer tracer;
    m_builtins.visit(tracer);
    tracer.mark(m_global_scope);
    for (auto const& value : m_stack)
        tracer.mark(value);
    for (auto const& value : m_registers)
        tracer.mark(value);
    for (auto const& value : m_global_registers)
        tracer.mark(value);
    tracer.mark(m_thrown);
    for (Frame* frame : m_frames) {
        tracer.mark(frame->scope);
        tracer.mark(frame->target);
        tracer.mark(frame->original_target);
        tracer.mark(frame->this_value);
        tracer.mark(frame->callee);
        tracer.mark(frame->locals);
        tracer.mark(frame->super_holder);
        tracer.mark(frame->return_value);
    }
    // Entries for clips the host no longer has are erased before marking, so their script objects
    // can be collected.
    for (auto it = m_clip_objects.begin(); it != m_clip_objects.end();) {
        if (!m_host.exists(ClipHandle { it->first })) {
            it = m_clip_objects.erase(it);
            continue;
        }
        tracer.mark(it->second);
        ++it;
    }
    for (auto const& [name, constructor] : m_registered_classes)
        tracer.mark(constructor);
    for (auto const& timer : m_timers) {
        tracer.mark(timer.function);
        for (auto const& argument : timer.arguments)
            tracer.mark(argument);
    }
    for (auto const* calls : { &m_pending_calls, &m_running_calls }) {
        for (auto const& pending : *calls) {
            tracer.mark(pending.function);
            tracer.mark(pending.this_value);
            for (auto const& argument : pending.arguments)
                tracer.mark(argument);
        }
    }
    for (auto const& value : m_roots)
        tracer.mark(value);
    tracer.drain();
    // Sound objects are known weakly: one nobody refers to stops hearing about its sound.
    std::erase_if(m_sounds, [](auto const& entry) { return !entry.second->is_marked(); });
    m_heap.sweep();
    // The survivor count becomes the new threshold for gc_wanted.
    m_live_after_collection = m_heap.size();
}

}
