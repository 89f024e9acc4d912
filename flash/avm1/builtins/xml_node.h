#pragma once
// The state of XMLNode objects, shared by XMLNode and XML.

#include "flash/avm1/builtins/builtins.h"

#include <optional>
#include <string>
#include <vector>

namespace flash::avm1 {

// nodeType 1 is an element (an XML document is an element without a name), 3 a text node.
class XmlNodeData final : public ObjectData {
public:
    int type { 1 };
    std::optional<std::string> name;
    std::optional<std::string> value;
    Object* parent { nullptr };
    std::vector<Object*> children;
    Object* attributes { nullptr };
    void visit_references(Tracer&) override;
};

Object* make_xml_node(Machine&, int type, std::optional<std::string> name, std::optional<std::string> value);
std::string xml_escape(std::string_view);
// The markup of a node, or of its children only (a document's body).
Result<std::string> serialize_xml(Machine&, Object* node, bool children_only);

}
