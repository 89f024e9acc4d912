/*
 * Keeps a clip's children in an ordered map from depth to owned object, so every walk runs from
 * the lowest depth up. Lookups, insertion, removal and depth swaps work on that map directly. The
 * hit test walks the children in that order with a stack of the masks still in force. Bounds unite
 * each child's box after mapping it into the container's coordinates.
 */
#include "flash/display/display_list.h"

#include "flash/display/text_encoding.h"
#include "flash/display/transform.h"

#include <vector>

namespace flash::display {

DisplayObject* DisplayList::at_depth(int depth) const
{
    auto found = m_entries.find(depth);
    return found == m_entries.end() ? nullptr : found->second.get();
}

DisplayObject* DisplayList::by_name(std::string_view name, NameMatch match) const
{
    // The folded copy of the sought name is built only when case is ignored; each child's name is
    // folded again on every comparison.
    std::string folded = match == NameMatch::IgnoreAsciiCase ? fold_ascii_case(name) : std::string();
    // Because the map is ordered, the first match found is the lowest-depth one.
    for (auto const& [depth, child] : m_entries) {
        if (match == NameMatch::CaseSensitive ? child->name() == name : fold_ascii_case(child->name()) == folded)
            return child.get();
    }
    return nullptr;
}

int DisplayList::next_free_depth_above(int lowest) const
{
    // With children at depths 0 and 5, asking above 10 gives 10 and asking above 3 gives 6.
    if (m_entries.empty() || m_entries.rbegin()->first < lowest)
        return lowest;
    return m_entries.rbegin()->first + 1;
}

DisplayObject& DisplayList::insert(std::unique_ptr<DisplayObject> object)
{
    int depth = object->depth();
    // operator[] creates the slot if needed; an object already at that depth would be destroyed by
    // the assignment.
    auto& slot = m_entries[depth];
    slot = std::move(object);
    return *slot;
}

std::unique_ptr<DisplayObject> DisplayList::take(int depth)
{
    auto found = m_entries.find(depth);
    if (found == m_entries.end())
        return nullptr;
    // The object is moved out before the entry is erased, so ownership passes to the caller.
    auto object = std::move(found->second);
    m_entries.erase(found);
    return object;
}

void DisplayList::swap(int from, int to)
{
    if (from == to)
        return;
    // Both are taken out before either is put back, so neither emplace meets an occupied depth; if
    // only one exists, it simply moves to the other depth.
    auto moving = take(from);
    auto other = take(to);
    if (moving) {
        moving->m_depth = to;
        m_entries.emplace(to, std::move(moving));
    }
    if (other) {
        other->m_depth = from;
        m_entries.emplace(from, std::move(other));
    }
}

bool DisplayList::hit_test(double x, double y, HitVisibility visibility) const
{
    // Masks met so far that still cover the following depths, with whether the point is in them.
    struct ActiveMask {
        int clip_depth;
        bool hit;
    };
    std::vector<ActiveMask> masks;
    for (auto const& [depth, child] : m_entries) {
        // A mask covers depths up to and including its clip depth: a mask with clip depth 10 still
        // applies at depth 10 and is popped at depth 11.
        while (!masks.empty() && masks.back().clip_depth < depth)
            masks.pop_back();
        auto local_hit = [&](DisplayObject const& object) {
            auto inverse = invert(object.matrix());
            // An object whose matrix cannot be inverted, such as one scaled to zero, is never hit.
            return inverse && object.hit_test_local(inverse->map_x(x, y), inverse->map_y(x, y), visibility);
        };
        if (child->clip_depth() > 0) {
            // With nested masks, the point counts as inside only if every enclosing mask was hit
            // too; a mask itself never makes the test succeed.
            bool inside = local_hit(*child) && (masks.empty() || masks.back().hit);
            masks.push_back({ child->clip_depth(), inside });
            continue;
        }
        // Visibility is checked only after mask handling, so an invisible mask still clips.
        if (visibility == HitVisibility::SkipInvisible && !child->visible())
            continue;
        if (!masks.empty() && !masks.back().hit)
            continue;
        if (local_hit(*child))
            return true;
    }
    return false;
}

Rect DisplayList::bounds() const
{
    Rect result = empty_rect();
    for (auto const& [depth, child] : m_entries)
        result = unite(result, transform_rect(child->matrix(), child->local_bounds()));
    return result;
}

}
