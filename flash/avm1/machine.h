#pragma once
// Machine: the interpreter's insides — the heap, the value stack, call frames, the dispatch loop
// with one handler per action, conversions and property access by the historic player's rules,
// and the state built-in classes share (timers, listeners, the action queue).
// Only the avm1 module uses it; others go through Interpreter.

#include "flash/avm1/ansi_codec.h"
#include "flash/avm1/atom_table.h"
#include "flash/avm1/heap.h"
#include "flash/avm1/host.h"
#include "flash/avm1/interpreter.h"
#include "flash/avm1/names.h"
#include "flash/avm1/object.h"
#include "flash/avm1/opcodes.h"
#include "flash/avm1/value.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace flash::avm1 {

// Fixed limits besides the movie's ScriptLimits.
inline constexpr std::size_t max_stack_size = 1u << 20;
inline constexpr int max_with_depth = 16;
// try blocks inside try blocks; each one is a level of the C++ stack.
inline constexpr int max_try_depth = 64;
// The C++ stack a run may use; deeper calls are a recursion error whatever ScriptLimits says.
// A script call takes about 1.3 KB in a release build, so this allows some 3500 levels;
// scripts run on a thread with the usual 8 MB stack.
inline constexpr std::size_t max_native_stack = (9u << 20) / 2;
inline constexpr int max_prototype_depth = 256;
inline constexpr std::size_t max_heap_cells = 4u << 20;
inline constexpr std::size_t max_array_length = 1u << 22;
inline constexpr std::size_t max_string_length = 16u << 20;
// What objects and strings of a movie may occupy together.
inline constexpr std::size_t max_script_memory = 256u << 20;
// Actions between two looks at the wall clock.
inline constexpr std::uint32_t actions_per_clock_check = 4096;

// The prototypes and constructors the interpreter itself needs; scripts may overwrite the
// global names, never these.
struct Builtins {
    Object* global { nullptr };
    Object* object_prototype { nullptr };
    Object* function_prototype { nullptr };
    Object* array_prototype { nullptr };
    Object* string_prototype { nullptr };
    Object* number_prototype { nullptr };
    Object* boolean_prototype { nullptr };
    Object* date_prototype { nullptr };
    Object* error_prototype { nullptr };
    Object* movie_clip_prototype { nullptr };
    Object* button_prototype { nullptr };
    Object* text_field_prototype { nullptr };
    Object* text_format_prototype { nullptr };
    Object* sound_prototype { nullptr };
    Object* xml_node_prototype { nullptr };
    Object* xml_prototype { nullptr };
    Object* load_vars_prototype { nullptr };
    Object* shared_object_prototype { nullptr };
    Object* point_prototype { nullptr };
    Object* rectangle_prototype { nullptr };
    Object* matrix_prototype { nullptr };
    Object* color_transform_prototype { nullptr };
    Object* transform_prototype { nullptr };
    Object* object_constructor { nullptr };
    Object* array_constructor { nullptr };
    Object* key { nullptr };
    Object* mouse { nullptr };
    Object* stage { nullptr };
    Object* selection { nullptr };
    Object* as_broadcaster { nullptr };
    Object* text_field_constructor { nullptr };
    Object* shared_objects { nullptr };  // SharedObject.getLocal's objects by name

    void visit(Tracer&) const;
};

// One activation: an action list or a function body being run.
struct Frame {
    std::span<std::uint8_t const> code;
    std::size_t pc { 0 };
    Scope* scope { nullptr };
    Object* target { nullptr };            // the timeline actions apply to (SetTarget changes it)
    Object* original_target { nullptr };   // SetTarget("") returns here
    Value this_value;
    Object* callee { nullptr };
    Object* locals { nullptr };            // the activation object; null in a top-level list
    Object* super_holder { nullptr };      // where the running method was found, for `super`
    std::shared_ptr<ConstantPool const> constants;
    std::uint32_t register_base { 0 };
    std::uint32_t register_count { 0 };    // 0: the four registers shared by top-level code
    std::size_t stack_base { 0 };
    Value return_value;
    bool returned { false };
    int with_depth { 0 };
    int try_depth { 0 };
};

