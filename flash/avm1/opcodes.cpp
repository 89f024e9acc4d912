/*
 * Builds the ActionInfo table from the action list and answers lookups by file byte, by name and
 * by ActionCode. A 256-entry array, computed at compile time, maps each byte to its row, so a byte
 * lookup is one array read. A name lookup scans the rows, comparing ASCII letters without regard
 * to case.
 */
#include "flash/avm1/opcodes.h"

#include <array>

namespace flash::avm1 {

namespace {

constexpr ActionInfo all_actions[] = {
#define FLASH_AVM1_INFO(name, handler, code, payload, version) { ActionCode::name, #name, payload, version },
    FLASH_AVM1_ACTIONS(FLASH_AVM1_INFO)
#undef FLASH_AVM1_INFO
};

// A byte-indexed view of the table, built at compile time.
constexpr std::array<int, 256> build_index()
{
    // std::array value-initialises to zero, and 0 is End's row, so absent bytes must be marked -1
    // explicitly.
    std::array<int, 256> index {};
    for (auto& entry : index)
        entry = -1;
    for (std::size_t i = 0; i < std::size(all_actions); ++i)
        index[static_cast<std::uint8_t>(all_actions[i].code)] = static_cast<int>(i);
    return index;
}

constexpr auto action_index = build_index();

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII A–Z are folded; other bytes must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}

std::optional<ActionInfo> action_info(std::uint8_t code)
{
    int index = action_index[code];
    if (index < 0)
        return std::nullopt;
    return all_actions[index];
}

std::optional<ActionInfo> action_info(std::string_view name)
{
    for (auto const& info : all_actions) {
        if (equal_ignoring_case(info.name, name))
            return info;
    }
    return std::nullopt;
}

// There is no check here, since every enumerator comes from the same list and so has a row.
ActionInfo action_info(ActionCode code)
{
    return all_actions[action_index[static_cast<std::uint8_t>(code)]];
}

}
