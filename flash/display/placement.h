#pragma once
// Placement: the fields of one PlaceObject, or of several merged, that change an object already
// on the list. Name, clip depth and clip actions count only when an object is created, as in
// the historic player, so they are not here.

#include "flash/swf/tags.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace flash::display {

class DisplayObject;

struct Placement {
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> color_transform;
    std::optional<std::uint16_t> ratio;
    std::optional<std::vector<swf::Filter>> filters;
    std::optional<swf::BlendMode> blend_mode;
    std::optional<bool> visible;

    static Placement from(swf::PlaceObject const&);
    // A later tag's fields win.
    void merge(swf::PlaceObject const&);
    // What a fresh placement starts from, for the fields the tag left out; visibility is kept,
    // as the historic player kept it across a rewind.
    void fill_defaults();
    // Applies the fields to an object, unless a script has taken its transform over.
    void apply_to(DisplayObject&) const;
};

}
