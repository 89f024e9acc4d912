// XMLNode: elements and text nodes of an XML tree.

#include "flash/avm1/builtins/xml_node.h"

#include <algorithm>

namespace flash::avm1 {

namespace {

// Deeper trees than this are refused by cloneNode and the parser.
constexpr int max_xml_depth = 1024;

// The first argument is the node type, 1 by default. The second is stored as the value for type 3
// and as the name otherwise, so new XMLNode(3, "hi") is a text node and new XMLNode(1, "a") is an
// element named "a".
Result<Value> node_call(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* object = self.as_object();
    if (!object)
        return Value();
    auto data = std::make_unique<XmlNodeData>();
    data->type = static_cast<int>(TRY(number_argument(machine, arguments, 0, 1)));
    std::string text = TRY(string_argument(machine, arguments, 1, ""));
    if (data->type == 3)
        data->value = text;
    else
        data->name = text;
    data->attributes = machine.new_object();
    object->set_data(std::move(data));
    return Value();
}

// Takes a Value and returns nullptr when it carries no XmlNodeData.
XmlNodeData* node_of(Value const& value)
{
    return data_of<XmlNodeData>(value);
}

// A missing child, sibling or parent reaches script as null.
Value node_value(Object* node)
{
    return node ? Value(node) : Value::null();
}

// These accessors return undefined when this is not a node, and null when the node lacks the
// value.
Result<Value> node_type(Machine&, Value const& self, std::span<Value const>)
{
    auto* node = node_of(self);
    return node ? Value(node->type) : Value();
}

// Only named elements report a name. Text nodes and documents give null.
Result<Value> node_name(Machine&, Value const& self, std::span<Value const>)
{
    auto* node = node_of(self);
    if (!node)
        return Value();
    return node->type == 1 && node->name ? Value(*node->name) : Value::null();
}

// Assigning null or undefined clears the name, and any other value is stored as its string.
Result<Value> set_node_name(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    if (auto* node = node_of(self))
        node->name = argument(arguments, 0).is_nullish() ? std::nullopt : std::optional(TRY(machine.to_std_string(arguments[0])));
    return Value();
}

Result<Value> node_text(Machine&, Value const& self, std::span<Value const>)
{
    auto* node = node_of(self);
    if (!node)
        return Value();
    return node->value ? Value(*node->value) : Value::null();
}

Result<Value> set_node_text(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    if (auto* node = node_of(self))
        node->value = argument(arguments, 0).is_nullish() ? std::nullopt : std::optional(TRY(machine.to_std_string(arguments[0])));
    return Value();
}

Result<Value> attributes(Machine&, Value const& self, std::span<Value const>)
{
    auto* node = node_of(self);
    return node ? Value(node->attributes) : Value();
}

// Builds a new array on every read, so changing the array does not change the tree.
Result<Value> child_nodes(Machine& machine, Value const& self, std::span<Value const>)
{
    auto* node = node_of(self);
    if (!node)
        return Value();
    return Value(machine.new_array(std::vector<Value>(node->children.begin(), node->children.end())));
}

Result<Value> first_child(Machine&, Value const& self, std::span<Value const>)
{
    auto* node = node_of(self);
    if (!node)
        return Value();
    return node_value(node->children.empty() ? nullptr : node->children.front());
}

Result<Value> last_child(Machine&, Value const& self, std::span<Value const>)
{
    auto* node = node_of(self);
    if (!node)
        return Value();
    return node_value(node->children.empty() ? nullptr : node->children.back());
}

// Finds self in its parent's children and steps by direction, 1 for next and -1 for previous. It
// returns nullptr at either end or when there is no parent, and the search is linear in the number
// of siblings.
Object* sibling(Object* self, int direction)
{
    auto* node = self->data_as<XmlNodeData>();
    auto* parent = node && node->parent ? node->parent->data_as<XmlNodeData>() : nullptr;
    if (!parent)
        return nullptr;
    auto it = std::find(parent->children.begin(), parent->children.end(), self);
    if (it == parent->children.end())
        return nullptr;
    auto index = (it - parent->children.begin()) + direction;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(parent->children.size()))
        return nullptr;
    return parent->children[index];
}

Result<Value> next_sibling(Machine&, Value const& self, std::span<Value const>)
{
    return self.is_object() ? node_value(sibling(self.as_object(), 1)) : Value();
}

Result<Value> previous_sibling(Machine&, Value const& self, std::span<Value const>)
{
    return self.is_object() ? node_value(sibling(self.as_object(), -1)) : Value();
}

Result<Value> parent_node(Machine&, Value const& self, std::span<Value const>)
{
    auto* node = node_of(self);
    return node ? node_value(node->parent) : Value();
}

// Removes child from its parent's list and clears its parent pointer. A node without a parent is
// left unchanged.
void detach(Object* child)
{
    auto* node = child->data_as<XmlNodeData>();
    if (!node || !node->parent)
        return;
    if (auto* parent = node->parent->data_as<XmlNodeData>())
        std::erase(parent->children, child);
    node->parent = nullptr;
}

// Whether `ancestor` is `node` or one of its parents (appending it would make a loop).
bool is_ancestor(Object* ancestor, Object* node)
{
    // At most 2^20 parent links are followed, so a cycle of parent links cannot loop forever.
    for (int depth = 0; node && depth < 1 << 20; ++depth) {
        if (node == ancestor)
            return true;
        auto* data = node->data_as<XmlNodeData>();
        node = data ? data->parent : nullptr;
    }
    return false;
}

// appendChild and insertBefore both use this. It refuses non-nodes and any child that is self or
// an ancestor of self, and it detaches the child from its old parent. The child then goes before
// `before`; when `before` is null or not a child, it goes at the end.
Result<Value> insert(Value const& self, Value const& child_value, Object* before)
{
    auto* node = node_of(self);
    Object* child = child_value.as_object();
    if (!node || !child || !child->data_as<XmlNodeData>() || is_ancestor(child, self.as_object()))
        return Value();
    // Detaching first keeps a node in only one children list. The insert position is searched
    // after the removal, so moving a child within the same parent also works.
    detach(child);
    auto position = std::find(node->children.begin(), node->children.end(), before);
    node->children.insert(position, child);
    child->data_as<XmlNodeData>()->parent = self.as_object();
    return Value();
}

Result<Value> append_child(Machine&, Value const& self, std::span<Value const> arguments)
{
    return insert(self, argument(arguments, 0), nullptr);
}

Result<Value> insert_before(Machine&, Value const& self, std::span<Value const> arguments)
{
    return insert(self, argument(arguments, 0), argument(arguments, 1).as_object());
}

// Detaches this from its parent, and its own subtree stays intact.
Result<Value> remove_node(Machine&, Value const& self, std::span<Value const>)
{
    if (Object* object = self.as_object())
        detach(object);
    return Value();
}

Result<Value> has_child_nodes(Machine&, Value const& self, std::span<Value const>)
{
    auto* node = node_of(self);
    return Value(node && !node->children.empty());
}

// The copy gets the type, name and value, plus every attribute that enumerate lists. With deep,
// the children are copied recursively at depth + 1, and passing max_xml_depth returns a limit
// error. The copy has no parent.
Result<Object*> clone(Machine& machine, Object* source, bool deep, int depth)
{
    if (depth > max_xml_depth)
        return machine.limit_error("an XML tree is nested too deeply");
    auto* from = source->data_as<XmlNodeData>();
    Object* copy = make_xml_node(machine, from->type, from->name, from->value);
    auto* to = copy->data_as<XmlNodeData>();
    for (auto const& name : TRY(machine.enumerate(from->attributes))) {
        Name key = TRY(machine.name_of(name));
        TRY(machine.set_member(Value(to->attributes), key, TRY(machine.get_member(Value(from->attributes), key))));
    }
    if (deep) {
        // Loops over a snapshot of the children, so later changes to the list cannot invalidate
        // the loop.
        for (Object* child : std::vector<Object*>(from->children)) {
            Object* child_copy = TRY(clone(machine, child, true, depth + 1));
            child_copy->data_as<XmlNodeData>()->parent = copy;
            to->children.push_back(child_copy);
        }
    }
    return copy;
}

Result<Value> clone_node(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    if (!node_of(self))
        return Value();
    // The deep flag is the first argument converted to boolean. A shallow copy keeps its
    // attributes but has no children.
    return Value(TRY(clone(machine, self.as_object(), machine.to_boolean(argument(arguments, 0)), 0)));
}

Result<Value> node_to_string(Machine& machine, Value const& self, std::span<Value const>)
{
    if (!node_of(self))
        return Value("");
    return Value(TRY(serialize_xml(machine, self.as_object(), false)));
}

}

