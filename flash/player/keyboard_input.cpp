/*
 * Routes keys, clicks and Tab to the stage, the host and the focused object. The focus is stored
 * as an object id and looked up on the stage each time it is read, so an object that is gone,
 * removed or hidden reads as no focus. key_down broadcasts to the clips first, then offers the
 * key-press code to the host, then either moves the focus (Tab) or passes the key to the focused
 * field or button. The caret is an index into the focused field's text, reset by each change of
 * focus.
 */
#include "flash/player/keyboard_input.h"

#include "flash/display/transform.h"
#include "flash/player/text_editing.h"

#include <algorithm>

namespace flash::player {

namespace {

// Objects that take the focus: input fields and buttons, visible all the way up.
bool focusable(display::DisplayObject const& object)
{
    // Only fields that take input count; other text fields never get the focus.
    if (object.kind() == display::ObjectKind::EditText)
        return is_input_field(static_cast<display::EditText const&>(object));
    return object.kind() == display::ObjectKind::Button;
}

// Visibility and removal are checked while walking down, so nothing under a hidden clip is
// collected. The order of the result does not matter, since move_focus sorts it.
void collect_focusable(display::DisplayObject& object, std::vector<display::DisplayObject*>& out)
{
    std::vector<display::DisplayObject*> pending { &object };
    while (!pending.empty()) {
        auto* current = pending.back();
        pending.pop_back();
        if (!current->visible() || current->removed())
            continue;
        if (focusable(*current)) {
            out.push_back(current);
            // A focusable object's own children are not searched.
            continue;
        }
        // Only movie clips are descended into.
        if (current->kind() != display::ObjectKind::MovieClip)
            continue;
        for (auto const& [depth, child] : *current->children())
            pending.push_back(child.get());
    }
}

// The keys that edit a field rather than type a character; any other key gives nullopt and is
// typed by its character.
std::optional<EditKey> edit_key(int virtual_key)
{
    switch (virtual_key) {
    case virtual_key::Left:
        return EditKey::Left;
    case virtual_key::Right:
        return EditKey::Right;
    case virtual_key::Home:
        return EditKey::Home;
    case virtual_key::End:
        return EditKey::End;
    case virtual_key::Backspace:
        return EditKey::Backspace;
    case virtual_key::Delete:
        return EditKey::Delete;
    case virtual_key::Enter:
        return EditKey::Enter;
    default:
        return std::nullopt;
    }
}

}

// Named keys map to fixed small codes; anything else passes its character when it is printable
// ASCII, so virtual key 65 typing 'a' gives 97. Space is not named, so it gives 32 only through
// its character. A key with no printable character, such as F1, gives 0.
std::uint8_t key_press_code(int virtual_key, char32_t character)
{
    switch (virtual_key) {
    case virtual_key::Left: return 1;
    case virtual_key::Right: return 2;
    case virtual_key::Home: return 3;
    case virtual_key::End: return 4;
    case virtual_key::Insert: return 5;
    case virtual_key::Delete: return 6;
    case virtual_key::Backspace: return 8;
    case virtual_key::Enter: return 13;
    case virtual_key::Up: return 14;
    case virtual_key::Down: return 15;
    case virtual_key::PageUp: return 16;
    case virtual_key::PageDown: return 17;
    case virtual_key::Tab: return 18;
    case virtual_key::Escape: return 19;
    default:
        break;
    }
    if (character >= 32 && character <= 126)
        return static_cast<std::uint8_t>(character);
    return 0;
}

KeyboardInput::KeyboardInput(display::Stage& stage, StageHost& host, render::DeviceFontMetrics& metrics)
    : m_stage(stage)
    , m_host(host)
    , m_metrics(metrics)
{
}

display::DisplayObject* KeyboardInput::focus() const
{
    // An id of 0 means no focus.
    auto* object = m_focus ? m_stage.object(m_focus) : nullptr;
    return object && !object->removed() && object->visible() ? object : nullptr;
}

void KeyboardInput::set_focus(display::DisplayObject* object)
{
    auto* previous = focus();
    // A non-focusable object clears the focus instead of taking it.
    if (object && !focusable(*object))
        object = nullptr;
    m_focus = object ? object->id() : 0;
    m_caret = 0;
    if (object && object->kind() == display::ObjectKind::EditText)
        m_caret = field_text(static_cast<display::EditText const&>(*object)).size();
    // The host hears of every call, even when the focus stays the same or was already empty.
    m_host.focus_changed(previous, object);
}

void KeyboardInput::set_caret(std::size_t caret)
{
    auto* focused = focus();
    if (!focused || focused->kind() != display::ObjectKind::EditText)
        return;
    // Clamped to the text length, so a caret past the end lands at the end.
    m_caret = std::min(caret, field_text(static_cast<display::EditText const&>(*focused)).size());
}

bool KeyboardInput::shows_focus_rectangle() const
{
    auto* object = focus();
    return object && object->kind() == display::ObjectKind::Button;
}

void KeyboardInput::click(double x, double y)
{
    auto* field = m_stage.pick(x, y, [](display::DisplayObject const& object) {
        return object.kind() == display::ObjectKind::EditText && is_input_field(static_cast<display::EditText const&>(object));
    });
    if (!field) {
        set_focus(nullptr);
        return;
    }
    auto inverse = display::invert(field->concatenated_matrix());
    // A field whose matrix cannot be inverted (for example one scaled to zero) is ignored: focus
    // and caret stay as they were.
    if (!inverse)
        return;
    // Clicking the already focused field keeps it without notifying the host; only the caret
    // moves.
    if (focus() != field)
        set_focus(field);
    // The click is mapped into the field's own coordinates before the caret is placed.
    m_caret = caret_at(static_cast<display::EditText const&>(*field), inverse->map_x(x, y), inverse->map_y(x, y), m_metrics);
}

void KeyboardInput::move_focus(int direction)
{
    std::vector<display::DisplayObject*> candidates;
    collect_focusable(m_stage.root(), candidates);
    if (candidates.empty())
        return;
    struct Place {
        display::DisplayObject* object;
        double top;
        double left;
    };
    std::vector<Place> order;
    for (auto* object : candidates) {
        auto bounds = object->bounds_in(nullptr);
        order.push_back({ object, static_cast<double>(bounds.y_min.value), static_cast<double>(bounds.x_min.value) });
    }
    // Reading order: top edge first, then left edge; equal places keep their collection order.
    std::stable_sort(order.begin(), order.end(), [](Place const& a, Place const& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    auto const count = static_cast<int>(order.size());
    auto current = std::find_if(order.begin(), order.end(), [&](Place const& place) { return place.object->id() == m_focus; });
    int index = current == order.end() ? (direction > 0 ? 0 : count - 1)
                                       : ((static_cast<int>(current - order.begin()) + direction) % count + count) % count;
    set_focus(order[static_cast<std::size_t>(index)].object);
}

void KeyboardInput::activate(display::Button& button)
{
    // A press followed by a release, as a click would give.
    m_host.pointer_event(button, PointerEvent::Press);
    // The press may remove the button, so each later step checks again.
    if (!button.removed())
        m_host.pointer_event(button, PointerEvent::Release);
    if (!button.removed())
        button.set_state(display::ButtonState::Up);
}

void KeyboardInput::type(display::EditText& field, int virtual_key, char32_t character)
{
    auto const before = field_text(field);
    // Edit keys win over the character they may also carry, so Enter edits rather than types.
    if (auto key = edit_key(virtual_key))
        m_caret = edit(field, m_caret, *key);
    else if (character != 0)
        m_caret = type_character(field, m_caret, character);
    // Only a change of text is reported; a caret that merely moves is not.
    if (field_text(field) != before)
        m_host.text_typed(field);
}

void KeyboardInput::key_down(int virtual_key, char32_t character)
{
    // Kept so that Shift can be read while Tab is pressed.
    m_down.insert(virtual_key);
    m_host.broadcast_clip_event(m_stage, swf::clip_event::KeyDown);
    auto const code = key_press_code(virtual_key, character);
    // The host's answer only matters for Tab; every other key goes on to the focused object
    // whether or not a button took it.
    bool const taken = code != 0 && m_host.key_press(m_stage, code);
    // A movie whose button waits for Tab keeps it from moving the focus.
    if (virtual_key == virtual_key::Tab) {
        if (!taken)
            move_focus(is_down(virtual_key::Shift) ? -1 : 1);
        // Tab never reaches the focused object.
        return;
    }
    auto* focused = focus();
    if (!focused)
        return;
    if (focused->kind() == display::ObjectKind::EditText) {
        type(static_cast<display::EditText&>(*focused), virtual_key, character);
    } else if (focused->kind() == display::ObjectKind::Button
               && (virtual_key == virtual_key::Enter || virtual_key == virtual_key::Space)) {
        activate(static_cast<display::Button&>(*focused));
    }
}

void KeyboardInput::key_up(int virtual_key)
{
    m_down.erase(virtual_key);
    m_host.broadcast_clip_event(m_stage, swf::clip_event::KeyUp);
}

}
