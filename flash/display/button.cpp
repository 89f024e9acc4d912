/*
 * Keeps a button's shown children in step with its state by comparing the definition's records
 * with the current display list, and fills a separate hit-area list from the hit-test records.
 * build makes the first state and the hit area; set_state redoes only the shown list. Each object
 * is made through the stage, given its record's matrix, colour transform, filters and blend mode,
 * inserted, and then adopted by the stage.
 */
#include "flash/display/button.h"

#include "flash/display/stage.h"

#include <vector>

namespace flash::display {

Button::Button(Stage& stage, std::shared_ptr<ButtonDefinition const> definition)
    : DisplayObject(ObjectKind::Button, stage, definition->id)
    , m_definition(std::move(definition))
{
}

Button::~Button() = default;

void Button::build()
{
    show_records(m_children, m_state);
    show_hit_records();
}

bool Button::in_state(swf::ButtonRecord const& record, ButtonState state) const
{
    switch (state) {
    case ButtonState::Up:
        return record.state_up;
    case ButtonState::Over:
        return record.state_over;
    case ButtonState::Down:
        return record.state_down;
    }
    return false;
}

void Button::apply_record(DisplayObject& object, swf::ButtonRecord const& record) const
{
    object.set_matrix(record.matrix);
    // Records of a version 2 button carry their own colour transform. A version 1 button applies
    // the DefineButtonCxform transform to every record, or none if there is no such transform.
    if (m_definition->tag->version >= 2)
        object.set_color_transform(record.color_transform);
    else if (m_definition->legacy_color_transform)
        object.set_color_transform(*m_definition->legacy_color_transform);
    object.set_filters(record.filters);
    if (record.blend_mode)
        object.set_blend_mode(*record.blend_mode);
}

DisplayObject* Button::create(DisplayList& list, swf::ButtonRecord const& record)
{
    // Returns null with nothing inserted when the button is already removed or the stage makes no
    // object for the character.
    if (removed())
        return nullptr;
    auto object = stage().make_object(record.character_id, *this, record.depth);
    if (!object)
        return nullptr;
    apply_record(*object, record);
    auto& inserted = list.insert(std::move(object));
    stage().adopt(inserted);
    return &inserted;
}

void Button::show_records(DisplayList& list, ButtonState state)
{
    std::vector<swf::ButtonRecord const*> wanted;
    for (auto const& record : m_definition->tag->records) {
        if (in_state(record, state))
            wanted.push_back(&record);
    }
    // First retires each child whose depth and character match no wanted record. Then it updates
    // matching children in place, which keeps their state, and creates the missing ones.
    std::vector<int> stale;
    for (auto const& [depth, child] : list) {
        bool kept = false;
        for (auto const* record : wanted)
            kept = kept || (record->depth == depth && record->character_id == child->character_id());
        if (!kept)
            stale.push_back(depth);
    }
    for (int depth : stale)
        stage().retire(list.take(depth));
    for (auto const* record : wanted) {
        // Checked before each record, so a button removed partway through makes no further
        // children.
        if (removed())
            return;
        if (auto* existing = list.at_depth(record->depth))
            apply_record(*existing, *record);
        else
            create(list, *record);
    }
}

void Button::show_hit_records()
{
    for (auto const& record : m_definition->tag->records) {
        if (removed())
            return;
        // Only empty depths are filled, so existing hit objects are never reapplied.
        if (record.state_hit_test && !m_hit_area.at_depth(record.depth))
            create(m_hit_area, record);
    }
}

void Button::set_state(ButtonState state)
{
    if (state == m_state || removed())
        return;
    m_state = state;
    show_records(m_children, state);
}

bool Button::hit_test_local(double x, double y, HitVisibility) const
{
    // The hit state is never shown, so visibility does not apply to it.
    return m_hit_area.hit_test(x, y, HitVisibility::IncludeInvisible);
}

}
