#pragma once
// Value: one ActionScript 1/2 value. Strings are UTF-8; objects live in the interpreter's heap
// and are referred to by plain pointers (the heap owns them).

#include <cstdint>
#include <string>
#include <string_view>

namespace flash::avm1 {

class Object;

enum class ValueType : std::uint8_t { Undefined, Null, Boolean, Number, String, Object };

class Value {
public:
    Value() = default;
    static Value null() { Value v; v.m_type = ValueType::Null; return v; }
    Value(bool b) : m_type(ValueType::Boolean), m_bool(b) { }
    Value(double n) : m_type(ValueType::Number), m_number(n) { }
    Value(int n) : m_type(ValueType::Number), m_number(n) { }
    Value(std::string s) : m_type(ValueType::String), m_string(std::move(s)) { }
    Value(std::string_view s) : m_type(ValueType::String), m_string(s) { }
    Value(char const* s) : m_type(ValueType::String), m_string(s) { }
    Value(Object* o) : m_type(o ? ValueType::Object : ValueType::Null), m_object(o) { }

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
    std::string const& as_string() const { return m_string; }
    Object* as_object() const { return m_type == ValueType::Object ? m_object : nullptr; }

private:
    ValueType m_type { ValueType::Undefined };
    bool m_bool { false };
    double m_number { 0 };
    Object* m_object { nullptr };
    std::string m_string;
};

// The player's number-to-string form: 15 significant digits, exponent form outside
// 1e-5..1e15 ("1e+21", "1.5e-7"), "NaN", "Infinity", "-Infinity", and -0 as "0".
std::string number_to_string(double);

// Number(string) from SWF 5 on: optional white space, sign, decimal or "0x" hexadecimal;
// anything else (including the empty string) is NaN.
double string_to_number(std::string_view);

// The SWF 4 rule: the longest numeric prefix, 0 when there is none.
double string_to_number_swf4(std::string_view);

// ECMAScript ToInt32 / ToUint32.
std::int32_t to_int32(double);
std::uint32_t to_uint32(double);

// Case folding for identifiers before SWF 7 (ASCII letters only, as the player did).
std::string ascii_lowercase(std::string_view);

// UTF-16 views of UTF-8 text, for string methods that index by character.
std::u16string utf8_to_utf16(std::string_view);
std::string utf16_to_utf8(std::u16string_view);

}
