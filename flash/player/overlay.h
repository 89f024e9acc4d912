#pragma once
// What the player draws over a rendered frame itself: the caret of the focused input field,
// the yellow rectangle around a button that Tab has focused, and a note when a script was
// stopped.

#include "flash/player/keyboard_input.h"
#include "flash/render/canvas.h"

#include <string>

class QImage;

namespace flash::player {

void draw_focus(QImage&, render::StageView const&, KeyboardInput const&, render::DeviceFontMetrics&);
// A line of text on a dark band along the bottom of the image.
void draw_note(QImage&, std::string const& text);

}
