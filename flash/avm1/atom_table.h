#pragma once
// AtomTable: interned property names. An atom is a small number naming one exact text; a key is
// the atom a property is found under (the case-folded text before SWF 7, when identifiers
// compared without regard to case). Atoms stay valid for the interpreter's whole life, so string
// values may cache theirs.

#include "flash/avm1/value.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace flash::avm1 {

enum class CaseRule { Sensitive, Insensitive };

// Two names for one property: how it is looked up, and how it was written.
struct Name {
    std::uint32_t key { no_atom };
    std::uint32_t atom { no_atom };
};

class AtomTable {
public:
    explicit AtomTable(CaseRule rule) : m_rule(rule) { }

    CaseRule rule() const { return m_rule; }

    // Errors only when a script made more distinct names than max_atoms.
    std::optional<std::uint32_t> intern(std::string_view);
    std::optional<Name> name(std::string_view);
    std::optional<Name> name(StringData*);
    // For names the interpreter itself defines; they always fit.
    Name builtin(std::string_view);

    String const& text(std::uint32_t atom) const { return m_texts[atom]; }
    // The array index the name spells ("0", "17"), or -1.
    std::int64_t array_index(std::uint32_t atom) const { return m_indices[atom]; }

    std::size_t size() const { return m_texts.size(); }

private:
    std::uint32_t key_of(std::uint32_t atom);

    CaseRule m_rule;
    std::vector<String> m_texts;
    std::vector<std::int64_t> m_indices;
    std::vector<std::uint32_t> m_keys;
    std::unordered_map<std::string_view, std::uint32_t> m_lookup;
};

// More distinct property names than this in one run is a runaway script.
inline constexpr std::size_t max_atoms = 1u << 22;

}
