#pragma once
// DisplayList: the children of a clip (or of a button state) by depth, drawn from the lowest
// depth up. It owns its children.

#include "flash/display/display_object.h"

#include <map>
#include <memory>
#include <string_view>

namespace flash::display {

enum class NameMatch { CaseSensitive, IgnoreAsciiCase };

class DisplayList {
public:
    using Entries = std::map<int, std::unique_ptr<DisplayObject>>;

    DisplayObject* at_depth(int depth) const;
    // The lowest-depth child with this instance name.
    DisplayObject* by_name(std::string_view name, NameMatch) const;
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    // The depth one above the highest child (0 when empty), for getNextHighestDepth.
    int next_free_depth_above(int lowest) const;

    // Lowest depth first.
    Entries::const_iterator begin() const { return m_entries.begin(); }
    Entries::const_iterator end() const { return m_entries.end(); }

    // The object's depth must be free.
    DisplayObject& insert(std::unique_ptr<DisplayObject>);
    std::unique_ptr<DisplayObject> take(int depth);
    // Moves the child at `from` to `to`, and whatever was at `to` to `from`.
    void swap(int from, int to);

    // Shape hit test of the children for a point in the container's coordinates; a masked
    // child counts only where its mask is hit too.
    bool hit_test(double x, double y, HitVisibility) const;
    Rect bounds() const;

private:
    Entries m_entries;
};

}
