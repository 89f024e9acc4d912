/*
 * Gives script objects their own-property storage, version-based property visibility and
 * garbage-collector hooks. PropertyMap keeps properties in a vector in insertion order. Once it
 * holds index_threshold (10) entries, it also keeps a hash map from key to vector position, which
 * add extends and remove rebuilds. Object, Scope and the ObjectData kinds report the cells they
 * point to through visit_references, and Object::weight gives the heap a rough size.
 */
#include "flash/avm1/object.h"

namespace flash::avm1 {

namespace {
// Below this many properties a linear search beats hashing.
constexpr std::size_t index_threshold = 10;
}

// A property with no version bits is visible to every version; otherwise each bit that is set must
// pass. For example, version_7_up is hidden at SWF 6, while not_version_6 hides only at exactly 6
// and shows at 5 and 7.
bool property_visible(std::uint16_t flags, int swf_version)
{
    using namespace property_flags;
    if (!(flags & version_mask))
        return true;
    if ((flags & version_6_up) && swf_version < 6)
        return false;
    if ((flags & not_version_6) && swf_version == 6)
        return false;
    if ((flags & version_7_up) && swf_version < 7)
        return false;
    if ((flags & version_8_up) && swf_version < 8)
        return false;
    if ((flags & version_9_up) && swf_version < 9)
        return false;
    return true;
}

// The new property sits at the end, so its index position is size() - 1, and the tenth add without
// an index builds one over all ten. push_back may reallocate, which leaves Property pointers from
// earlier find calls dangling.
Property& PropertyMap::add(std::uint32_t key, std::uint32_t name, Value value, std::uint16_t flags)
{
    m_properties.push_back(Property { key, name, flags, std::move(value), nullptr, nullptr });
    if (m_index)
        m_index->emplace(key, static_cast<std::uint32_t>(m_properties.size() - 1));
    else if (m_properties.size() >= index_threshold)
        rebuild_index();
    return m_properties.back();
}

// Erasing shifts every later position down by one, so the index is rebuilt; going from 10
// properties to 9 discards it and find scans again.
bool PropertyMap::remove(std::uint32_t key)
{
    for (auto it = m_properties.begin(); it != m_properties.end(); ++it) {
        if (it->key == key) {
            m_properties.erase(it);
            rebuild_index();
            return true;
        }
    }
    return false;
}

void PropertyMap::rebuild_index()
{
    if (m_properties.size() < index_threshold) {
        m_index.reset();
        return;
    }
    // The map is allocated only the first time the threshold is reached and is reused after that.
    if (!m_index)
        m_index = std::make_unique<std::unordered_map<std::uint32_t, std::uint32_t>>();
    m_index->clear();
    for (std::uint32_t i = 0; i < m_properties.size(); ++i)
        m_index->emplace(m_properties[i].key, i);
}

void FunctionData::visit_references(Tracer& tracer)
{
    if (script)
        tracer.mark(script->scope);
}

void ArrayData::visit_references(Tracer& tracer)
{
    for (auto const& element : elements)
        tracer.mark(element);
}

void SuperData::visit_references(Tracer& tracer)
{
    tracer.mark(self);
    tracer.mark(base);
}

std::vector<Watch>& Object::ensure_watches()
{
    if (!m_watches)
        m_watches = std::make_unique<std::vector<Watch>>();
    return *m_watches;
}

void Object::set_interfaces(std::vector<Object*> interfaces)
{
    m_interfaces = std::make_unique<std::vector<Object*>>(std::move(interfaces));
}

void Object::visit_references(Tracer& tracer)
{
    tracer.mark(m_proto);
    for (auto const& property : m_properties.entries()) {
        tracer.mark(property.value);
        tracer.mark(property.getter);
        tracer.mark(property.setter);
    }
    if (m_data)
        m_data->visit_references(tracer);
    if (m_watches) {
        for (auto const& watch : *m_watches) {
            tracer.mark(watch.callback);
            tracer.mark(watch.user_data);
        }
    }
    if (m_interfaces) {
        for (auto* interface : *m_interfaces)
            tracer.mark(interface);
    }
}

std::size_t Object::weight() const
{
    // Capacity rather than size counts reserved but unused slots, and any ObjectData adds a flat
    // 64 bytes.
    std::size_t bytes = sizeof(Object) + m_properties.entries().capacity() * sizeof(Property);
    if (auto* elements = array())
        bytes += elements->elements.capacity() * sizeof(Value);
    if (m_data)
        bytes += 64;
    return bytes;
}

// Marking the parent keeps the whole chain alive from any one link.
void Scope::visit_references(Tracer& tracer)
{
    tracer.mark(m_object);
    tracer.mark(m_parent);
}

}
