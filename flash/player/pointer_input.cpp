/*
 * Turns pointer moves, presses, releases and leaves into per-target events sent through the host.
 * Targets are kept as object ids and looked up again through live() every time, because each event
 * runs scripts that may remove objects. move(), leave() and press() record the position and call
 * refresh(). refresh() has three modes. With the button up, the hovered target changes with
 * RollOut and RollOver. While held, only the pressed target hears DragOut and DragOver. While held
 * on a menu button, the hover passes between menu buttons with MenuDragOut and MenuDragOver.
 * release() settles the press, then hovers again.
 */
#include "flash/player/pointer_input.h"

namespace flash::player {

PointerInput::PointerInput(display::Stage& stage, StageHost& host)
    : m_stage(stage)
    , m_host(host)
{
}

display::DisplayObject* PointerInput::live(std::uint64_t id) const
{
    // Id 0 stands for no object. A removed object also answers null, so a stale id left behind by
    // a script removal acts on nothing.
    if (id == 0)
        return nullptr;
    auto* object = m_stage.object(id);
    return object && !object->removed() ? object : nullptr;
}

display::DisplayObject* PointerInput::target_under_pointer() const
{
    // After leave() nothing is picked, so the next refresh rolls out of the last target.
    if (!m_inside)
        return nullptr;
    return m_stage.pick(m_x, m_y, [&](display::DisplayObject const& object) { return m_host.is_pointer_target(object); });
}

bool PointerInput::tracks_as_menu(display::DisplayObject const* object) const
{
    return object && object->kind() == display::ObjectKind::Button
        && static_cast<display::Button const*>(object)->definition().tag->track_as_menu;
}

void PointerInput::hover(display::DisplayObject* target)
{
    std::uint64_t const id = target ? target->id() : 0;
    // An unchanged id means no transition, and that includes nothing following nothing.
    if (id == m_hovered)
        return;
    // The previous target is looked up before m_hovered is overwritten. It may already be gone, in
    // which case no RollOut is sent.
    auto* previous = live(m_hovered);
    m_hovered = id;
    if (previous)
        m_host.pointer_event(*previous, PointerEvent::RollOut);
    // The roll-out's scripts may have taken the new target away.
    if (auto* current = live(id))
        m_host.pointer_event(*current, PointerEvent::RollOver);
}

void PointerInput::refresh()
{
    auto* target = target_under_pointer();
    if (!m_down) {
        hover(target);
        return;
    }
    if (!m_menu) {
        // The pressed target keeps the pointer; it only learns whether the pointer is over it.
        auto* pressed = live(m_pressed);
        if (!pressed)
            return;
        // Example: the pointer was over the pressed button and now picks something else. was_over
        // is true and over is false, so only DragOut is sent and m_hovered becomes 0.
        bool const was_over = m_hovered == m_pressed;
        bool const over = target == pressed;
        m_hovered = over ? m_pressed : 0;
        if (was_over && !over)
            m_host.pointer_event(*pressed, PointerEvent::DragOut);
        else if (!was_over && over)
            m_host.pointer_event(*pressed, PointerEvent::DragOver);
        return;
    }
    // Menu tracking: the held button moves from menu button to menu button.
    auto* menu_target = tracks_as_menu(target) ? target : nullptr;
    std::uint64_t const id = menu_target ? menu_target->id() : 0;
    if (id == m_hovered)
        return;
    auto* previous = live(m_hovered);
    m_hovered = id;
    if (previous)
        m_host.pointer_event(*previous, PointerEvent::MenuDragOut);
    if (auto* current = live(id))
        m_host.pointer_event(*current, PointerEvent::MenuDragOver);
}

void PointerInput::move(double x, double y)
{
    m_x = x;
    m_y = y;
    m_inside = true;
    refresh();
}

void PointerInput::leave()
{
    m_inside = false;
    refresh();
}

void PointerInput::press(double x, double y)
{
    move(x, y);
    // A second press while the button is already held only updates the position and hover.
    if (m_down)
        return;
    m_down = true;
    // The press acts on whatever refresh() just hovered. Pressing empty space sets m_down with
    // m_pressed 0, so later refreshes return early and the release sends nothing.
    auto* target = live(m_hovered);
    if (!target)
        return;
    m_pressed = target->id();
    m_menu = tracks_as_menu(target);
    m_host.pointer_event(*target, PointerEvent::Press);
}

void PointerInput::release(double x, double y)
{
    m_x = x;
    m_y = y;
    m_inside = true;
    if (!m_down) {
        refresh();
        return;
    }
    m_down = false;
    auto* target = target_under_pointer();
    auto* pressed = live(m_pressed);
    // The pressed id is cleared before any event, so scripts run by Release see no held target.
    m_pressed = 0;
    if (pressed && !m_menu) {
        if (target == pressed) {
            m_hovered = pressed->id();
            m_host.pointer_event(*pressed, PointerEvent::Release);
            return;
        }
        m_hovered = 0;
        m_host.pointer_event(*pressed, PointerEvent::ReleaseOutside);
    } else if (auto* menu = live(m_hovered); m_menu && menu && menu == target) {
        m_host.pointer_event(*menu, PointerEvent::Release);
    }
    m_menu = false;
    // Scripts of the release may have moved things; look again.
    hover(target_under_pointer());
}

bool PointerInput::hand_cursor() const
{
    auto* target = live(m_hovered);
    return target && m_host.shows_hand(*target);
}

}
