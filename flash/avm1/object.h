#pragma once
// Object: a script object. Own properties keep their insertion order (for..in lists the newest
// first, as the historic player did), keyed by interned names. What makes an object special
// (a function body, array elements, a wrapped primitive, a display object handle, a date...)
// lives in its ObjectData.

#include "flash/avm1/heap.h"
#include "flash/avm1/host.h"
#include "flash/avm1/value.h"
#include "flash/swf/result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace flash::avm1 {

class Machine;
class Object;
class Scope;

// ASSetPropFlags bits. The version bits hide a property from movies of other versions.
namespace property_flags {
inline constexpr std::uint16_t dont_enum = 0x0001;
inline constexpr std::uint16_t dont_delete = 0x0002;
inline constexpr std::uint16_t read_only = 0x0004;
inline constexpr std::uint16_t version_6_up = 0x0080;
inline constexpr std::uint16_t not_version_6 = 0x0100;
inline constexpr std::uint16_t version_7_up = 0x0400;
inline constexpr std::uint16_t version_8_up = 0x1000;
inline constexpr std::uint16_t version_9_up = 0x2000;
inline constexpr std::uint16_t version_mask = version_6_up | not_version_6 | version_7_up | version_8_up | version_9_up;
inline constexpr std::uint16_t hidden = dont_enum | dont_delete;
}

bool property_visible(std::uint16_t flags, int swf_version);

struct Property {
    std::uint32_t key { no_atom };   // the look-up key (case-folded before SWF 7)
    std::uint32_t name { no_atom };  // the name as first written, for enumeration
    std::uint16_t flags { 0 };
    Value value;
    Object* getter { nullptr };      // addProperty
    Object* setter { nullptr };
};

// Own properties in insertion order, with a hash index once there are many.
class PropertyMap {
public:
    Property* find(std::uint32_t key)
    {
        if (!m_index) {
            for (auto& property : m_properties) {
                if (property.key == key)
                    return &property;
            }
            return nullptr;
        }
        auto it = m_index->find(key);
        return it == m_index->end() ? nullptr : &m_properties[it->second];
    }
    Property& add(std::uint32_t key, std::uint32_t name, Value, std::uint16_t flags);
    bool remove(std::uint32_t key);
    std::vector<Property>& entries() { return m_properties; }
    std::vector<Property> const& entries() const { return m_properties; }

private:
    void rebuild_index();

    std::vector<Property> m_properties;
    std::unique_ptr<std::unordered_map<std::uint32_t, std::uint32_t>> m_index;
};

enum class ObjectKind : std::uint8_t {
    Plain,
    Function,
    Array,
    Boolean,
    Number,
    String,
    Date,
    DisplayObject,
    Super,
    Native,  // built-in classes with their own state (Sound, XMLNode, ...)
};

// What a special object carries. GC-visible references are reported by visit_references.
class ObjectData {
public:
    virtual ~ObjectData() = default;
    virtual void visit_references(Tracer&) { }
};

using NativeFunction = Result<Value> (*)(Machine&, Value const& this_value, std::span<Value const> arguments);

struct ConstantPool {
    std::vector<Value> strings;
    std::vector<std::uint8_t> raw;  // the action's payload it was read from
};

// The body of a function defined by DefineFunction or DefineFunction2.
struct ScriptFunction {
    std::span<std::uint8_t const> code;  // the whole action list the function was defined in
    std::size_t body_begin { 0 };
    std::size_t body_end { 0 };
    std::string name;
    struct Parameter {
        std::uint32_t key { no_atom };
        std::uint32_t name { no_atom };
        std::uint8_t register_index { 0 };  // 0: a local variable, not a register
    };
    std::vector<Parameter> parameters;
    bool is_function2 { false };
    std::uint8_t register_count { 0 };
    std::uint16_t flags { 0 };
    std::shared_ptr<ConstantPool const> constants;
    Scope* scope { nullptr };  // the scope chain the function closes over
    int version { 0 };         // the SWF version of the script that defined it
};

