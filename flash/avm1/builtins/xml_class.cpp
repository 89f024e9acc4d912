// XML: a document node with a parser, and loading from local files.

#include "flash/avm1/builtins/xml_node.h"

#include <cstdlib>

namespace flash::avm1 {

namespace {

// The maximum number of open elements during parsing. Nesting deeper than this fails with
// malformed_element.
constexpr int max_depth = 1024;

// The player's parse status codes.
enum Status {
    ok = 0,
    cdata_not_terminated = -2,
    declaration_not_terminated = -3,
    doctype_not_terminated = -4,
    comment_not_terminated = -5,
    malformed_element = -6,
    attribute_not_terminated = -8,
    start_tag_not_matched = -9,
    end_tag_not_matched = -10,
};

// Only these four ASCII characters count as whitespace. Any other character, form feed included,
// is treated as text.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Replaces the five named entities and decimal or hex numeric references. Anything unrecognised
// keeps its '&' as a literal and scanning resumes at the next character, so "&foo;" is left as
// "&foo;".
std::string decode_entities(std::string_view text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            result.push_back(text[i]);
            continue;
        }
        std::size_t end = text.find(';', i);
        // With no ';' after the '&', or one more than 10 characters away, there is no entity, so
        // "a & b" copies the '&' through.
        if (end == std::string_view::npos || end - i > 10) {
            result.push_back('&');
            continue;
        }
        std::string_view entity = text.substr(i + 1, end - i - 1);
        std::string replacement;
        if (entity == "lt")
            replacement = "<";
        else if (entity == "gt")
            replacement = ">";
        else if (entity == "amp")
            replacement = "&";
        else if (entity == "quot")
            replacement = "\"";
        else if (entity == "apos")
            replacement = "'";
        else if (entity.size() > 1 && entity[0] == '#') {
            // "#x41" and "#X41" are read as hex and "#65" as decimal.
            bool hex = entity[1] == 'x' || entity[1] == 'X';
            std::string digits(entity.substr(hex ? 2 : 1));
            char* stop = nullptr;
            unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            // The entire digit string must parse and the code must lie between 1 and 0x10FFFF.
            // "&#;", "&#0;" and "&#12a;" all stay literal.
            if (!digits.empty() && *stop == '\0' && code > 0 && code < 0x110000)
                replacement = code_unit_to_utf8(static_cast<std::uint32_t>(code));
        }
        if (replacement.empty()) {
            result.push_back('&');
            continue;
        }
        result += replacement;
        // Jumps to the ';', and the loop's ++i then moves past it.
        i = end;
    }
    return result;
}

// Returns nullptr for a null object or for one without XmlNodeData.
XmlNodeData* node_of(Object* object)
{
    return object ? object->data_as<XmlNodeData>() : nullptr;
}

// Links the child under the parent in both directions. Both objects must carry XmlNodeData,
// because node_of is dereferenced without a check.
void append(Object* parent, Object* child)
{
    node_of(parent)->children.push_back(child);
    node_of(child)->parent = parent;
}

// declaration collects every <?...?> block, joined together. doctype keeps only the last <!...>
// block.
struct ParseResult {
    int status { ok };
    std::string declaration;
    std::string doctype;
};