enum class PrimitiveHint { None, Number, String };

struct Timer {
    int id { 0 };
    Value function;        // a function, or the object whose method is named
    Value method;          // undefined for a function timer
    std::vector<Value> arguments;
    double interval_ms { 0 };
    double next_due_ms { 0 };
    bool repeat { true };
};

// A deferred callback: loaded data and such arrive on a later frame, as they did.
struct PendingCall {
    Value function;
    Value this_value;
    std::vector<Value> arguments;
};

struct QueuedAction {
    enum class Kind { Actions, Event, Construct };
    Kind kind { Kind::Actions };
    ClipHandle clip;
    std::span<std::uint8_t const> code;
    ClipEvent event { ClipEvent::Load };
};

class Machine {
public:
    Machine(Host&, int swf_version);
    ~Machine();
    Machine(Machine const&) = delete;
    Machine& operator=(Machine const&) = delete;

    Host& host() { return m_host; }
    int version() const { return m_version; }
    bool case_sensitive() const { return m_version >= 7; }
    Heap& heap() { return m_heap; }
    Heap const& heap() const { return m_heap; }
    AtomTable& atoms() { return m_atoms; }
    Builtins& builtins() { return m_builtins; }
    Names const& names() const { return m_names; }
    AnsiCodec& ansi() { return m_ansi; }
    void set_limits(ScriptLimits limits) { m_limits = limits; }
    // Array storage grew by this many elements; a large growth has the budget looked at soon.
    void note_elements(std::size_t count);
    void note_large_string(std::size_t bytes);
    std::uint64_t action_count() const { return m_action_count; }

    // ---- Objects ----
    Object* new_object();
    Object* new_object(Object* proto);
    Object* new_array(std::vector<Value> elements = {});
    Object* new_function(NativeFunction call, NativeFunction construct = nullptr);
    // A constructor with a fresh prototype object; the prototype's constructor points back.
    Object* new_class(NativeFunction call, NativeFunction construct, Object* prototype);
    Result<Object*> to_object(Value const&);  // wraps primitives; null for undefined/null

    // ---- Names ----
    Name name(std::string_view text) { return m_atoms.builtin(text); }
    Result<Name> name_of(Value const&);
    std::string const& text_of(Name name) const { return m_atoms.text(name.atom).text(); }
    String string_of(Name name) const { return m_atoms.text(name.atom); }

    // ---- Conversions, by this movie's version ----
    Result<Value> to_primitive(Value const&, PrimitiveHint);
    Result<double> to_number(Value const&);
    Result<String> to_string(Value const&);
    Result<std::string> to_std_string(Value const&);
    bool to_boolean(Value const&) const;
    Result<std::int32_t> to_int32(Value const&);
    std::string_view type_of(Value const&);
    Result<bool> abstract_equals(Value const&, Value const&);
    bool strict_equals(Value const&, Value const&) const;
    // a < b: true, false, or undefined when either side is NaN.
    Result<Value> abstract_less(Value const& a, Value const& b);
    // Decodes a string from the file: the ANSI code page before SWF 6, UTF-8 after.
    std::string decode_file_string(std::string_view bytes);

    // ---- Properties ----
    Result<Value> get_member(Value const& object, Name);
    Result<Value> get_member(Value const& object, std::string_view name) { return get_member(object, this->name(name)); }
    Result<void> set_member(Value const& object, Name, Value);
    Result<void> set_member(Value const& object, std::string_view name, Value value)
    {
        return set_member(object, this->name(name), std::move(value));
    }
    // A member if the object or its prototypes have it; `holder` receives the object it was found on.
    Result<std::optional<Value>> find_member(Object*, Name, Value const& this_value, Object** holder = nullptr);
    Result<bool> has_member(Object*, Name);
    bool has_own_member(Object*, Name);
    bool delete_member(Object*, Name);
    // Defines an own property directly (no setters, watches or read-only checks).
    void define(Object*, Name, Value, std::uint16_t flags = 0);
    void define(Object* object, std::string_view name, Value value, std::uint16_t flags = 0)
    {
        define(object, this->name(name), std::move(value), flags);
    }
    void define_method(Object*, std::string_view name, NativeFunction, std::uint16_t flags = property_flags::hidden);
    void define_accessor(Object*, std::string_view name, NativeFunction getter, NativeFunction setter,
        std::uint16_t flags = property_flags::hidden);
    // for..in names: own then inherited, newest first, enumerable ones only.
    Result<std::vector<Value>> enumerate(Object*);
    std::int64_t array_length(Object*);

