// Variables: the scope chain (with blocks, locals, the timeline, _global) and variable paths
// ("/a/b:v", "_root.a.v").

#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// Any of '/', ':' or '.' marks the text as a path to resolve rather than a plain identifier.
bool has_path_characters(std::string const& text)
{
    return text.find_first_of("/:.") != std::string::npos;
}

}

// Searches scopes innermost first and skips scopes without an object. The first hit wins, with the
// scope object as `this` for getters.
Result<std::optional<Value>> Machine::lookup_scope(Frame& frame, Name name)
{
    for (Scope* scope = frame.scope; scope; scope = scope->parent()) {
        Object* object = scope->object();
        if (!object)
            continue;
        auto found = TRY(find_member(object, name, Value(object)));
        if (found)
            return found;
    }
    return std::optional<Value>();
}

// The last colon splits "/a/b:v" into the clip path "/a/b" and the member "v". With no colon, the
// last dot splits "_root.a.v" into "_root.a" and "v". An empty path part such as ":v" or ".v"
// falls back to the current target when resolving it gives no clip.
Result<std::optional<Machine::PathReference>> Machine::split_variable_path(Frame& frame, std::string_view text)
{
    std::size_t split = text.rfind(':');
    if (split == std::string_view::npos) {
        // A slash path without a colon, or one ending in "..", names a clip, not a variable.
        if (text.find('/') != std::string_view::npos)
            return std::optional<PathReference>();
        split = text.rfind('.');
        // "a..b" splits at a dot preceded by another dot, so it is treated as not being a variable
        // reference.
        if (split == std::string_view::npos || (split > 0 && text[split - 1] == '.'))
            return std::optional<PathReference>();
    }
    Object* object = TRY(resolve_target_path(&frame, frame.target, text.substr(0, split)));
    if (!object && split == 0)
        object = frame.target;
    return std::optional<PathReference>(PathReference { object, std::string(text.substr(split + 1)) });
}

// Path strings resolve through clips. Then `this` and `super` are answered from the frame, and
// only other names search the scope chain. A path whose clip is missing reads as undefined.
Result<Value> Machine::get_variable(Frame& frame, Value const& name_value)
{
    if (name_value.is_string() && has_path_characters(name_value.as_string())) {
        std::string const& text = name_value.as_string();
        auto reference = TRY(split_variable_path(frame, text));
        if (!reference) {
            // A slash path without a variable names a clip.
            Object* object = TRY(resolve_target_path(&frame, frame.target, text));
            return object ? Value(object) : Value();
        }
        if (!reference->object)
            return Value();
        return get_member(Value(reference->object), TRY(name_of(Value(reference->member))));
    }
    Name name = TRY(name_of(name_value));
    if (name.key == m_names.this_.key)
        return frame.this_value;
    if (name.key == m_names.super_.key)
        return super_object(frame);
    auto found = TRY(lookup_scope(frame, name));
    return found ? *found : Value();
}

Result<void> Machine::set_variable(Frame& frame, Value const& name_value, Value value)
{
    if (name_value.is_string() && has_path_characters(name_value.as_string())) {
        auto reference = TRY(split_variable_path(frame, name_value.as_string()));
        if (!reference || !reference->object)
            return {};
        return set_member(Value(reference->object), TRY(name_of(Value(reference->member))), std::move(value));
    }
    // With and local scopes take the value only if they already have the name. The first target
    // scope takes it unconditionally, and global scopes are passed over. _global is written only
    // when no target scope exists.
    Name name = TRY(name_of(name_value));
    for (Scope* scope = frame.scope; scope; scope = scope->parent()) {
        Object* object = scope->object();
        if (!object)
            continue;
        switch (scope->kind()) {
        case ScopeKind::With:
        case ScopeKind::Local:
            if (TRY(has_member(object, name)))
                return set_member(Value(object), name, std::move(value));
            break;
        case ScopeKind::Target:
            // Undeclared variables land on the timeline, even when _global has one of that name.
            return set_member(Value(object), name, std::move(value));
        case ScopeKind::Global:
            break;
        }
    }
    return set_member(Value(m_builtins.global), name, std::move(value));
}

// Stores directly into the frame's locals when it has them. Otherwise it falls back to the scope's
// target, or _global when there is no target.
Result<void> Machine::define_local(Frame& frame, Name name, Value value)
{
    if (frame.locals) {
        define(frame.locals, name, std::move(value));
        return {};
    }
    Object* target = scope_target(frame.scope);
    return set_member(Value(target ? target : m_builtins.global), name, std::move(value));
}

// Rebuilds the chain with a new target scope and leaves existing Scope objects unmodified. Scopes
// above the first Target or Global are copied. A Target is swapped for the new one, a Global gets
// the new target placed in front of it, and an empty chain gets the new target over the global
// scope.
Scope* Machine::replace_target_scope(Scope* scope, Object* target)
{
    if (!scope)
        return m_heap.allocate<Scope>(ScopeKind::Target, target, m_global_scope);
    if (scope->kind() == ScopeKind::Target)
        return m_heap.allocate<Scope>(ScopeKind::Target, target, scope->parent());
    if (scope->kind() == ScopeKind::Global)
        return m_heap.allocate<Scope>(ScopeKind::Target, target, scope);
    return m_heap.allocate<Scope>(scope->kind(), scope->object(), replace_target_scope(scope->parent(), target));
}

}