// Parses in a single pass, keeping a stack of open elements with the document at the bottom. Each
// text node and element is appended to the top of the stack. At the first error the parse stops,
// and nodes parsed so far stay attached to the document.
ParseResult parse(Machine& machine, Object* document, std::string_view text, bool ignore_white)
{
    ParseResult result;
    std::vector<Object*> open { document };
    std::size_t i = 0;
    auto starts = [&](std::string_view prefix) { return text.compare(i, prefix.size(), prefix) == 0; };
    // The loop stops at the end of the text or as soon as any step records a failure status.
    while (i < text.size() && result.status == ok) {
        // A text run goes up to the next '<' or to the end of the input.
        if (text[i] != '<') {
            std::size_t end = text.find('<', i);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view raw = text.substr(i, end - i);
            i = end;
            bool blank = true;
            for (char c : raw)
                blank = blank && is_space(c);
            // With ignoreWhite, runs made only of whitespace are dropped. A run with any other
            // character is kept whole, surrounding whitespace included.
            if (ignore_white && blank)
                continue;
            // Type 3 is a text node, and its value is the run with entities decoded.
            append(open.back(), make_xml_node(machine, 3, std::nullopt, decode_entities(raw)));
            continue;
        }
        // Consumes from i through the closer and returns the whole span with its markers. When the
        // closer is missing it records the failure and leaves i as it was, which ends the outer
        // loop.
        auto block = [&](std::string_view opener, std::string_view closer, int failure) -> std::optional<std::string_view> {
            std::size_t end = text.find(closer, i + opener.size());
            if (end == std::string_view::npos) {
                result.status = failure;
                return std::nullopt;
            }
            std::string_view whole = text.substr(i, end + closer.size() - i);
            i = end + closer.size();
            return whole;
        };
        // Comments are consumed and discarded.
        if (starts("<!--")) {
            block("<!--", "-->", comment_not_terminated);
        } else if (starts("<![CDATA[")) {
            // CDATA content is kept raw, with no entity decoding. The substring starts after the
            // 9-character opener and drops 12 characters of markers, so "<![CDATA[a<b]]>" (15
            // characters) gives "a<b".
            if (auto whole = block("<![CDATA[", "]]>", cdata_not_terminated))
                append(open.back(), make_xml_node(machine, 3, std::nullopt, std::string(whole->substr(9, whole->size() - 12))));
        } else if (starts("<?")) {
            if (auto whole = block("<?", "?>", declaration_not_terminated))
                result.declaration += *whole;
        } else if (starts("<!")) {
            if (auto whole = block("<!", ">", doctype_not_terminated))
                result.doctype = *whole;
        } else if (starts("</")) {
            std::size_t end = text.find('>', i);
            if (end == std::string_view::npos) {
                result.status = malformed_element;
                break;
            }
            // The end tag's name is everything between "</" and '>', with trailing whitespace
            // trimmed.
            std::string_view name = text.substr(i + 2, end - i - 2);
            while (!name.empty() && is_space(name.back()))
                name.remove_suffix(1);
            i = end + 1;
            // If only the document is open, this end tag has no start tag.
            if (open.size() == 1) {
                result.status = end_tag_not_matched;
            } else if (node_of(open.back())->name != std::string(name)) {
                result.status = start_tag_not_matched;
            } else {
                open.pop_back();
            }
        } else {
            // In a start tag the name runs up to whitespace, '/' or '>'.
            std::size_t k = i + 1;
            while (k < text.size() && !is_space(text[k]) && text[k] != '/' && text[k] != '>')
                ++k;
            std::string name(text.substr(i + 1, k - i - 1));
            if (name.empty()) {
                result.status = malformed_element;
                break;
            }
            // The element is attached only after its whole tag has been read, so a tag that fails
            // adds nothing to the tree.
            Object* element = make_xml_node(machine, 1, name, std::nullopt);
            bool closed = false;
            bool finished = false;
            while (k < text.size() && !finished && result.status == ok) {
                if (is_space(text[k])) {
                    ++k;
                } else if (text[k] == '>') {
                    ++k;
                    finished = true;
                } else if (text[k] == '/' && k + 1 < text.size() && text[k + 1] == '>') {
                    k += 2;
                    finished = closed = true;
                } else {
                    // An attribute's name is the text up to the next '=', with trailing whitespace
                    // trimmed. Its value must start with ' or " and runs to the next matching
                    // quote.
                    std::size_t equals = text.find('=', k);
                    if (equals == std::string_view::npos) {
                        result.status = malformed_element;
                        break;
                    }
                    std::string_view attribute = text.substr(k, equals - k);
                    while (!attribute.empty() && is_space(attribute.back()))
                        attribute.remove_suffix(1);
                    std::size_t quote = equals + 1;
                    while (quote < text.size() && is_space(text[quote]))
                        ++quote;
                    if (quote >= text.size() || (text[quote] != '"' && text[quote] != '\'')) {
                        result.status = malformed_element;
                        break;
                    }
                    std::size_t close = text.find(text[quote], quote + 1);
                    if (close == std::string_view::npos) {
                        result.status = attribute_not_terminated;
                        break;
                    }
                    std::string value = decode_entities(text.substr(quote + 1, close - quote - 1));
                    // If the atom table gives no name for the attribute, the tag counts as
                    // malformed.
                    auto key = machine.atoms().name(attribute);
                    if (!key) {
                        result.status = malformed_element;
                        break;
                    }
                    // A failed store into the attributes object is reported as malformed_element,
                    // not as a script error.
                    if (machine.set_member(Value(node_of(element)->attributes), *key, Value(value)).is_error()) {
                        result.status = malformed_element;
                        break;
                    }
                    k = close + 1;
                }
            }
            if (result.status != ok)
                break;
            // The input ended inside the tag.
            if (!finished) {
                result.status = malformed_element;
                break;
            }
            i = k;
            append(open.back(), element);
            // Self-closing tags stay childless. Any other tag becomes the innermost open element,
            // unless the stack already holds more than max_depth entries.
            if (!closed) {
                if (open.size() > max_depth) {
                    result.status = malformed_element;
                    break;
                }
                open.push_back(element);
            }
        }
    }
    // Elements still open at the end of the input are unmatched start tags.
    if (result.status == ok && open.size() > 1)
        result.status = start_tag_not_matched;
    return result;
}