    // ---- Calls ----
    Result<Value> call(Value const& function, Value const& this_value, std::span<Value const> arguments,
        Object* super_holder = nullptr);
    Result<Value> call_method(Value const& object, Name method, std::span<Value const> arguments);
    Result<Value> call_method(Value const& object, std::string_view method, std::span<Value const> arguments)
    {
        return call_method(object, name(method), arguments);
    }
    Result<Value> construct(Value const& constructor, std::span<Value const> arguments);
    Result<bool> instance_of(Value const& object, Object* constructor);

    // ---- Errors ----
    // An ActionScript `throw`: the value travels in the machine, the error up the C++ calls.
    Error throw_value(Value);
    bool is_throw(Error const& error) const { return error.kind == ErrorKind::Script && m_throwing; }
    Value take_thrown();
    Error limit_error(std::string message) const { return make_error(ErrorKind::Limit, std::move(message)); }
    Error bytecode_error(std::string message) const { return make_error(ErrorKind::Invalid, std::move(message)); }

    // ---- Display objects ----
    Object* clip_object(ClipHandle);            // made on first use
    ClipHandle clip_handle(Value const&);       // empty unless a live display object
    ClipHandle clip_handle(Object*);
    // The object of the clip a reference stands for: itself while its clip lives, else the
    // clip now at its path (SWF 6 on), else nothing.
    Object* live_display_object(Object*);
    std::string dot_path(ClipHandle);           // "_level0.a.b"
    std::string slash_path(ClipHandle);         // "/a/b", "_level1/a"
    Result<Value> get_display_property(ClipHandle, DisplayProperty);
    Result<void> set_display_property(ClipHandle, DisplayProperty, Value const&);
    // A display object by target path relative to `start` (dot or slash syntax, or a clip value).
    Result<Object*> resolve_target(Frame*, Object* start, Value const& path);
    Result<Object*> resolve_target_path(Frame*, Object* start, std::string_view path);
    void forget_clip(ClipHandle);
    void register_class(std::string const& export_name, Object* constructor);
    Object* registered_class(ClipHandle);
    // Runs the registered class constructor of a newly made clip, after copying init properties.
    Result<void> construct_clip(ClipHandle, Object* init_object);

    // ---- Variables, for text fields bound to them ----
    Result<Value> get_variable_path(ClipHandle clip, std::string_view path);
    Result<void> set_variable_path(ClipHandle clip, std::string_view path, Value);

    // ---- Running ----
    // Runs a top-level action list; errors are returned, not reported.
    Result<void> run_actions(ClipHandle target, std::span<std::uint8_t const> code);
    void report(Error const&);
    Frame* current_frame() { return m_frames.empty() ? nullptr : m_frames.back(); }
    // The clip an action list or native call belongs to (for getURL, loadVariables, ...).
    ClipHandle current_clip();

    // ---- Shared state of built-ins ----
    int add_timer(Timer);
    bool remove_timer(int id);
    std::vector<Timer>& timers() { return m_timers; }
    void defer(PendingCall call) { m_pending_calls.push_back(std::move(call)); }
    void queue(QueuedAction action, ActionPriority priority);
    void run_queue();
    void run_pending_calls();
    void run_timers();
    bool key_is_down(int code) const { return code >= 0 && code < 256 && m_keys_down[code]; }
    void set_key(int code, int ascii, bool down);
    int last_key_code() const { return m_last_key_code; }
    int last_key_ascii() const { return m_last_key_ascii; }
    SoundId next_sound_id() { return ++m_last_sound_id; }
    Object* sound_object(SoundId);
    void register_sound(SoundId, Object*);
    Result<void> broadcast(Object* broadcaster, std::string_view message, std::span<Value const> arguments);
    Result<Value> call_handler(Object* object, std::string_view handler, std::span<Value const> arguments);

