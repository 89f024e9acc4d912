/*
 * Wraps one owned Machine and turns each player request into queued work, a direct handler call or
 * a listener broadcast, usually followed by draining the action queue. Each entry point that runs
 * script code opens a Machine::RunScope, so the outermost one starts the timeout clock. Errors are
 * passed to the host through Machine::report rather than returned; only run_init_actions also
 * returns them. A reset asked for while a script runs is applied at the start of run_queue,
 * run_timers and end_frame.
 */
#include "flash/avm1/interpreter.h"

#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// Only booleans, numbers, strings and objects that map to a clip handle carry over. Any other
// object, and every other value type, becomes std::monostate.
PropertyValue to_property_value(Machine& machine, Value const& value)
{
    switch (value.type()) {
    case ValueType::Boolean:
        return value.as_bool();
    case ValueType::Number:
        return value.as_number();
    case ValueType::String:
        return value.as_string();
    case ValueType::Object:
        // A script object that is not a display object has no handle, so it answers as nothing.
        if (ClipHandle handle = machine.clip_handle(value))
            return handle;
        return std::monostate {};
    default:
        return std::monostate {};
    }
}

}

// An enum value outside the listed cases falls through to the empty name after the switch.
std::string_view clip_event_handler_name(ClipEvent event)
{
    switch (event) {
    case ClipEvent::Load:
        return "onLoad";
    case ClipEvent::EnterFrame:
        return "onEnterFrame";
    case ClipEvent::Unload:
        return "onUnload";
    case ClipEvent::MouseMove:
        return "onMouseMove";
    case ClipEvent::MouseDown:
        return "onMouseDown";
    case ClipEvent::MouseUp:
        return "onMouseUp";
    case ClipEvent::KeyDown:
        return "onKeyDown";
    case ClipEvent::KeyUp:
        return "onKeyUp";
    case ClipEvent::Data:
        return "onData";
    case ClipEvent::Press:
        return "onPress";
    case ClipEvent::Release:
        return "onRelease";
    case ClipEvent::ReleaseOutside:
        return "onReleaseOutside";
    case ClipEvent::RollOver:
        return "onRollOver";
    case ClipEvent::RollOut:
        return "onRollOut";
    case ClipEvent::DragOver:
        return "onDragOver";
    case ClipEvent::DragOut:
        return "onDragOut";
    case ClipEvent::SetFocus:
        return "onSetFocus";
    case ClipEvent::KillFocus:
        return "onKillFocus";
    case ClipEvent::Changed:
        return "onChanged";
    case ClipEvent::Scroller:
        return "onScroller";
    }
    return "";
}

// Building the Machine installs the built-in objects, so the interpreter can run scripts as soon
// as it is constructed.
Interpreter::Interpreter(Host& host, int swf_version)
    : m_machine(std::make_unique<Machine>(host, swf_version))
{
}

Interpreter::~Interpreter() = default;

int Interpreter::swf_version() const
{
    return m_machine->version();
}

void Interpreter::set_limits(ScriptLimits limits)
{
    m_machine->set_limits(limits);
}

// Runs at once instead of going through the queue. The error is reported here and also returned,
// so the caller can stop processing the tags that follow.
Result<void> Interpreter::run_init_actions(ClipHandle clip, std::span<std::uint8_t const> bytes)
{
    auto result = m_machine->run_actions(clip, bytes);
    if (result.is_error())
        m_machine->report(result.error());
    return result;
}

void Interpreter::queue_actions(ClipHandle clip, std::span<std::uint8_t const> bytes, ActionPriority priority)
{
    // The span is stored as given, so the bytes must stay alive until the queued entry has run.
    m_machine->queue(QueuedAction { QueuedAction::Kind::Actions, clip, bytes }, priority);
}

void Interpreter::queue_event(ClipHandle clip, ClipEvent event)
{
    // Handler events always use Normal priority, after any Initialize and Construct entries.
    m_machine->queue(QueuedAction { QueuedAction::Kind::Event, clip, {}, event }, ActionPriority::Normal);
}

void Interpreter::queue_construct(ClipHandle clip)
{
    m_machine->queue(QueuedAction { QueuedAction::Kind::Construct, clip }, ActionPriority::Construct);
}

