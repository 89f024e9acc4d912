/*
 * Turns Qt input events that reach a top-level QWindow into MSG records. QueuedMessage checks the
 * receiver and the event type, then hands off to mouse_message, key_message or wheel_message. Each
 * of these fills in the target, message, wParam, lParam, time and cursor point. make_lparam and
 * key_state pack the shared fields.
 */
#include "vcl/message.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace vcl {

namespace {

inline constexpr WPARAM MK_LBUTTON = 0x1;
inline constexpr WPARAM MK_RBUTTON = 0x2;
inline constexpr WPARAM MK_SHIFT = 0x4;
inline constexpr WPARAM MK_CONTROL = 0x8;
inline constexpr WPARAM MK_MBUTTON = 0x10;

LPARAM make_lparam(int low, int high)
{
    // Each value is cut to 16 bits: make_lparam(-1, 2) gives 0x0002FFFF.
    return LPARAM(std::uint32_t(std::uint16_t(low)) | (std::uint32_t(std::uint16_t(high)) << 16));
}

WPARAM key_state(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM state = 0;
    state |= (buttons & Qt::LeftButton) ? MK_LBUTTON : 0;
    state |= (buttons & Qt::RightButton) ? MK_RBUTTON : 0;
    state |= (buttons & Qt::MiddleButton) ? MK_MBUTTON : 0;
    state |= (modifiers & Qt::ShiftModifier) ? MK_SHIFT : 0;
    state |= (modifiers & Qt::ControlModifier) ? MK_CONTROL : 0;
    return state;
}

// The first message of a button's down, up and double-click triple.
std::optional<UINT> button_base(Qt::MouseButton button, bool client)
{
    // Adding ButtonUpOffset or ButtonDoubleClickOffset to this base gives the other two messages.
    // Buttons other than these three give no message.
    switch (button) {
    case Qt::LeftButton:
        return client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN;
    case Qt::RightButton:
        return client ? WM_RBUTTONDOWN : WM_NCRBUTTONDOWN;
    case Qt::MiddleButton:
        return client ? WM_MBUTTONDOWN : WM_NCMBUTTONDOWN;
    default:
        return std::nullopt;
    }
}

QWidget* top_level_widget(QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

std::optional<MSG> mouse_message(QWindow* window, QMouseEvent const& event)
{
    bool client = true;
    UINT offset = 0;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        break;
    case QEvent::MouseButtonRelease:
        offset = ButtonUpOffset;
        break;
    case QEvent::MouseButtonDblClick:
        offset = ButtonDoubleClickOffset;
        break;
    case QEvent::MouseMove:
        break;
    case QEvent::NonClientAreaMouseButtonPress:
        client = false;
        break;
    case QEvent::NonClientAreaMouseButtonRelease:
        client = false;
        offset = ButtonUpOffset;
        break;
    case QEvent::NonClientAreaMouseButtonDblClick:
        client = false;
        offset = ButtonDoubleClickOffset;
        break;
    case QEvent::NonClientAreaMouseMove:
        client = false;
        break;
    default:
        return std::nullopt;
    }
    UINT message = 0;
    // Moves carry no button, so they take their own message instead of a base plus an offset.
    if (event.type() == QEvent::MouseMove || event.type() == QEvent::NonClientAreaMouseMove) {
        message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    } else {
        auto const base = button_base(event.button(), client);
        if (!base)
            return std::nullopt;
        message = *base + offset;
    }
    QPoint const global = event.globalPosition().toPoint();
    HWND target = top_level_widget(window);
    QPoint local = event.position().toPoint();
    if (target) {
        // The point moves to the deepest child under it, and that child becomes the target. Client
        // messages carry that local point; non-client ones carry screen coordinates.
        if (QWidget* child = target->childAt(local)) {
            local = child->mapFrom(target, local);
            target = child;
        }
    }
    return MSG { target,
                 message,
                 key_state(event.buttons(), event.modifiers()),
                 client ? make_lparam(local.x(), local.y()) : make_lparam(global.x(), global.y()),
                 DWORD(event.timestamp()),
                 { global.x(), global.y() } };
}

std::optional<MSG> key_message(QKeyEvent const& event)
{
    // Keys held together with Alt become the system variants.
    bool const system = event.modifiers() & Qt::AltModifier;
    UINT message = 0;
    if (event.type() == QEvent::KeyPress)
        message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    else
        message = system ? WM_SYSKEYUP : WM_KEYUP;
    POINT point {};
    GetCursorPos(&point);
    // The target is the widget that has keyboard focus. The point is the cursor position when this
    // message is built.
    return MSG { QApplication::focusWidget(), message, WPARAM(VirtualKeyOf(event.key())),
                 LPARAM(event.isAutoRepeat() ? 0x40000001 : 1), DWORD(event.timestamp()), point };
}

std::optional<MSG> wheel_message(QWheelEvent const& event)
{
    QPoint const global = event.globalPosition().toPoint();
    // The vertical delta goes into the high word as a signed 16-bit value, so -120 becomes 0xFF88.
    auto const delta = std::int16_t(event.angleDelta().y());
    return MSG { QApplication::widgetAt(global), WM_MOUSEWHEEL,
                 key_state(event.buttons(), event.modifiers()) | (WPARAM(std::uint16_t(delta)) << 16),
                 make_lparam(global.x(), global.y()), DWORD(event.timestamp()), { global.x(), global.y() } };
}

}

std::optional<MSG> QueuedMessage(QObject* receiver, QEvent* event)
{
    // Only events sent to a QWindow count. Events between widgets return nothing.
    if (!receiver->isWindowType())
        return std::nullopt;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
        return mouse_message(static_cast<QWindow*>(receiver), static_cast<QMouseEvent const&>(*event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return key_message(static_cast<QKeyEvent const&>(*event));
    case QEvent::Wheel:
        return wheel_message(static_cast<QWheelEvent const&>(*event));
    default:
        return std::nullopt;
    }
}

int VirtualKeyOf(int key)
{
    // Letters and digits keep their Qt code, so Qt::Key_A stays 0x41.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;   // letters and digits share their codes
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_CapsLock:
        return 0x14;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Menu:
        return 0x5D;
    default:
        return 0;
    }
}

}
