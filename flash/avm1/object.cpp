#include "flash/avm1/object.h"

namespace flash::avm1 {

namespace {
// Below this many properties a linear search beats hashing.
constexpr std::size_t index_threshold = 12;
}

PropertySlot* Object::find_own(std::string_view key)
{
    if (m_slots.size() < index_threshold) {
        for (auto& slot : m_slots) {
            if (slot.key == key)
                return &slot;
        }
        return nullptr;
    }
    auto it = m_index.find(std::string(key));
    return it == m_index.end() ? nullptr : &m_slots[it->second];
}

PropertySlot& Object::add_own(std::string key, std::string name, Value value, std::uint8_t flags)
{
    m_slots.push_back(PropertySlot { std::move(key), std::move(name), std::move(value), nullptr, nullptr, flags });
    if (m_slots.size() == index_threshold)
        rebuild_index();
    else if (m_slots.size() > index_threshold)
        m_index.emplace(m_slots.back().key, static_cast<std::uint32_t>(m_slots.size() - 1));
    return m_slots.back();
}

bool Object::remove_own(std::string_view key)
{
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
        if (it->key == key) {
            m_slots.erase(it);
            rebuild_index();
            return true;
        }
    }
    return false;
}

void Object::rebuild_index()
{
    m_index.clear();
    if (m_slots.size() < index_threshold)
        return;
    for (std::uint32_t i = 0; i < m_slots.size(); ++i)
        m_index.emplace(m_slots[i].key, i);
}

}
