#pragma once
// WarningLog: the problems met while building definitions and playing (a bitmap that does not
// decode, a placement refused by a limit). Kept for the player and tests to show; a warning that
// comes again is kept once, and the log is bounded, so a hostile movie cannot grow it without end.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace flash::display {

class WarningLog {
public:
    static constexpr std::size_t max_messages = 256;

    void add(std::string message);
    std::span<std::string const> messages() const { return m_messages; }
    // New warnings that came after the log was full.
    std::size_t dropped() const { return m_dropped; }
    bool contains(std::string_view fragment) const;

private:
    std::vector<std::string> m_messages;
    std::size_t m_dropped { 0 };
};

}