void Interpreter::run_queue()
{
    // Applies a reset requested during an earlier callback before anything else runs.
    m_machine->reset_if_requested();
    m_machine->run_queue();
}

void Interpreter::run_event(ClipHandle clip, ClipEvent event)
{
    // If a queue pass is already running, Machine::run_queue returns at once, and this event runs
    // later in that outer pass.
    queue_event(clip, event);
    m_machine->run_queue();
}

void Interpreter::run_timers()
{
    m_machine->reset_if_requested();
    // Timer callbacks may queue actions, so the queue is drained right after them.
    m_machine->run_timers();
    m_machine->run_queue();
}

void Interpreter::end_frame()
{
    m_machine->reset_if_requested();
    // Collection runs only once more than max(50000, cells live after the last collection) cells
    // have been allocated.
    if (m_machine->gc_wanted())
        m_machine->collect_garbage();
}

void Interpreter::collect_garbage()
{
    m_machine->collect_garbage();
}

namespace {

// A missing broadcaster does nothing. The RunScope starts the time budget when no script is
// running yet.
void broadcast(Machine& machine, Object* broadcaster, std::string_view message, std::span<Value const> arguments = {})
{
    if (!broadcaster)
        return;
    Machine::RunScope run(machine);
    if (auto result = machine.broadcast(broadcaster, message, arguments); result.is_error())
        machine.report(result.error());
}

}

void Interpreter::key_down(int key_code, int ascii)
{
    // The key state is set before the broadcast so that listeners that read it see the new key.
    m_machine->set_key(key_code, ascii, true);
    broadcast(*m_machine, m_machine->builtins().key, "onKeyDown");
    m_machine->run_queue();
}

void Interpreter::key_up(int key_code, int ascii)
{
    m_machine->set_key(key_code, ascii, false);
    broadcast(*m_machine, m_machine->builtins().key, "onKeyUp");
    m_machine->run_queue();
}

void Interpreter::mouse_down()
{
    broadcast(*m_machine, m_machine->builtins().mouse, "onMouseDown");
    m_machine->run_queue();
}

void Interpreter::mouse_up()
{
    broadcast(*m_machine, m_machine->builtins().mouse, "onMouseUp");
    m_machine->run_queue();
}

void Interpreter::mouse_move()
{
    broadcast(*m_machine, m_machine->builtins().mouse, "onMouseMove");
    m_machine->run_queue();
}

void Interpreter::mouse_wheel(int delta)
{
    // The wheel delta is passed as the only argument to onMouseWheel.
    Value arguments[] = { Value(delta) };
    broadcast(*m_machine, m_machine->builtins().mouse, "onMouseWheel", arguments);
    m_machine->run_queue();
}

void Interpreter::stage_resized()
{
    broadcast(*m_machine, m_machine->builtins().stage, "onResize");
    m_machine->run_queue();
}

// Old focus receives onKillFocus(new), then new focus receives onSetFocus(old), with null for a
// missing side. Selection listeners then get (old, new). An error in the first handler is only
// reported, so the second still runs.
void Interpreter::focus_changed(ClipHandle old_focus, ClipHandle new_focus)
{
    Machine& machine = *m_machine;
    Object* old_object = machine.clip_object(old_focus);
    Object* new_object = machine.clip_object(new_focus);
    {
        Machine::RunScope run(machine);
        auto report = [&](Result<Value> result) {
            if (result.is_error())
                machine.report(result.error());
        };
        if (old_object) {
            Value argument[] = { new_object ? Value(new_object) : Value::null() };
            report(machine.call_handler(old_object, "onKillFocus", argument));
        }
        if (new_object) {
            Value argument[] = { old_object ? Value(old_object) : Value::null() };
            report(machine.call_handler(new_object, "onSetFocus", argument));
        }
    }
    Value arguments[] = { old_object ? Value(old_object) : Value::null(), new_object ? Value(new_object) : Value::null() };
    broadcast(machine, machine.builtins().selection, "onSetFocus", arguments);
    machine.run_queue();
}

