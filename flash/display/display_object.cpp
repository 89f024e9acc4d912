/*
 * Gives every display object its shared behaviour. The constructor registers the object with its
 * stage to get its id, and the destructor releases it. Script-mask pairings are stored as ids on
 * both sides and resolved through the stage. A pairing counts only while both sides still point at
 * each other. Matrices are combined up the parent chain to map between an object's own coordinates
 * and stage coordinates, for bounds and hit tests.
 */
#include "flash/display/display_object.h"

#include "flash/display/stage.h"
#include "flash/display/transform.h"

namespace flash::display {

DisplayObject::DisplayObject(ObjectKind kind, Stage& stage, std::uint16_t character_id)
    : m_kind(kind)
    , m_stage(stage)
    , m_id(stage.register_object(*this))
    , m_character_id(character_id)
    , m_library(stage.m_library)
{
}

DisplayObject::~DisplayObject()
{
    m_stage.unregister_object(m_id);
}

void DisplayObject::set_blend_mode(swf::BlendMode mode)
{
    auto code = static_cast<int>(mode);
    // Any code outside 1 up to HardLight falls back to Normal.
    m_blend_mode = code >= 1 && code <= static_cast<int>(swf::BlendMode::HardLight) ? mode : swf::BlendMode::Normal;
}

void DisplayObject::set_script_mask(DisplayObject* mask)
{
    if (mask == this)
        return;
    // The old mask's back-reference is cleared only if it still points at this object.
    if (auto* old = m_stage.object(m_script_mask); old && old->m_script_masked == m_id)
        old->m_script_masked = 0;
    m_script_mask = 0;
    if (!mask)
        return;
    // If the new mask was masking some other object, that object loses it, so a mask pairs with at
    // most one object.
    if (auto* other = m_stage.object(mask->m_script_masked); other && other->m_script_mask == mask->m_id)
        other->m_script_mask = 0;
    mask->m_script_masked = m_id;
    m_script_mask = mask->m_id;
}

DisplayObject const* DisplayObject::script_mask() const
{
    auto const* mask = m_script_mask ? m_stage.object(m_script_mask) : nullptr;
    // A one-sided id left behind, or a mask that has been removed, reads as no mask.
    return mask && !mask->removed() && mask->m_script_masked == m_id ? mask : nullptr;
}

bool DisplayObject::is_script_mask() const
{
    auto const* masked = m_script_masked ? m_stage.object(m_script_masked) : nullptr;
    return masked && !masked->removed() && masked->m_script_mask == m_id;
}

Matrix DisplayObject::concatenated_matrix() const
{
    Matrix result = m_matrix;
    // Each ancestor's matrix is multiplied on the left, giving root × … × parent × own, which maps
    // own coordinates to the stage.
    for (auto const* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
        result = ancestor->m_matrix * result;
    return result;
}

Rect DisplayObject::bounds_in(DisplayObject const* space) const
{
    Matrix to_space = concatenated_matrix();
    if (space) {
        auto inverse = invert(space->concatenated_matrix());
        // A space whose matrix cannot be inverted yields an empty rect.
        if (!inverse)
            return empty_rect();
        // Own → stage first, then stage → the space's coordinates.
        to_space = *inverse * to_space;
    }
    return transform_rect(to_space, local_bounds());
}

bool DisplayObject::hit_test(double stage_x, double stage_y, HitTestMode mode, HitVisibility visibility) const
{
    if (visibility == HitVisibility::SkipInvisible) {
        // Any invisible ancestor makes the object miss.
        for (auto const* object = this; object; object = object->m_parent) {
            if (!object->m_visible)
                return false;
        }
    }
    if (mode == HitTestMode::Bounds)
        return contains(bounds_in(nullptr), stage_x, stage_y);
    auto inverse = invert(concatenated_matrix());
    if (!inverse)
        return false;
    return hit_test_local(inverse->map_x(stage_x, stage_y), inverse->map_y(stage_x, stage_y), visibility);
}

}