    // ---- Garbage collection ----
    void collect_garbage();
    bool gc_wanted() const;
    // While held, no collection runs: native code keeps values the tracer cannot see.
    class GcInhibitor {
    public:
        explicit GcInhibitor(Machine& machine) : m_machine(machine) { ++m_machine.m_gc_inhibit; }
        ~GcInhibitor() { --m_machine.m_gc_inhibit; }
        GcInhibitor(GcInhibitor const&) = delete;
        GcInhibitor& operator=(GcInhibitor const&) = delete;

    private:
        Machine& m_machine;
    };

    // Keeps a value alive while C++ code holds it across script calls.
    class ValueRoot {
    public:
        ValueRoot(Machine& machine, Value const& value) : m_machine(machine) { m_machine.m_roots.push_back(value); }
        ~ValueRoot() { m_machine.m_roots.pop_back(); }
        ValueRoot(ValueRoot const&) = delete;
        ValueRoot& operator=(ValueRoot const&) = delete;

    private:
        Machine& m_machine;
    };

    // While a script runs, the version its movie follows (a movie loaded from another file keeps
    // its own); the one before comes back afterwards.
    class VersionScope {
    public:
        VersionScope(Machine& machine, std::optional<int> version)
            : m_machine(machine)
            , m_saved(machine.m_version)
        {
            if (version)
                machine.m_version = *version;
        }
        ~VersionScope() { m_machine.m_version = m_saved; }
        VersionScope(VersionScope const&) = delete;
        VersionScope& operator=(VersionScope const&) = delete;

    private:
        Machine& m_machine;
        int m_saved;
    };

    // Brackets one outermost run (an action list, an event, a timer): the time budget starts
    // when the outermost one does.
    class RunScope {
    public:
        explicit RunScope(Machine&);
        ~RunScope();
        RunScope(RunScope const&) = delete;
        RunScope& operator=(RunScope const&) = delete;

    private:
        Machine& m_machine;
    };

    void reset();
    // A reset asked for while a script runs waits until it has finished.
    bool running() const { return m_run_depth > 0 || !m_frames.empty(); }
    void request_reset() { m_reset_pending = true; }
    void reset_if_requested()
    {
        if (m_reset_pending && !running()) {
            m_reset_pending = false;
            reset();
        }
    }

private:
    friend class GcInhibitor;
    friend class RunScope;
    friend class ValueRoot;

    void install_builtins();
    Result<Object*> check_heap();

    // Frames and the dispatch loop.
    Result<void> run_block(Frame&, std::size_t begin, std::size_t end);
    Result<Value> run_function(Object* callee, ScriptFunction const&, Value const& this_value,
        std::span<Value const> arguments, Object* super_holder);
    Result<void> check_budget();
    Result<void> check_depth() const;
    void enter_frame(Frame&);
    void leave_frame(Frame&);

    void push(Value value) { m_stack.push_back(std::move(value)); }
    Value pop(Frame& frame)
    {
        if (m_stack.size() <= frame.stack_base)
            return {};
        Value value = std::move(m_stack.back());
        m_stack.pop_back();
        return value;
    }
    Value* register_slot(Frame&, std::size_t index);
    Result<std::vector<Value>> pop_arguments(Frame&);

    // Variables and scopes.
    Result<Value> get_variable(Frame&, Value const& name);
    Result<void> set_variable(Frame&, Value const& name, Value);
    Result<void> define_local(Frame&, Name, Value);
    Result<std::optional<Value>> lookup_scope(Frame&, Name);
    Scope* replace_target_scope(Scope*, Object* target);
    Object* scope_target(Scope*);
    Value super_object(Frame&);
    // Splits "path:var" / "a.b.var" into the object and the member name; nothing when not a path.
    struct PathReference {
        Object* object { nullptr };
        std::string member;
    };
    Result<std::optional<PathReference>> split_variable_path(Frame&, std::string_view text);

