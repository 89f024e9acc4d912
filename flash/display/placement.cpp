/*
 * Holds the optional fields of PlaceObject tags. from starts empty and merges one tag, merge
 * overwrites only the fields a tag carries, fill_defaults fills unset fields except visible, and
 * apply_to writes only the fields that are set.
 */
#include "flash/display/placement.h"

#include "flash/display/display_object.h"

namespace flash::display {

Placement Placement::from(swf::PlaceObject const& tag)
{
    Placement placement;
    placement.merge(tag);
    return placement;
}

void Placement::merge(swf::PlaceObject const& tag)
{
    // Absent fields keep earlier values: a move carrying only a matrix, merged after a place,
    // keeps the place's color transform.
    if (tag.matrix)
        matrix = tag.matrix;
    if (tag.color_transform)
        color_transform = tag.color_transform;
    if (tag.ratio)
        ratio = tag.ratio;
    if (tag.filters)
        filters = tag.filters;
    if (tag.blend_mode)
        blend_mode = tag.blend_mode;
    if (tag.visible)
        visible = tag.visible;
}

void Placement::fill_defaults()
{
    if (!matrix)
        matrix = Matrix {};
    if (!color_transform)
        color_transform = ColorTransform {};
    if (!ratio)
        ratio = 0;
    if (!filters)
        filters = std::vector<swf::Filter> {};
    if (!blend_mode)
        blend_mode = swf::BlendMode::Normal;
}

void Placement::apply_to(DisplayObject& object) const
{
    // A script-transformed object keeps every field, visibility included.
    if (object.transformed_by_script())
        return;
    if (matrix)
        object.set_matrix(*matrix);
    if (color_transform)
        object.set_color_transform(*color_transform);
    // An unset ratio leaves the object's ratio as it was.
    if (ratio)
        object.set_ratio(*ratio);
    if (filters)
        object.set_filters(*filters);
    if (blend_mode)
        object.set_blend_mode(*blend_mode);
    if (visible)
        object.set_visible(*visible);
}

}