// The field's own onChanged runs first, then any listeners registered on the field itself. Both
// receive the field as their argument.
void Interpreter::text_changed(ClipHandle field)
{
    Machine& machine = *m_machine;
    Object* object = machine.clip_object(field);
    if (!object)
        return;
    {
        Machine::RunScope run(machine);
        Value argument[] = { Value(object) };
        if (auto result = machine.call_handler(object, "onChanged", argument); result.is_error())
            machine.report(result.error());
    }
    Value argument[] = { Value(object) };
    broadcast(machine, object, "onChanged", argument);
    machine.run_queue();
}

void Interpreter::sound_completed(SoundId id)
{
    Machine& machine = *m_machine;
    // An id with no registered or surviving Sound object skips the handler, but the queue is still
    // drained.
    if (Object* sound = machine.sound_object(id)) {
        Machine::RunScope run(machine);
        if (auto result = machine.call_handler(sound, "onSoundComplete", {}); result.is_error())
            machine.report(result.error());
    }
    machine.run_queue();
}

void Interpreter::sound_loaded(SoundId id, bool success)
{
    Machine& machine = *m_machine;
    if (Object* sound = machine.sound_object(id)) {
        Machine::RunScope run(machine);
        // The success flag is the only argument to onLoad.
        Value argument[] = { Value(success) };
        if (auto result = machine.call_handler(sound, "onLoad", argument); result.is_error())
            machine.report(result.error());
    }
    machine.run_queue();
}

bool Interpreter::has_event_handler(ClipHandle clip, ClipEvent event)
{
    Machine& machine = *m_machine;
    Object* object = machine.clip_object(clip);
    if (!object)
        return false;
    Machine::RunScope run(machine);
    // The member is looked up with the clip as `this`, the same way scripts look it up. A lookup
    // error is reported and counts as having no handler.
    auto found = machine.find_member(object, machine.name(clip_event_handler_name(event)), Value(object));
    if (found.is_error()) {
        machine.report(found.error());
        return false;
    }
    auto const& value = found.value();
    // True only when the member exists and is a function object. A non-function value such as a
    // number gives false.
    return value && value->as_object() && value->as_object()->is_function();
}

// Returns nullopt when the clip has no script object, when the lookup fails, or when the member is
// absent. Otherwise the value is converted by to_property_value.
std::optional<PropertyValue> Interpreter::member(ClipHandle clip, std::string_view name)
{
    Machine& machine = *m_machine;
    Object* object = machine.clip_object(clip);
    if (!object)
        return std::nullopt;
    Machine::RunScope run(machine);
    auto found = machine.find_member(object, machine.name(name), Value(object));
    if (found.is_error()) {
        machine.report(found.error());
        return std::nullopt;
    }
    if (!found.value())
        return std::nullopt;
    return to_property_value(machine, *found.value());
}

std::string Interpreter::variable_text(ClipHandle clip, std::string_view path)
{
    Machine& machine = *m_machine;
    Machine::RunScope run(machine);
    auto value = machine.get_variable_path(clip, path);
    if (value.is_error()) {
        machine.report(value.error());
        return {};
    }
    // An undefined variable shows as empty text instead of its string form.
    if (value.value().is_undefined())
        return {};
    auto text = machine.to_std_string(value.value());
    if (text.is_error()) {
        machine.report(text.error());
        return {};
    }
    return text.release_value();
}

void Interpreter::set_variable_text(ClipHandle clip, std::string_view path, std::string_view text)
{
    Machine& machine = *m_machine;
    Machine::RunScope run(machine);
    // The text is always stored as a string value, whatever type the variable held before.
    if (auto result = machine.set_variable_path(clip, path, Value(text)); result.is_error())
        machine.report(result.error());
}

void Interpreter::clip_removed(ClipHandle clip)
{
    m_machine->forget_clip(clip);
}

void Interpreter::reset()
{
    // Clearing the heap while a script is running would free objects its frames still use, so in
    // that case the reset is deferred.
    if (m_machine->running())
        m_machine->request_reset();
    else
        m_machine->reset();
}

std::uint64_t Interpreter::action_count() const
{
    return m_machine->action_count();
}

std::size_t Interpreter::heap_size() const
{
    return m_machine->heap().size();
}

}