class FunctionData final : public ObjectData {
public:
    NativeFunction native { nullptr };
    NativeFunction native_construct { nullptr };  // when `new` differs from a call (Number, Array)
    std::unique_ptr<ScriptFunction> script;
    void visit_references(Tracer&) override;
};

class ArrayData final : public ObjectData {
public:
    std::vector<Value> elements;
    void visit_references(Tracer&) override;
};

// Boolean, Number and String objects, and Date's time value.
class PrimitiveData final : public ObjectData {
public:
    explicit PrimitiveData(Value value) : value(std::move(value)) { }
    Value value;
};

class DisplayObjectData final : public ObjectData {
public:
    explicit DisplayObjectData(ClipHandle handle, DisplayKind kind) : handle(handle), kind(kind) { }
    ClipHandle handle;
    DisplayKind kind;
    // The clip's dot path from SWF 6 on: a reference to a removed clip finds the clip that
    // later stands at the same path.
    std::string path;
};

// `super` inside a method: looks members up from base's prototype on and calls with `self`.
class SuperData final : public ObjectData {
public:
    SuperData(Value self, Object* base) : self(std::move(self)), base(base) { }
    Value self;
    Object* base;
    void visit_references(Tracer&) override;
};

struct Watch {
    std::uint32_t key { no_atom };
    Object* callback { nullptr };
    Value user_data;
};

class Object final : public Cell {
public:
    explicit Object(ObjectKind kind, Object* proto) : m_kind(kind), m_proto(proto) { }

    ObjectKind kind() const { return m_kind; }
    void set_kind(ObjectKind kind) { m_kind = kind; }
    bool is_function() const { return m_kind == ObjectKind::Function; }

    Object* proto() const { return m_proto; }
    void set_proto(Object* proto) { m_proto = proto; }

    PropertyMap& properties() { return m_properties; }

    ObjectData* data() const { return m_data.get(); }
    void set_data(std::unique_ptr<ObjectData> data) { m_data = std::move(data); }
    template<typename T>
    T* data_as() const { return dynamic_cast<T*>(m_data.get()); }

    FunctionData* function() const { return m_kind == ObjectKind::Function ? static_cast<FunctionData*>(m_data.get()) : nullptr; }
    ArrayData* array() const { return m_kind == ObjectKind::Array ? static_cast<ArrayData*>(m_data.get()) : nullptr; }
    DisplayObjectData* display_object() const
    {
        return m_kind == ObjectKind::DisplayObject ? static_cast<DisplayObjectData*>(m_data.get()) : nullptr;
    }

    std::vector<Watch>* watches() { return m_watches.get(); }
    std::vector<Watch>& ensure_watches();
    // Interfaces a class prototype implements (ImplementsOp).
    std::vector<Object*>* interfaces() { return m_interfaces.get(); }
    void set_interfaces(std::vector<Object*>);

    void visit_references(Tracer&) override;
    std::size_t weight() const override;

private:
    ObjectKind m_kind;
    Object* m_proto;
    PropertyMap m_properties;
    std::unique_ptr<ObjectData> m_data;
    std::unique_ptr<std::vector<Watch>> m_watches;
    std::unique_ptr<std::vector<Object*>> m_interfaces;
};

// One link of a scope chain.
enum class ScopeKind : std::uint8_t { Global, Target, Local, With };

class Scope final : public Cell {
public:
    Scope(ScopeKind kind, Object* object, Scope* parent) : m_kind(kind), m_object(object), m_parent(parent) { }

    ScopeKind kind() const { return m_kind; }
    Object* object() const { return m_object; }
    Scope* parent() const { return m_parent; }

    void visit_references(Tracer&) override;

private:
    ScopeKind m_kind;
    Object* m_object;
    Scope* m_parent;
};

}
