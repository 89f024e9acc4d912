#pragma once
// The program icon: a raised amber tile with two black serif capitals, drawn at any size.

#include <QImage>

namespace assets_draw {

QImage draw_program_icon(int size);

}