    // Members of display objects.
    Result<std::optional<Value>> find_display_member(Object*, DisplayObjectData&, Name);
    Result<bool> set_display_member(Object*, DisplayObjectData&, Name, Value const&);
    Result<std::optional<Value>> find_own(Object*, Name, Value const& this_value);
    Result<void> call_setter(Property const&, Value const& this_value, Value const&);

    // Timeline helpers.
    ClipHandle frame_clip(Frame&);
    Result<void> goto_frame_value(Frame&, ClipHandle, Value const& frame, AfterGoto, int bias);
    Result<void> get_url(Frame&, std::string const& url, std::string const& target, std::uint8_t flags);
    Result<void> load_variables(ClipHandle target, std::string const& url);
    Result<void> set_target(Frame&, Value const& target);
    Result<void> skip_actions(Frame&, std::size_t count);

    Result<void> run_queued(QueuedAction const&);
    Result<void> run_top_level(std::span<std::uint8_t const>, Object* target);

#define FLASH_AVM1_DECLARE(name, handler, code, has_payload, version) \
    Result<void> action_##handler(Frame&, std::span<std::uint8_t const>);
    FLASH_AVM1_ACTIONS(FLASH_AVM1_DECLARE)
#undef FLASH_AVM1_DECLARE

    Result<void> action_unknown(Frame&, std::span<std::uint8_t const>) { return {}; }
    Result<void> define_function(Frame&, std::span<std::uint8_t const>, bool function2);
    Result<void> run_try(Frame&, std::span<std::uint8_t const>);
    Result<void> run_try_blocks(Frame&, std::uint8_t flags, std::size_t try_size, std::size_t catch_size,
        std::size_t finally_size, std::uint8_t catch_register, std::string const& catch_name);
    Value logic_result(bool value) const { return m_version < 5 ? Value(value ? 1.0 : 0.0) : Value(value); }
    Result<Value> concatenate(String const& a, String const& b);
    std::size_t text_length(std::string const& text, bool bytes_before_swf6);

    Host& m_host;
    int m_version;
    ScriptLimits m_limits;
    AtomTable m_atoms;
    Names m_names;
    AnsiCodec m_ansi;
    Heap m_heap;
    Builtins m_builtins;
    Scope* m_global_scope { nullptr };

    std::vector<Value> m_stack;
    std::vector<Value> m_registers;        // function2 registers, frame after frame
    Value m_global_registers[4];
    std::vector<Frame*> m_frames;
    // Parsed constant pools by the address of their action; each keeps its raw bytes to check
    // that the action list there is still the same.
    std::unordered_map<std::uint8_t const*, std::shared_ptr<ConstantPool const>> m_constant_pools;
    int m_call_depth { 0 };
    std::uint64_t m_action_count { 0 };
    std::uint32_t m_actions_until_clock { actions_per_clock_check };
    std::chrono::steady_clock::time_point m_run_started;
    std::uintptr_t m_stack_origin { 0 };  // where the outermost run began on the C++ stack
    int m_run_depth { 0 };
    bool m_reset_pending { false };
    int m_gc_inhibit { 0 };
    bool m_throwing { false };
    Value m_thrown;

    std::unordered_map<std::uint64_t, Object*> m_clip_objects;
    std::map<std::string, Object*> m_registered_classes;
    std::vector<Timer> m_timers;
    int m_last_timer_id { 0 };
    std::vector<PendingCall> m_pending_calls;
    std::vector<PendingCall> m_running_calls;
    std::vector<Value> m_roots;
    std::deque<QueuedAction> m_queues[3];
    bool m_running_queue { false };
    bool m_keys_down[256] {};
    int m_last_key_code { 0 };
    int m_last_key_ascii { 0 };
    SoundId m_last_sound_id { 0 };
    std::unordered_map<SoundId, Object*> m_sounds;
    std::size_t m_live_after_collection { 0 };
};

}
