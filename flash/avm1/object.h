#pragma once
// Object: a script object. Properties keep their insertion order, because for..in lists them
// most recently added first, as the historic player did. Arrays keep their elements densely;
// display objects carry the handle of their clip; functions carry native or bytecode bodies.

#include "flash/avm1/host.h"
#include "flash/avm1/value.h"
#include "flash/swf/result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace flash::avm1 {

class Machine;
struct Scope;

// ASSetPropFlags bits.
namespace property_flags {
inline constexpr std::uint8_t dont_enum = 1;
inline constexpr std::uint8_t dont_delete = 2;
inline constexpr std::uint8_t read_only = 4;
}

struct PropertySlot {
    std::string key;   // the look-up key (lower case before SWF 7)
    std::string name;  // the name as first written, for enumeration
    Value value;
    Object* getter { nullptr };  // addProperty
    Object* setter { nullptr };
    std::uint8_t flags { 0 };
};

enum class ObjectKind : std::uint8_t { Plain, Function, Array, Boolean, Number, String, Date, Clip, Activation };

using NativeFunction = Result<Value> (*)(Machine&, Object* self, std::span<Value const> arguments);

// The body of a function defined by DefineFunction or DefineFunction2.
struct ScriptFunction {
    std::span<std::uint8_t const> code;  // the whole action list the function was defined in
    std::size_t body_begin { 0 };
    std::size_t body_end { 0 };
    std::string name;
    struct Parameter {
        std::string name;
        std::uint8_t register_index { 0 };  // 0: a local variable, not a register
    };
    std::vector<Parameter> parameters;
    bool is_function2 { false };
    std::uint8_t register_count { 4 };
    std::uint16_t flags { 0 };  // DefineFunction2 preload/suppress bits
    std::shared_ptr<std::vector<std::string> const> constant_pool;
    Scope* scope { nullptr };  // the scope chain the function closes over
    ClipHandle base_clip;      // the timeline the function was defined in
};

struct FunctionData {
    NativeFunction native { nullptr };
    NativeFunction native_construct { nullptr };  // when `new` differs from a call (Number, Array)
    std::unique_ptr<ScriptFunction> script;
};

struct Watch {
    std::string key;
    Object* callback { nullptr };
    Value user_data;
};

class Object {
public:
    explicit Object(ObjectKind kind) : m_kind(kind) { }

    ObjectKind kind() const { return m_kind; }
    void set_kind(ObjectKind kind) { m_kind = kind; }
    bool is_function() const { return m_kind == ObjectKind::Function; }

    Object* proto() const { return m_proto; }
    void set_proto(Object* proto) { m_proto = proto; }

    PropertySlot* find_own(std::string_view key);
    // Adds a new slot (callers check find_own first); returns it.
    PropertySlot& add_own(std::string key, std::string name, Value, std::uint8_t flags = 0);
    bool remove_own(std::string_view key);
    std::vector<PropertySlot> const& slots() const { return m_slots; }
    std::vector<PropertySlot>& slots() { return m_slots; }

    std::vector<Value>& elements() { return m_elements; }
    Value& primitive() { return m_primitive; }
    ClipHandle clip() const { return m_clip; }
    void set_clip(ClipHandle clip) { m_clip = clip; }

    FunctionData* function() { return m_function.get(); }
    void set_function(std::unique_ptr<FunctionData> function) { m_function = std::move(function); }

    std::vector<Watch>& watches() { return m_watches; }

    // Garbage collection: marks everything this object refers to.
    bool marked() const { return m_marked; }
    void set_marked(bool marked) { m_marked = marked; }
    template<typename Visitor>
    void visit_references(Visitor&& visit);

private:
    void rebuild_index();

    ObjectKind m_kind;
    bool m_marked { false };
    Object* m_proto { nullptr };
    std::vector<PropertySlot> m_slots;
    std::unordered_map<std::string, std::uint32_t> m_index;  // built once an object grows large
    std::vector<Value> m_elements;
    Value m_primitive;
    ClipHandle m_clip;
    std::unique_ptr<FunctionData> m_function;
    std::vector<Watch> m_watches;
};

// One link of a scope chain: an activation, a `with` object, a timeline or _global.
struct Scope {
    Object* object { nullptr };
    Scope* parent { nullptr };
    bool marked { false };
};

template<typename Visitor>
void Object::visit_references(Visitor&& visit)
{
    visit(m_proto);
    for (auto& slot : m_slots) {
        visit(slot.value.as_object());
        visit(slot.getter);
        visit(slot.setter);
    }
    for (auto& element : m_elements)
        visit(element.as_object());
    visit(m_primitive.as_object());
    for (auto& watch : m_watches) {
        visit(watch.callback);
        visit(watch.user_data.as_object());
    }
}

}
