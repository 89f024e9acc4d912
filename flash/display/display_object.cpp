#include "flash/display/display_object.h"

#include "flash/display/stage.h"
#include "flash/display/transform.h"

namespace flash::display {

DisplayObject::DisplayObject(ObjectKind kind, Stage& stage, std::uint16_t character_id)
    : m_kind(kind)
    , m_stage(stage)
    , m_id(stage.register_object(*this))
    , m_character_id(character_id)
{
}

DisplayObject::~DisplayObject()
{
    m_stage.unregister_object(m_id);
}

void DisplayObject::set_blend_mode(swf::BlendMode mode)
{
    auto code = static_cast<int>(mode);
    m_blend_mode = code >= 1 && code <= static_cast<int>(swf::BlendMode::HardLight) ? mode : swf::BlendMode::Normal;
}

Matrix DisplayObject::concatenated_matrix() const
{
    Matrix result = m_matrix;
    for (auto const* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
        result = ancestor->m_matrix * result;
    return result;
}

Rect DisplayObject::bounds_in(DisplayObject const* space) const
{
    Matrix to_space = concatenated_matrix();
    if (space) {
        auto inverse = invert(space->concatenated_matrix());
        if (!inverse)
            return empty_rect();
        to_space = *inverse * to_space;
    }
    return transform_rect(to_space, local_bounds());
}

bool DisplayObject::hit_test(double stage_x, double stage_y, HitTestMode mode, HitVisibility visibility) const
{
    if (visibility == HitVisibility::SkipInvisible) {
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
