#pragma once
// Result<T>: the engine's error-or-value type. Engine code throws no exceptions; every
// fallible step returns a Result, and TRY() hands an error up to the caller.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace flash {

enum class ErrorKind {
    Io,            // the file could not be read
    Truncated,     // the data ended before a record did
    Invalid,       // a value that the format does not allow
    Unsupported,   // valid, but outside what the engine plays (AVM2, an unknown codec)
    Limit,         // a named limit was exceeded (size, depth, count, time)
    Script,        // an ActionScript error that stopped an action list
};

struct Error {
    ErrorKind kind { ErrorKind::Invalid };
    std::string message;
    int tag_code { -1 };        // the SWF tag being read, or -1
    std::int64_t offset { -1 }; // byte offset in the (decompressed) file, or -1

    // "message (tag 12 at byte 345)" — short enough for the player's "cannot play" line.
    std::string to_string() const;
};

Error make_error(ErrorKind, std::string message);

template<typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) { }
    Result(Error error) : m_data(std::in_place_index<1>, std::move(error)) { }

    bool is_error() const { return m_data.index() == 1; }
    explicit operator bool() const { return !is_error(); }

    T& value() & { return std::get<0>(m_data); }
    T const& value() const& { return std::get<0>(m_data); }
    T&& value() && { return std::get<0>(std::move(m_data)); }
    T release_value() { return std::get<0>(std::move(m_data)); }

    Error const& error() const { return std::get<1>(m_data); }
    Error release_error() { return std::get<1>(std::move(m_data)); }

private:
    std::variant<T, Error> m_data;
};

template<>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) { }

    bool is_error() const { return m_failed; }
    explicit operator bool() const { return !m_failed; }
    void release_value() { }
    Error const& error() const { return m_error; }
    Error release_error() { return std::move(m_error); }

private:
    Error m_error;
    bool m_failed { false };
};

}

// TRY(expr): evaluates a Result; on error returns the error from the enclosing function,
// otherwise yields the value.
#define TRY(expression)                                  \
    ({                                                   \
        auto _try_result = (expression);                 \
        if (_try_result.is_error())                      \
            return _try_result.release_error();          \
        _try_result.release_value();                     \
    })