// parseXML empties the document and then parses the first argument, or an empty string when it is
// absent, using this object's ignoreWhite. Afterwards it sets status, xmlDecl and docTypeDecl, and
// empty declarations become undefined. A this without node data is left alone.
Result<Value> parse_xml(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* document = self.as_object();
    auto* data = node_of(document);
    if (!data)
        return Value();
    // Clearing each old child's parent means it no longer reports this document as its parent.
    for (Object* child : data->children) {
        if (auto* node = node_of(child))
            node->parent = nullptr;
    }
    data->children.clear();
    std::string text = TRY(string_argument(machine, arguments, 0, ""));
    bool ignore_white = machine.to_boolean(TRY(machine.get_member(self, "ignoreWhite")));
    ParseResult parsed = parse(machine, document, text, ignore_white);
    // A parse failure shows only in status, and the partial tree remains in place.
    TRY(machine.set_member(self, "status", parsed.status));
    TRY(machine.set_member(self, "xmlDecl", parsed.declaration.empty() ? Value() : Value(parsed.declaration)));
    TRY(machine.set_member(self, "docTypeDecl", parsed.doctype.empty() ? Value() : Value(parsed.doctype)));
    return Value();
}

// Gives this the data of a nameless element, which serialize_xml treats as a document, and sets
// status to 0. A non-nullish first argument is parsed straight away.
Result<Value> xml_call(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* object = self.as_object();
    if (!object)
        return Value();
    auto data = std::make_unique<XmlNodeData>();
    data->attributes = machine.new_object();
    object->set_data(std::move(data));
    TRY(machine.set_member(self, "status", 0));
    if (!arguments.empty() && !arguments[0].is_nullish())
        TRY(parse_xml(machine, self, arguments));
    return Value();
}

// Ignores this and returns a detached element named by the argument. createTextNode does the same
// for a text node.
Result<Value> create_element(Machine& machine, Value const&, std::span<Value const> arguments)
{
    return Value(make_xml_node(machine, 1, TRY(string_argument(machine, arguments, 0, "")), std::nullopt));
}

Result<Value> create_text_node(Machine& machine, Value const&, std::span<Value const> arguments)
{
    return Value(make_xml_node(machine, 3, std::nullopt, TRY(string_argument(machine, arguments, 0, ""))));
}

// Reads the text through the host right away, then defers a call to onData with that text, or with
// undefined on failure. Handlers therefore run after load has returned true. A non-object this or
// a missing URL returns false.
Result<Value> load(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    if (!self.is_object() || arguments.empty())
        return Value(false);
    std::string url = TRY(machine.to_std_string(arguments[0]));
    TRY(machine.set_member(self, "loaded", false));
    auto text = machine.host().load_text(machine.current_clip(), url);
    // onData is looked up here, so replacing it after load does not change the pending call.
    Value on_data = TRY(machine.get_member(self, "onData"));
    machine.defer(PendingCall { on_data, self, { text ? Value(*text) : Value() } });
    return Value(true);
}

// When the text is undefined, the load failed and onLoad(false) is called. Otherwise the text is
// parsed, loaded is set, and onLoad(true) is called even when the parse fails; status shows the
// outcome.
Result<Value> on_data(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Value text = argument(arguments, 0);
    if (text.is_undefined()) {
        Value failure[] = { Value(false) };
        TRY(machine.call_method(self, "onLoad", failure));
        return Value();
    }
    Value source[] = { text };
    TRY(parse_xml(machine, self, source));
    TRY(machine.set_member(self, "loaded", true));
    Value success[] = { Value(true) };
    TRY(machine.call_method(self, "onLoad", success));
    return Value();
}

// Writes xmlDecl and docTypeDecl when they are set, followed by the markup of the children only.
Result<Value> xml_to_string(Machine& machine, Value const& self, std::span<Value const>)
{
    Object* object = self.as_object();
    if (!node_of(object))
        return Value("");
    std::string text;
    for (auto name : { "xmlDecl", "docTypeDecl" }) {
        Value part = TRY(machine.get_member(self, name));
        if (!part.is_nullish())
            text += TRY(machine.to_std_string(part));
    }
    text += TRY(serialize_xml(machine, object, true));
    return Value(text);
}

Result<Value> cannot_send(Machine&, Value const&, std::span<Value const>)
{
    // Lesson movies send nothing to the network.
    return Value(false);
}

}

// The XML prototype inherits from XMLNode's, so documents get every node accessor and method. The
// XMLNode prototype must therefore be installed first.
void install_xml_class(Machine& machine)
{
    Object* prototype = machine.new_object(machine.builtins().xml_node_prototype);
    machine.builtins().xml_prototype = prototype;
    install_class(machine, "XML", xml_call, nullptr, prototype);
    // The prototype provides a default of false, and assigning the property on an instance
    // overrides it.
    machine.define(prototype, "ignoreWhite", false, property_flags::dont_enum);
    machine.define(prototype, "contentType", Value("application/x-www-form-urlencoded"), property_flags::hidden);
    machine.define_method(prototype, "parseXML", parse_xml);
    machine.define_method(prototype, "createElement", create_element);
    machine.define_method(prototype, "createTextNode", create_text_node);
    machine.define_method(prototype, "load", load);
    machine.define_method(prototype, "onData", on_data);
    machine.define_method(prototype, "toString", xml_to_string);
    machine.define_method(prototype, "send", cannot_send);
    machine.define_method(prototype, "sendAndLoad", cannot_send);
}

}
