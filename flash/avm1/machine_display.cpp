// Script objects of display objects: their members (variables, path names, children, "_x"...),
// target paths, and registered classes.

#include "flash/avm1/machine.h"

#include <array>
#include <cmath>

namespace flash::avm1 {

namespace {

// Index in this table is the `DisplayProperty` value, so the order must match the enum and the
// size must equal `display_property_count`.
constexpr std::array<std::string_view, display_property_count> property_names = {
    "_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible", "_width",
    "_height", "_rotation", "_target", "_framesloaded", "_name", "_droptarget", "_url", "_highquality",
    "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse",
};

// Display property names match without regard to case in every version.
std::optional<DisplayProperty> display_property(std::string_view text)
{
    // Every name in the table starts with '_' and has at least two characters, so anything else is
    // rejected before lowercasing.
    if (text.size() < 2 || text[0] != '_')
        return std::nullopt;
    // Table entries are all lowercase, so "_X" and "_ALPHA" match "_x" and "_alpha".
    std::string lower = ascii_lowercase(text);
    for (std::size_t i = 0; i < property_names.size(); ++i) {
        if (property_names[i] == lower)
            return static_cast<DisplayProperty>(i);
    }
    return std::nullopt;
}

// `set_display_property` silently ignores writes to these eight properties.
bool read_only(DisplayProperty property)
{
    switch (property) {
    case DisplayProperty::CurrentFrame:
    case DisplayProperty::TotalFrames:
    case DisplayProperty::Target:
    case DisplayProperty::FramesLoaded:
    case DisplayProperty::DropTarget:
    case DisplayProperty::Url:
    case DisplayProperty::XMouse:
    case DisplayProperty::YMouse:
        return true;
    default:
        return false;
    }
}

bool equal_name(std::string_view a, std::string_view b, bool case_sensitive)
{
    // When case-insensitive, both sides are lowered by ASCII only.
    return case_sensitive ? a == b : ascii_lowercase(a) == ascii_lowercase(b);
}

// "_level12" → 12.
std::optional<int> level_number(std::string_view text, bool case_sensitive)
{
    // At least one character must follow "_level", and each of them must be a digit. "_level",
    // "_level-1" and "_level1a" are rejected.
    if (text.size() <= 6 || !equal_name(text.substr(0, 6), "_level", case_sensitive))
        return std::nullopt;
    int number = 0;
    for (char c : text.substr(6)) {
        // The size check before each step keeps the value within `int`. The largest accepted
        // number is 100000*10+9.
        if (c < '0' || c > '9' || number > 100000)
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

}

// Returns one cached object per handle id, creating it on first request, so repeated lookups of a
// clip give the same object until `forget_clip`. A missing handle, or one the host no longer has,
// gives null.
Object* Machine::clip_object(ClipHandle handle)
{
    if (!handle)
        return nullptr;
    auto it = m_clip_objects.find(handle.id);
    if (it != m_clip_objects.end())
        return it->second;
    if (!m_host.exists(handle))
        return nullptr;
    DisplayKind kind = m_host.kind(handle);
    Object* proto = m_builtins.object_prototype;
    switch (kind) {
    case DisplayKind::MovieClip:
        proto = m_builtins.movie_clip_prototype;
        // A movie clip whose export name has a registered class takes that class's "prototype"
        // property as its prototype, if that property is an object.
        if (Object* registered = registered_class(handle)) {
            auto prototype = registered->properties().find(m_names.prototype.key);
            if (prototype && prototype->value.is_object())
                proto = prototype->value.as_object();
        }
        break;
    case DisplayKind::Button:
        proto = m_builtins.button_prototype;
        break;
    case DisplayKind::TextField:
        proto = m_builtins.text_field_prototype;
        break;
    case DisplayKind::Other:
        break;
    }
    auto* object = m_heap.allocate<Object>(ObjectKind::DisplayObject, proto);
    auto data = std::make_unique<DisplayObjectData>(handle, kind);
    // The dot path is recorded only from version 6 on. `live_display_object` needs it to find the
    // clip again after its handle stops existing.
    if (m_version >= 6)
        data->path = dot_path(handle);
    object->set_data(std::move(data));
    m_clip_objects.emplace(handle.id, object);
    return object;
}

// An object whose handle still exists is returned as is. Otherwise the stored dot path is walked
// from its level downward. "_level0.a.b" resolves level 0, then child "a", then child "b", all by
// exact case, and returns that clip's object, which may differ from the one passed in.
Object* Machine::live_display_object(Object* object)
{
    auto* display = object ? object->display_object() : nullptr;
    if (!display)
        return nullptr;
    if (m_host.exists(display->handle))
        return object;
    if (display->path.empty())
        return nullptr;
    std::string_view path = display->path;
    std::size_t dot = path.find('.');
    // The first segment must be "_levelN" in exact case. Otherwise `current` stays empty and the
    // result is null.
    auto level = level_number(path.substr(0, dot), true);
    ClipHandle current = level ? m_host.level(*level) : ClipHandle {};
    while (current && dot != std::string_view::npos) {
        std::size_t next = path.find('.', dot + 1);
        // For the last segment `next` is npos, and `substr` clamps the length to the rest of the
        // path.
        current = m_host.child_by_name(current, path.substr(dot + 1, next - dot - 1), true);
        dot = next;
    }
    return current ? clip_object(current) : nullptr;
}

ClipHandle Machine::clip_handle(Object* object)
{
    Object* live = live_display_object(object);
    return live ? live->display_object()->handle : ClipHandle {};
}

ClipHandle Machine::clip_handle(Value const& value)
{
    return clip_handle(value.as_object());
}

// After erasing, the next `clip_object` for this id allocates a new object.
void Machine::forget_clip(ClipHandle handle)
{
    m_clip_objects.erase(handle.id);
}

// Walks parents up to the root, which becomes "_levelN" with negative levels shown as 0, then
// joins names root-first with dots. Clip "b" inside "a" on level 0 gives "_level0.a.b". The guard
// stops after 4096 steps.
std::string Machine::dot_path(ClipHandle handle)
{
    std::vector<std::string> names;
    ClipHandle current = handle;
    for (int guard = 0; current && guard < 4096; ++guard) {
        ClipHandle parent = m_host.parent(current);
        if (!parent) {
            int level = m_host.level_number(current);
            names.push_back("_level" + std::to_string(level < 0 ? 0 : level));
            break;
        }
        names.push_back(m_host.name(current));
        current = parent;
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty())
            path += '.';
        path += *it;
    }
    return path;
}

// Like `dot_path` but with '/' before each name. Level 0 is omitted: "/a/b" on level 0,
// "_level2/a/b" on level 2. The root of level 0 itself gives "/".
std::string Machine::slash_path(ClipHandle handle)
{
    std::vector<std::string> names;
    ClipHandle current = handle;
    int level = 0;
    for (int guard = 0; current && guard < 4096; ++guard) {
        ClipHandle parent = m_host.parent(current);
        if (!parent) {
            level = std::max(m_host.level_number(current), 0);
            break;
        }
        names.push_back(m_host.name(current));
        current = parent;
    }
    std::string path;
    if (level != 0) {
        path = "_level";
        path += std::to_string(level);
    }
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += '/';
        path += *it;
    }
    if (path.empty())
        return std::string(1, '/');
    return path;
}

namespace {

// Host values map to booleans, numbers or strings. A clip handle becomes its cached object, or
// undefined once the clip is gone. Any other variant gives undefined.
Value from_property_value(Machine& machine, PropertyValue const& value)
{
    if (auto* flag = std::get_if<bool>(&value))
        return *flag;
    if (auto* number = std::get_if<double>(&value))
        return *number;
    if (auto* text = std::get_if<std::string>(&value))
        return Value(*text);
    if (auto* handle = std::get_if<ClipHandle>(&value)) {
        Object* object = machine.clip_object(*handle);
        return object ? Value(object) : Value();
    }
    return Value();
}

}

Result<Value> Machine::get_display_property(ClipHandle handle, DisplayProperty property)
{
    if (!m_host.exists(handle))
        return Value();
    // `_target` is built here from `slash_path` rather than asked of the host.
    if (property == DisplayProperty::Target)
        return Value(slash_path(handle));
    return from_property_value(*this, m_host.get_property(handle, property));
}

Result<void> Machine::set_display_property(ClipHandle handle, DisplayProperty property, Value const& value)
{
    // Writes to missing clips or read-only properties succeed without effect.
    if (!m_host.exists(handle) || read_only(property))
        return {};
    switch (property) {
    case DisplayProperty::Name:
    case DisplayProperty::Quality:
        m_host.set_property(handle, property, TRY(to_std_string(value)));
        if (property == DisplayProperty::Name && m_version >= 6) {
            // Renaming moves the clip and its children to other paths.
            for (auto& [id, object] : m_clip_objects) {
                if (auto* display = object->display_object(); display && m_host.exists(display->handle))
                    display->path = dot_path(display->handle);
            }
        }
        return {};
    case DisplayProperty::Visible:
        // Undefined leaves visibility unchanged. Other non-booleans count as visible when their
        // number is non-zero, which includes NaN.
        if (value.is_undefined())
            return {};
        m_host.set_property(handle, property, value.is_boolean() ? value.as_bool() : TRY(to_number(value)) != 0);
        return {};
    default: {
        double number = TRY(to_number(value));
        // The player ignored NaN for geometry: "_x = undefined" leaves the clip where it is.
        if (std::isnan(number))
            return {};
        m_host.set_property(handle, property, number);
        return {};
    }
    }
}

// Lookup order: own visible properties (getters called with the clip as `this`), then "_root",
// "_parent", "_global" and "_levelN", then named children, then display properties, then host
// native members. Names compare by the current case rule.
Result<std::optional<Value>> Machine::find_display_member(Object* object, DisplayObjectData& display, Name name)
{
    if (!m_host.exists(display.handle)) {
        // A stale object whose path leads to a different live clip forwards the whole lookup to
        // that clip's object.
        Object* live = live_display_object(object);
        if (live && live != object)
            return find_member(live, name, Value(live));
    }
    if (Property* property = object->properties().find(name.key); property && property_visible(property->flags, m_version)) {
        if (property->getter)
            return std::optional<Value>(TRY(call(Value(property->getter), Value(object), {})));
        return std::optional<Value>(property->value);
    }
    ClipHandle handle = display.handle;
    // Once the clip is gone, only its own script properties, checked above, can still be found.
    if (!m_host.exists(handle))
        return std::optional<Value>();
    std::string const& text = m_atoms.text(name.atom).text();
    bool sensitive = case_sensitive();
    if (!text.empty() && text[0] == '_') {
        if (equal_name(text, "_root", sensitive))
            return std::optional<Value>(Value(clip_object(m_host.root_of(handle))));
        if (equal_name(text, "_parent", sensitive)) {
            ClipHandle parent = m_host.parent(handle);
            // A root clip has no parent, so `_parent` there is undefined.
            return std::optional<Value>(parent ? Value(clip_object(parent)) : Value());
        }
        if (equal_name(text, "_global", sensitive))
            return std::optional<Value>(Value(m_builtins.global));
        if (auto level = level_number(text, sensitive)) {
            ClipHandle root = m_host.level(*level);
            // A `_levelN` naming an empty level falls through to children and properties.
            if (root)
                return std::optional<Value>(Value(clip_object(root)));
        }
    }
    // Children are checked before display properties, so a child named "_alpha" hides the `_alpha`
    // property. Only movie clips are searched for children.
    if (display.kind == DisplayKind::MovieClip) {
        if (ClipHandle child = m_host.child_by_name(handle, text, sensitive))
            return std::optional<Value>(Value(clip_object(child)));
    }
    if (auto property = display_property(text))
        return std::optional<Value>(TRY(get_display_property(handle, *property)));
    if (auto native = m_host.get_native_member(handle, text))
        return std::optional<Value>(from_property_value(*this, *native));
    return std::optional<Value>();
}

// Returns true when the write was taken by a live object's path, a display property or a host
// native member. It returns false for a dead clip or an unknown name, and then nothing is stored.
Result<bool> Machine::set_display_member(Object* object, DisplayObjectData& display, Name name, Value const& value)
{
    if (!m_host.exists(display.handle)) {
        Object* live = live_display_object(object);
        if (live && live != object) {
            TRY(set_member(Value(live), name, value));
            return true;
        }
    }
    ClipHandle handle = display.handle;
    if (!m_host.exists(handle))
        return false;
    std::string const& text = m_atoms.text(name.atom).text();
    if (auto property = display_property(text)) {
        TRY(set_display_property(handle, *property, value));
        return true;
    }
    auto native = m_host.get_native_member(handle, text);
    if (!native)
        return false;
    // The value is converted to the kind the native member already holds. Booleans use
    // `to_boolean` and numbers use `to_number`. Handle members and object values become a clip
    // handle when the value is a live clip, and its string otherwise. Nullish values become empty,
    // and anything else becomes a string.
    PropertyValue converted;
    if (std::holds_alternative<bool>(*native))
        converted = to_boolean(value);
    else if (std::holds_alternative<double>(*native))
        converted = TRY(to_number(value));
    else if (std::holds_alternative<ClipHandle>(*native) || value.is_object())
        converted = value.is_object() && clip_handle(value) ? PropertyValue(clip_handle(value)) : PropertyValue(TRY(to_std_string(value)));
    else if (value.is_nullish())
        converted = std::monostate {};
    else
        converted = TRY(to_std_string(value));
    return m_host.set_native_member(handle, text, converted);
}

void Machine::register_class(std::string const& export_name, Object* constructor)
{
    // A null constructor removes the registration instead of storing null.
    if (constructor)
        m_registered_classes[export_name] = constructor;
    else
        m_registered_classes.erase(export_name);
}

Object* Machine::registered_class(ClipHandle handle)
{
    // Avoids asking the host for the export name when nothing is registered.
    if (m_registered_classes.empty())
        return nullptr;
    auto it = m_registered_classes.find(m_host.export_name(handle));
    return it == m_registered_classes.end() ? nullptr : it->second;
}

// Order matters. The prototype comes from the registered class first. Then the init object's
// enumerated members are copied through `set_member`, so display properties and setters apply.
// Then the hidden super-constructor link, and before version 7 `constructor`, are defined. Only
// then is the constructor called with the clip as `this`, so it sees the copied values.
Result<void> Machine::construct_clip(ClipHandle handle, Object* init_object)
{
    Object* object = clip_object(handle);
    if (!object)
        return {};
    Object* constructor = registered_class(handle);
    if (constructor) {
        Value prototype = TRY(get_member(Value(constructor), m_names.prototype));
        if (prototype.is_object())
            object->set_proto(prototype.as_object());
    }
    if (init_object) {
        auto names = TRY(enumerate(init_object));
        for (auto const& key : names) {
            Name member = TRY(name_of(key));
            Value value = TRY(get_member(Value(init_object), member));
            TRY(set_member(Value(object), member, std::move(value)));
        }
    }
    if (constructor) {
        define(object, m_names.super_constructor, constructor, property_flags::hidden);
        if (m_version < 7)
            define(object, m_names.constructor, constructor, property_flags::hidden);
        TRY(call(Value(constructor), Value(object), {}, object->proto() ? object->proto() : object));
    }
    return {};
}

// Display objects are used directly and nullish paths give null. Everything else is converted to
// text and resolved as a path.
Result<Object*> Machine::resolve_target(Frame* frame, Object* start, Value const& path)
{
    if (Object* object = path.as_object(); object && object->display_object())
        return object;
    if (path.is_nullish())
        return static_cast<Object*>(nullptr);
    std::string text = TRY(to_std_string(path));
    return resolve_target_path(frame, start, text);
}

// An empty path gives `start`. A leading '/' starts at the root of `start`'s clip, or at level 0
// when `start` is not a live clip. Segments are split on '/', '.' or ':', and ".." steps to the
// parent. For example, "/a/../b" gives root, then a, then root, then b.
Result<Object*> Machine::resolve_target_path(Frame* frame, Object* start, std::string_view path)
{
    if (path.empty())
        return start;
    Object* current = start;
    std::size_t i = 0;
    bool first = true;
    auto root_of = [&](Object* object) -> Object* {
        ClipHandle handle = clip_handle(object);
        return clip_object(handle ? m_host.root_of(handle) : m_host.level(0));
    };
    if (path[0] == '/') {
        current = root_of(start);
        i = 1;
        first = false;
    }
    while (i < path.size() && current) {
        if (path.compare(i, 2, "..") == 0) {
            ClipHandle handle = clip_handle(current);
            ClipHandle parent = handle ? m_host.parent(handle) : ClipHandle {};
            current = parent ? clip_object(parent) : nullptr;
            i += 2;
            // The separator after ".." is consumed with it, so "../x" continues directly at "x".
            if (i < path.size() && (path[i] == '/' || path[i] == '.' || path[i] == ':'))
                ++i;
            first = false;
            continue;
        }
        std::size_t end = path.find_first_of("/.:", i);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view segment = path.substr(i, end - i);
        i = end < path.size() ? end + 1 : end;
        // Doubled separators give empty segments, which are skipped, so "a//b" resolves like
        // "a/b".
        if (segment.empty())
            continue;
        Object* next = nullptr;
        if (equal_name(segment, "this", case_sensitive())) {
            // With a frame, "this" is the frame's `this`. Without one, it keeps the current
            // object.
            next = frame ? frame->this_value.as_object() : current;
        } else {
            auto found = TRY(name_of(Value(segment)));
            auto value = TRY(find_member(current, found, Value(current)));
            if (value)
                next = value->as_object();
            // Only the first segment of a relative path falls back to the scope chain, so "x.y"
            // can start from a local variable x.
            if (!next && first && frame) {
                auto variable = TRY(lookup_scope(*frame, found));
                if (variable)
                    next = variable->as_object();
            }
        }
        // A member that is missing or not an object makes `current` null, which ends the loop and
        // gives null.
        current = next;
        first = false;
    }
    return current;
}

// Builds a temporary frame whose target scope is the clip above the global scope, so the path
// resolves as if a script ran in that clip. The frame is left before the result, including an
// error, is returned.
Result<Value> Machine::get_variable_path(ClipHandle clip, std::string_view path)
{
    Object* target = clip_object(clip);
    if (!target)
        return Value();
    Frame frame;
    frame.scope = m_heap.allocate<Scope>(ScopeKind::Target, target, m_global_scope);
    frame.target = frame.original_target = target;
    frame.this_value = target;
    frame.stack_base = m_stack.size();
    enter_frame(frame);
    auto result = get_variable(frame, Value(path));
    leave_frame(frame);
    return result;
}

// Same temporary frame as `get_variable_path`, used for assignment. A clip without an object
// ignores the write.
Result<void> Machine::set_variable_path(ClipHandle clip, std::string_view path, Value value)
{
    Object* target = clip_object(clip);
    if (!target)
        return {};
    Frame frame;
    frame.scope = m_heap.allocate<Scope>(ScopeKind::Target, target, m_global_scope);
    frame.target = frame.original_target = target;
    frame.this_value = target;
    frame.stack_base = m_stack.size();
    enter_frame(frame);
    auto result = set_variable(frame, Value(path), std::move(value));
    leave_frame(frame);
    return result;
}

}
