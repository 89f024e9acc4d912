#pragma once
// PointerInput: the mouse as a movie sees it. The pointer's target is the frontmost button,
// or clip with mouse handlers, whose hit area lies under it (masks and transforms applied).
// Moving, pressing and releasing drive each target through the historic player's states —
// idle, over-up, over-down, out-down — and every transition sets the button's look, plays its
// sound and runs its actions. While the button is held, the pressed target keeps the pointer,
// except for buttons that track as menus, which hand it on to the menu button under it.

#include "flash/display/display.h"
#include "flash/player/stage_host.h"

#include <cstdint>

namespace flash::player {

class PointerInput {
public:
    PointerInput(display::Stage&, StageHost&);

    // Stage coordinates in twips.
    void move(double x, double y);
    void press(double x, double y);
    void release(double x, double y);
    // The pointer left the viewport: nothing is under it any more.
    void leave();
    // A frame moved things under a pointer that stayed still.
    void refresh();

    // Over an enabled button or a clip with mouse handlers: the host shows a hand.
    bool hand_cursor() const;
    // Where the pointer was last, in stage twips.
    double x() const { return m_x; }
    double y() const { return m_y; }

private:
    display::DisplayObject* target_under_pointer() const;
    display::DisplayObject* live(std::uint64_t id) const;
    void hover(display::DisplayObject* target);
    bool tracks_as_menu(display::DisplayObject const*) const;

    display::Stage& m_stage;
    StageHost& m_host;
    double m_x { 0 };
    double m_y { 0 };
    bool m_inside { false };
    bool m_down { false };
    std::uint64_t m_hovered { 0 };   // the target under the pointer
    std::uint64_t m_pressed { 0 };   // the target the button went down on, while it is held
    bool m_menu { false };           // it went down on a button that tracks as a menu
};

}
