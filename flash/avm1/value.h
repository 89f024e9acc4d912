#pragma once
// Value: one ActionScript 1/2 value, 16 bytes. Strings are immutable UTF-8 texts shared by
// reference count (they form no cycles); objects live in the interpreter's heap and are
// referred to by plain pointers that the garbage collector traces.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace flash::avm1 {

class Object;

inline constexpr std::uint32_t no_atom = 0xFFFFFFFF;

// Bytes held by live string values on this thread, for the script memory budget.
std::size_t live_string_bytes();

// The shared text of a string value. The interpreter that made it caches its interned
// property-name ids here, so a constant used as a member name is hashed once.
class StringData {
public:
    static StringData* create(std::string text) { return new StringData(std::move(text)); }

    void ref() { ++m_refs; }
    void unref()
    {
        if (--m_refs == 0)
            delete this;
    }

    std::string const& text() const { return m_text; }
    bool is_ascii() const;

    std::uint32_t cached_atom { no_atom };
    std::uint32_t cached_key { no_atom };

private:
    explicit StringData(std::string text);
    ~StringData();

    std::string m_text;
    std::uint32_t m_refs { 1 };
    mutable std::int8_t m_ascii { -1 };
};

// An owning handle to a StringData.
class String {
public:
    String() : m_data(StringData::create({})) { }
    explicit String(std::string text) : m_data(StringData::create(std::move(text))) { }
    explicit String(std::string_view text) : m_data(StringData::create(std::string(text))) { }
    explicit String(char const* text) : m_data(StringData::create(text)) { }
    static String adopt(StringData* data) { return String(data, 0); }
    static String share(StringData* data)
    {
        data->ref();
        return String(data, 0);
    }
    String(String const& other) : m_data(other.m_data) { m_data->ref(); }
    String(String&& other) noexcept : m_data(std::exchange(other.m_data, nullptr)) { }
    String& operator=(String other) noexcept
    {
        std::swap(m_data, other.m_data);
        return *this;
    }
    ~String()
    {
        if (m_data)
            m_data->unref();
    }

    std::string const& text() const { return m_data->text(); }
    std::string_view view() const { return m_data->text(); }
    StringData* data() const { return m_data; }
    bool empty() const { return m_data->text().empty(); }

private:
    String(StringData* data, int) : m_data(data) { }
    StringData* m_data;
};

enum class ValueType : std::uint8_t { Undefined, Null, Boolean, Number, String, Object };

class Value {
public:
    Value() : m_number(0) { }
    static Value null()
    {
        Value v;
        v.m_type = ValueType::Null;
        return v;
    }
    Value(bool b) : m_type(ValueType::Boolean), m_bool(b) { }
    Value(double n) : m_type(ValueType::Number), m_number(n) { }
    Value(int n) : m_type(ValueType::Number), m_number(n) { }
    Value(std::string_view s) : m_type(ValueType::String), m_string(StringData::create(std::string(s))) { }
    Value(std::string s) : m_type(ValueType::String), m_string(StringData::create(std::move(s))) { }
    Value(char const* s) : m_type(ValueType::String), m_string(StringData::create(s)) { }
    Value(String const& s) : m_type(ValueType::String), m_string(s.data()) { m_string->ref(); }
    Value(String&& s) : m_type(ValueType::String), m_string(s.data()) { m_string->ref(); }
    // A null pointer is the null value.
    Value(Object* o) : m_type(o ? ValueType::Object : ValueType::Null), m_object(o) { }

    Value(Value const& other) : m_type(other.m_type), m_number(other.m_number)
    {
        if (m_type == ValueType::String)
            m_string->ref();
    }
    Value(Value&& other) noexcept : m_type(other.m_type), m_number(other.m_number)
    {
        other.m_type = ValueType::Undefined;
    }
    Value& operator=(Value const& other)
    {
        if (other.m_type == ValueType::String)
            other.m_string->ref();
        release();
        m_type = other.m_type;
        m_number = other.m_number;
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if (this != &other) {
            release();
            m_type = other.m_type;
            m_number = other.m_number;
            other.m_type = ValueType::Undefined;
        }
        return *this;
    }
    ~Value() { release(); }

    ValueType type() const { return m_type; }
    bool is_undefined() const { return m_type == ValueType::Undefined; }
    bool is_null() const { return m_type == ValueType::Null; }
    bool is_nullish() const { return m_type == ValueType::Undefined || m_type == ValueType::Null; }
    bool is_boolean() const { return m_type == ValueType::Boolean; }
    bool is_number() const { return m_type == ValueType::Number; }
    bool is_string() const { return m_type == ValueType::String; }
    bool is_object() const { return m_type == ValueType::Object; }

    bool as_bool() const { return m_bool; }
    double as_number() const { return m_number; }
    std::string const& as_string() const { return m_string->text(); }
    StringData* string_data() const { return m_string; }
    String as_string_handle() const { return String::share(m_string); }
    Object* as_object() const { return m_type == ValueType::Object ? m_object : nullptr; }

private:
    void release()
    {
        if (m_type == ValueType::String)
            m_string->unref();
    }

    ValueType m_type { ValueType::Undefined };
    union {
        bool m_bool;
        double m_number;
        Object* m_object;
        StringData* m_string;
    };
};

// The player's number-to-string form: 15 significant digits, exponent form below 1e-5 and
// from 1e15 ("1e+15", "7.62939453125e-6"), "NaN", "Infinity", "-Infinity", and -0 as "0".
std::string number_to_string(double);

// Number.prototype.toString(radix) for radix 2..36 (integral part and sign only, as the player).
std::string number_to_string_radix(double, int radix);

// Number(string) from SWF 5 on: leading white space, an optional sign, then decimal digits with an
// optional point and exponent, "0x" hexadecimal, or (SWF 6 on) "0"-prefixed octal; anything else,
// trailing text or the empty string included, is NaN.
double string_to_number(std::string_view, int swf_version);

// The SWF 4 rule: the longest numeric prefix, 0 when there is none.
double string_to_number_swf4(std::string_view);

// ECMAScript ToInt32 / ToUint32.
std::int32_t to_int32(double);
std::uint32_t to_uint32(double);

// Case folding for identifiers before SWF 7 (ASCII letters only, as the player did).
std::string ascii_lowercase(std::string_view);
std::string ascii_uppercase(std::string_view);

// UTF-16 views of UTF-8 text, for string methods that index by character.
std::u16string utf8_to_utf16(std::string_view);
std::string utf16_to_utf8(std::u16string_view);
std::string code_unit_to_utf8(std::uint32_t code);

}
