/*
 * Interns property-name texts into dense atom numbers and maps each atom to the key it is looked
 * up under. intern grows three parallel vectors (text, array index, cached key) in step, and
 * m_lookup finds an existing atom from its text. key_of computes a key on first use and caches it.
 * Under the case-insensitive rule it interns a lowercased copy. The name overloads pair key and
 * atom, and the StringData overload stores that pair on the string so later lookups skip hashing.
 */
#include "flash/avm1/atom_table.h"

namespace flash::avm1 {

namespace {

// Accepts only canonical decimal: "0" and "17" parse, while "", "007", "1a" and anything above
// 0xFFFFFFFE, such as "4294967295", give -1.
std::int64_t parse_index(std::string_view text)
{
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0'))
        return -1;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value <= 0xFFFFFFFE ? value : -1;
}

bool has_upper(std::string_view text)
{
    for (char c : text) {
        if (c >= 'A' && c <= 'Z')
            return true;
    }
    return false;
}

}

std::optional<std::uint32_t> AtomTable::intern(std::string_view text)
{
    auto it = m_lookup.find(text);
    if (it != m_lookup.end())
        return it->second;
    if (m_texts.size() >= max_atoms)
        return std::nullopt;
    auto atom = static_cast<std::uint32_t>(m_texts.size());
    m_texts.emplace_back(text);
    m_indices.push_back(parse_index(text));
    m_keys.push_back(no_atom);
    // The map key views the table's own stored copy rather than the caller's text.
    m_lookup.emplace(m_texts.back().view(), atom);
    return atom;
}

std::uint32_t AtomTable::key_of(std::uint32_t atom)
{
    // The key is computed only on first request and reused afterwards.
    if (m_keys[atom] != no_atom)
        return m_keys[atom];
    std::uint32_t key = atom;
    // "Foo" keys to the atom of "foo", which is interned on demand. If the table is full, the name
    // falls back to being its own key. Text without uppercase always keys to itself.
    if (m_rule == CaseRule::Insensitive && has_upper(m_texts[atom].view())) {
        auto folded = intern(ascii_lowercase(m_texts[atom].view()));
        key = folded ? *folded : atom;
    }
    m_keys[atom] = key;
    return key;
}

std::optional<Name> AtomTable::name(std::string_view text)
{
    auto atom = intern(text);
    if (!atom)
        return std::nullopt;
    return Name { key_of(*atom), *atom };
}

std::optional<Name> AtomTable::name(StringData* data)
{
    if (data->cached_atom != no_atom)
        return Name { data->cached_key, data->cached_atom };
    auto result = name(data->text());
    if (result) {
        data->cached_atom = result->atom;
        data->cached_key = result->key;
    }
    return result;
}

Name AtomTable::builtin(std::string_view text)
{
    auto atom = intern(text);
    // Built-in names are interned before any script runs, far below the limit.
    return Name { key_of(*atom), *atom };
}

}