// Marks the parent, the attributes and every child, so any reachable node keeps its whole linked
// tree alive.
void XmlNodeData::visit_references(Tracer& tracer)
{
    tracer.mark(parent);
    tracer.mark(attributes);
    for (Object* child : children)
        tracer.mark(child);
}

// Every node gets its own new attributes object and the XMLNode prototype.
Object* make_xml_node(Machine& machine, int type, std::optional<std::string> name, std::optional<std::string> value)
{
    Object* object = machine.new_object(machine.builtins().xml_node_prototype);
    auto data = std::make_unique<XmlNodeData>();
    data->type = type;
    data->name = std::move(name);
    data->value = std::move(value);
    data->attributes = machine.new_object();
    object->set_data(std::move(data));
    return object;
}

// Escapes the five characters whose named entities decode_entities turns back.
std::string xml_escape(std::string_view text)
{
    std::string result;
    for (char c : text) {
        switch (c) {
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '&':
            result += "&amp;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '\'':
            result += "&apos;";
            break;
        default:
            result.push_back(c);
        }
    }
    return result;
}

// Walks the tree depth first using an explicit stack. Children are pushed in reverse so the first
// one is popped first, and a closing step pushed beneath an element's children writes its end tag
// after them.
Result<std::string> serialize_xml(Machine& machine, Object* root, bool children_only)
{
    // Iterative: script-built trees may be deeper than the C++ stack.
    struct Step {
        Object* node;
        bool closing;
    };
    std::vector<Step> pending;
    auto push_children = [&](XmlNodeData* data) {
        for (auto it = data->children.rbegin(); it != data->children.rend(); ++it)
            pending.push_back({ *it, false });
    };
    auto* root_data = root->data_as<XmlNodeData>();
    // A document root, or a children_only call, writes only the children. Any other root is
    // wrapped in its own tags.
    if (children_only || (root_data->type == 1 && !root_data->name))
        push_children(root_data);
    else
        pending.push_back({ root, false });
    std::string text;
    while (!pending.empty()) {
        Step step = pending.back();
        pending.pop_back();
        auto* data = step.node->data_as<XmlNodeData>();
        if (!data)
            continue;
        if (step.closing) {
            text += "</";
            text += data->name.value_or("");
            text += '>';
            continue;
        }
        // Every type other than 1 is written as its escaped value. A nameless element writes only
        // its children.
        if (data->type != 1) {
            text += xml_escape(data->value.value_or(""));
        } else if (!data->name) {
            push_children(data);
        } else {
            text += '<';
            text += *data->name;
            auto names = TRY(machine.enumerate(data->attributes));
            // Attributes are written in the reverse of enumerate's order.
            for (auto it = names.rbegin(); it != names.rend(); ++it) {
                Value value = TRY(machine.get_member(Value(data->attributes), TRY(machine.name_of(*it))));
                text += ' ';
                text += TRY(machine.to_std_string(*it));
                text += "=\"";
                text += xml_escape(TRY(machine.to_std_string(value)));
                text += '"';
            }
            // A childless element is written self-closing, with a space before the slash, for
            // example <a />.
            if (data->children.empty()) {
                text += " />";
            } else {
                text += ">";
                pending.push_back({ step.node, true });
                push_children(data);
            }
        }
        // The length is checked after each step, so the output fails with a limit error soon after
        // it passes max_string_length.
        if (text.size() > max_string_length)
            return machine.limit_error("a script made a string that is too long");
    }
    return text;
}

