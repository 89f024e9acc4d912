#pragma once
// How Qt's events stand for the messages of the window system's queue.

#include "win32/win32.h"

#include <QEvent>
#include <QObject>
#include <optional>

namespace vcl {

// The queued message that an event stands for, when it is one: mouse and keyboard input as
// the window system delivers it to one of the program's top-level windows, before any widget
// has seen it. Events sent from widget to widget are not queued messages.
std::optional<MSG> QueuedMessage(QObject* receiver, QEvent* event);

// The Windows virtual-key code of a Qt key, or 0 for keys without one.
int VirtualKeyOf(int qt_key);

}
