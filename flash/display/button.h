#pragma once
// Button: a DefineButton instance. It shows the records of its current state (up, over, down)
// and is hit where the records of its hit state are. The state is set from outside; mouse
// tracking, actions and sounds belong to the input side, which reads them from the definition.

#include "flash/display/characters.h"
#include "flash/display/display_list.h"
#include "flash/display/display_object.h"

#include <memory>

namespace flash::display {

enum class ButtonState { Up, Over, Down };

class Button final : public DisplayObject {
public:
    Button(Stage&, std::shared_ptr<ButtonDefinition const>);
    ~Button() override;

    ButtonDefinition const& definition() const { return *m_definition; }
    ButtonState state() const { return m_state; }
    // Objects the old and new states share (same depth and character) stay, with their state;
    // the others are removed or created.
    void set_state(ButtonState);

    DisplayList const* children() const override { return &m_children; }
    // The objects of the hit state: never drawn, only hit-tested.
    DisplayList const& hit_area() const { return m_hit_area; }

    Rect local_bounds() const override { return m_children.bounds(); }
    bool hit_test_local(double x, double y, HitVisibility) const override;

private:
    friend class Stage;

    // Creates the up state and the hit area, once the button is on its parent's list.
    void build();
    void show_records(DisplayList&, ButtonState);
    void show_hit_records();
    bool in_state(swf::ButtonRecord const&, ButtonState) const;
    void apply_record(DisplayObject&, swf::ButtonRecord const&) const;
    DisplayObject* create(DisplayList&, swf::ButtonRecord const&);

    std::shared_ptr<ButtonDefinition const> m_definition;
    ButtonState m_state { ButtonState::Up };
    DisplayList m_children;
    DisplayList m_hit_area;
};

}
