#pragma once
// The two sound cues, synthesised so that every build of the generator writes the same bytes.

#include <QByteArray>

namespace assets_draw {

QByteArray click_cue_wav();  // a soft wooden click, about 60 ms
QByteArray exit_cue_wav();   // a falling three-note chime, about 0.6 s

}