// This must run before install_xml_class, which reads the prototype stored here. Accessors given a
// null setter are read-only.
void install_xml_node_class(Machine& machine)
{
    auto classes = install_class(machine, "XMLNode", node_call, nullptr);
    machine.builtins().xml_node_prototype = classes.prototype;
    Object* prototype = classes.prototype;
    machine.define_accessor(prototype, "nodeType", node_type, nullptr);
    machine.define_accessor(prototype, "nodeName", node_name, set_node_name);
    machine.define_accessor(prototype, "nodeValue", node_text, set_node_text);
    machine.define_accessor(prototype, "attributes", attributes, nullptr);
    machine.define_accessor(prototype, "childNodes", child_nodes, nullptr);
    machine.define_accessor(prototype, "firstChild", first_child, nullptr);
    machine.define_accessor(prototype, "lastChild", last_child, nullptr);
    machine.define_accessor(prototype, "nextSibling", next_sibling, nullptr);
    machine.define_accessor(prototype, "previousSibling", previous_sibling, nullptr);
    machine.define_accessor(prototype, "parentNode", parent_node, nullptr);
    machine.define_method(prototype, "appendChild", append_child);
    machine.define_method(prototype, "insertBefore", insert_before);
    machine.define_method(prototype, "removeNode", remove_node);
    machine.define_method(prototype, "hasChildNodes", has_child_nodes);
    machine.define_method(prototype, "cloneNode", clone_node);
    machine.define_method(prototype, "toString", node_to_string);
}

}
