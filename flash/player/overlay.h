#pragma once
// What the player draws over a rendered frame itself: the caret of the focused input field,
// and the yellow rectangle around a button that Tab has focused.

#include "flash/player/keyboard_input.h"
#include "flash/render/canvas.h"

class QImage;

namespace flash::player {

void draw_focus(QImage&, render::StageView const&, KeyboardInput const&, render::DeviceFontMetrics&);

}
