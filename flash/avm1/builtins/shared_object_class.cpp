// SharedObject: local, per-user data of a movie, kept by the host in a bounded record.
//
// The record is our own length-prefixed text: u (undefined), n (null), t/f, d<number>;,
// s<bytes>:<text>, a<count>:<values>, o<count>:<name value pairs>.

#include "flash/avm1/builtins/builtins.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace flash::avm1 {

namespace {

// The player's default allowance per movie.
constexpr std::size_t max_record_size = 100 * 1024;
// Nesting limit for arrays and objects, shared by Writer and Reader.
constexpr int max_record_depth = 64;

// Native data attached to each SharedObject: the name and local path given to getLocal, which are
// passed to the host as storage keys.
class SharedObjectData final : public ObjectData {
public:
    std::string name;
    std::string local_path;
};

// Serializes a value tree into the record format. m_seen records every object already written, so
// an object reached a second time, through a cycle or a shared reference, is written as u after
// its first appearance.
class Writer {
public:
    explicit Writer(Machine& machine) : m_machine(machine) { }

    Result<void> write(Value const& value, int depth)
    {
        // Once the text exceeds max_record_size, further values are dropped. The result is already
        // oversized and flush rejects it, so this only bounds the work done.
        if (m_text.size() > max_record_size)
            return {};
        switch (value.type()) {
        case ValueType::Undefined:
            m_text += 'u';
            return {};
        case ValueType::Null:
            m_text += 'n';
            return {};
        case ValueType::Boolean:
            m_text += value.as_bool() ? 't' : 'f';
            return {};
        case ValueType::Number: {
            char buffer[40];
            // %.17g prints enough digits for the double to read back exactly. For example, 0.5
            // becomes "d0.5;".
            std::snprintf(buffer, sizeof buffer, "d%.17g;", value.as_number());
            m_text += buffer;
            return {};
        }
        case ValueType::String:
            write_string(value.as_string());
            return {};
        case ValueType::Object:
            break;
        }
        Object* object = value.as_object();
        // Functions, clips, loops and too-deep data are not kept.
        if (object->is_function() || object->display_object() || depth >= max_record_depth || !m_seen.insert(object).second) {
            m_text += 'u';
            return {};
        }
        if (auto* array = object->array()) {
            m_text += 'a' + std::to_string(array->elements.size()) + ':';
            // A copy of the elements is iterated, so changes to the array during nested writes
            // cannot invalidate the loop.
            for (auto const& element : std::vector<Value>(array->elements))
                TRY(write(element, depth + 1));
            return {};
        }
        // Objects are written as a count followed by name/value pairs in enumerate order. Values
        // are fetched with get_member, so accessors run during serialization.
        auto names = TRY(m_machine.enumerate(object));
        m_text += 'o' + std::to_string(names.size()) + ':';
        for (auto const& name : names) {
            write_string(TRY(m_machine.to_std_string(name)));
            TRY(write(TRY(m_machine.get_member(value, TRY(m_machine.name_of(name)))), depth + 1));
        }
        return {};
    }

    std::string const& text() const { return m_text; }

private:
    // The prefix is the byte length, so the text itself may contain ':' or ';'. For example,
    // "ab:c" becomes "s4:ab:c".
    void write_string(std::string const& text)
    {
        m_text += 's' + std::to_string(text.size()) + ':' + text;
    }

    Machine& m_machine;
    std::string m_text;
    std::unordered_set<Object*> m_seen;
};

// Parses a record produced by Writer. m_offset only moves forward through the text, and any
// malformed piece turns the whole result into an empty optional.
class Reader {
public:
    Reader(Machine& machine, std::string_view text) : m_machine(machine), m_text(text) { }

    // Nothing when the record is damaged.
    Result<std::optional<Value>> read(int depth)
    {
        // Running out of text, or nesting deeper than the limit, counts as a damaged record.
        if (m_offset >= m_text.size() || depth > max_record_depth)
            return std::optional<Value>();
        char tag = m_text[m_offset++];
        switch (tag) {
        case 'u':
            return std::optional<Value>(Value());
        case 'n':
            return std::optional<Value>(Value::null());
        case 't':
            return std::optional<Value>(Value(true));
        case 'f':
            return std::optional<Value>(Value(false));
        case 'd': {
            std::size_t end = m_text.find(';', m_offset);
            if (end == std::string_view::npos)
                return std::optional<Value>();
            std::string number(m_text.substr(m_offset, end - m_offset));
            m_offset = end + 1;
            // strtod ignores trailing characters, and an empty number field reads as 0.
            return std::optional<Value>(Value(std::strtod(number.c_str(), nullptr)));
        }
        case 's': {
            auto text = read_string_body();
            if (!text)
                return std::optional<Value>();
            return std::optional<Value>(Value(*text));
        }
        case 'a': {
            auto count = read_count();
            if (!count)
                return std::optional<Value>();
            std::vector<Value> elements;
            // One damaged element discards the whole array, and with it the whole record.
            for (std::size_t i = 0; i < *count; ++i) {
                auto element = TRY(read(depth + 1));
                if (!element)
                    return std::optional<Value>();
                elements.push_back(std::move(*element));
            }
            return std::optional<Value>(Value(m_machine.new_array(std::move(elements))));
        }
        case 'o': {
            auto count = read_count();
            if (!count)
                return std::optional<Value>();
            Object* object = m_machine.new_object();
            // Written newest first; defining them backwards keeps the original order.
            std::vector<std::pair<std::string, Value>> members;
            for (std::size_t i = 0; i < *count; ++i) {
                // Every member name must be an s-string; any other tag marks the record as
                // damaged.
                if (m_offset >= m_text.size() || m_text[m_offset++] != 's')
                    return std::optional<Value>();
                auto name = read_string_body();
                auto value = TRY(read(depth + 1));
                if (!name || !value)
                    return std::optional<Value>();
                members.emplace_back(*name, std::move(*value));
            }
            for (auto it = members.rbegin(); it != members.rend(); ++it)
                TRY(m_machine.set_member(Value(object), TRY(m_machine.name_of(Value(it->first))), it->second));
            return std::optional<Value>(Value(object));
        }
        default:
            return std::optional<Value>();
        }
    }

private:
    // Parses the decimal digits before the next ':', for example "12:" gives 12. It rejects
    // missing or non-digit text, overflow, and counts larger than the whole record, which keeps
    // the count loops bounded by the input size.
    std::optional<std::size_t> read_count()
    {
        std::size_t end = m_text.find(':', m_offset);
        if (end == std::string_view::npos)
            return std::nullopt;
        std::size_t count = 0;
        auto parsed = std::from_chars(m_text.data() + m_offset, m_text.data() + end, count);
        if (parsed.ec != std::errc() || parsed.ptr != m_text.data() + end || count > m_text.size())
            return std::nullopt;
        m_offset = end + 1;
        return count;
    }

