#pragma once
// KeyboardInput: keys as a movie sees them. Every key reaches the clips' key events and the
// buttons whose actions wait for that key; the focused object gets it too: an input field
// takes typing and moves its caret, a button focused with Tab is pressed by Enter or Space.
// Tab moves the focus through the input fields and buttons in reading order (top to bottom,
// then left to right); Shift+Tab goes back.
//
// Keys come as the desktop's virtual-key codes (the codes scripts read with Key.getCode) with
// the character they type, if any.

#include "flash/display/display.h"
#include "flash/player/stage_host.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace flash::player {

namespace virtual_key {
inline constexpr int Backspace = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Escape = 27, Space = 32, PageUp = 33,
    PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46;
}

// The key code of a key-press button condition or clip event: the character for printable
// ASCII, a small code for the editing and arrow keys, 0 for keys they cannot name.
std::uint8_t key_press_code(int virtual_key, char32_t character);

class KeyboardInput {
public:
    KeyboardInput(display::Stage&, StageHost&, render::DeviceFontMetrics&);

    void key_down(int virtual_key, char32_t character);
    void key_up(int virtual_key);
    bool is_down(int virtual_key) const { return m_down.contains(virtual_key); }

    // A click on an input field focuses it with the caret at the click; a click elsewhere
    // takes the focus away. Stage twips.
    void click(double x, double y);

    // The focused object (an input field or a button), if it is still on the stage.
    display::DisplayObject* focus() const;
    void set_focus(display::DisplayObject*);
    std::size_t caret() const { return m_caret; }
    // Within the focused field's text.
    void set_caret(std::size_t);
    // A button focused with Tab shows the focus rectangle.
    bool shows_focus_rectangle() const;

private:
    void move_focus(int direction);
    void send_key_press(std::uint8_t code);
    void type(display::EditText&, int virtual_key, char32_t character);
    void activate(display::Button&);

    display::Stage& m_stage;
    StageHost& m_host;
    render::DeviceFontMetrics& m_metrics;
    std::unordered_set<int> m_down;
    std::uint64_t m_focus { 0 };
    std::size_t m_caret { 0 };
};

}
