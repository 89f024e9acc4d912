#pragma once
// A lesson as a movie: an opening page and one page per symbol or rule, each a labelled run of
// frames with its narration streamed in them, a stop at its end, tabs and buttons to move
// between pages, and a click on any symbol or word to hear it.

#include "content/builder/glyph_font.h"
#include "content/builder/lesson_source.h"
#include "content/builder/sound_bank.h"
#include "flash/swf/tags.h"

#include <string>

namespace content {

inline constexpr double stage_width = 535;
inline constexpr double stage_height = 443;
inline constexpr double lesson_frame_rate = 12;
inline constexpr int lesson_swf_version = 7;

// `glyph_text` holds every character the movie shows beyond the fixed captions (the source
// file's text will do).
flash::swf::Bytes lesson_movie(Lesson const&, std::u16string const& glyph_text, GlyphSource const&, SoundBank&);

}