    std::optional<std::string> read_string_body()
    {
        auto length = read_count();
        // The string's bytes must fit in what is left of the text.
        if (!length || m_offset + *length > m_text.size())
            return std::nullopt;
        std::string text(m_text.substr(m_offset, *length));
        m_offset += *length;
        return text;
    }

    Machine& m_machine;
    std::string_view m_text;
    std::size_t m_offset { 0 };
};

// Serializes self.data. getSize measures this text, and flush checks its size.
Result<std::string> record_of(Machine& machine, Value const& self)
{
    Writer writer(machine);
    TRY(writer.write(TRY(machine.get_member(self, "data")), 0));
    return writer.text();
}

// Returns false for a non-SharedObject or a record over max_record_size. Otherwise it returns the
// host's write result.
Result<Value> flush(Machine& machine, Value const& self, std::span<Value const>)
{
    auto* data = data_of<SharedObjectData>(self);
    if (!data)
        return Value(false);
    std::string record = TRY(record_of(machine, self));
    if (record.size() > max_record_size)
        return Value(false);
    return Value(machine.host().write_shared_object(data->name, data->local_path, record));
}

// Reports the byte length of a freshly built record, not of what is stored. A non-SharedObject
// reports 0.
Result<Value> get_size(Machine& machine, Value const& self, std::span<Value const>)
{
    if (!data_of<SharedObjectData>(self))
        return Value(0);
    return Value(static_cast<double>(TRY(record_of(machine, self)).size()));
}

// Replaces data with a new empty object and stores the empty-object record "o0:" immediately. The
// host's result is ignored.
Result<Value> clear(Machine& machine, Value const& self, std::span<Value const>)
{
    auto* data = data_of<SharedObjectData>(self);
    if (!data)
        return Value();
    TRY(machine.set_member(self, "data", machine.new_object()));
    machine.host().write_shared_object(data->name, data->local_path, "o0:");
    return Value();
}

Result<Value> get_local(Machine& machine, Value const&, std::span<Value const> arguments)
{
    std::string name = TRY(string_argument(machine, arguments, 0, ""));
    std::string local_path = TRY(string_argument(machine, arguments, 1, ""));
    // A name that is empty or contains any of the listed characters gives null.
    if (name.empty() || name.find_first_of("~%&\\;:\"',<>?# ") != std::string::npos)
        return Value::null();
    Object* cache = machine.builtins().shared_objects;
    // Instances are cached by local path and name joined with a newline, so repeated getLocal
    // calls with the same pair return the same object.
    Name key = TRY(machine.name_of(Value(local_path + "\n" + name)));
    if (Property* existing = cache->properties().find(key.key))
        return existing->value;
    Object* object = machine.new_object(machine.builtins().shared_object_prototype);
    auto data = std::make_unique<SharedObjectData>();
    data->name = name;
    data->local_path = local_path;
    object->set_data(std::move(data));
    Value stored;
    // A stored record is used only when the host has one within the size limit and it parses to an
    // object. Otherwise data starts as a new empty object, and a damaged record is silently
    // ignored.
    if (auto record = machine.host().read_shared_object(name, local_path); record && record->size() <= max_record_size) {
        Reader reader(machine, *record);
        if (auto value = TRY(reader.read(0)); value && value->is_object())
            stored = *value;
    }
    // data is marked dont_delete, so script cannot remove it.
    machine.define(object, "data", stored.is_object() ? stored : Value(machine.new_object()), property_flags::dont_delete);
    machine.define(cache, key, object);
    return Value(object);
}

}

// Flushes every cached shared object, iterating a copy of the cache entries and stopping at the
// first error. Host write failures only produce a false result and do not stop the loop.
Result<void> flush_shared_objects(Machine& machine)
{
    Object* cache = machine.builtins().shared_objects;
    if (!cache)
        return {};
    for (auto const& property : std::vector<Property>(cache->properties().entries()))
        TRY(flush(machine, property.value, {}));
    return {};
}

void install_shared_object_class(Machine& machine)
{
    auto classes = install_class(machine, "SharedObject", nullptr, nullptr);
    machine.builtins().shared_object_prototype = classes.prototype;
    // The cache object is created with a null prototype, so only the cached instances sit in its
    // table.
    machine.builtins().shared_objects = machine.new_object(nullptr);
    machine.define_method(classes.constructor, "getLocal", get_local);
    machine.define_method(classes.prototype, "flush", flush);
    machine.define_method(classes.prototype, "getSize", get_size);
    machine.define_method(classes.prototype, "clear", clear);
}

}
