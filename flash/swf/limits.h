#pragma once
// The reader's limits. Every count or size taken from a file is checked against one of these
// before anything is allocated for it, so that a hostile file costs bounded memory and time.
// They sit far above what a real movie of the Flash 6–8 era needs.

#include <cstddef>
#include <cstdint>

namespace flash::swf::limits {

// The whole movie after decompression, header included.
inline constexpr std::size_t max_movie_bytes = 256u << 20;

// DefineSprite inside DefineSprite (real movies never nest; hostile ones may).
inline constexpr int max_sprite_nesting = 16;

// Tags in all timelines of a movie together.
inline constexpr std::size_t max_tags = 1u << 18;

// Parsed records of every kind together (shape records, styles, glyphs, text and button records,
// filters, clip actions, ...): this bounds the memory of a movie whose records expand far beyond
// their size in the file.
inline constexpr std::size_t max_records = 1u << 21;

inline constexpr std::size_t max_shape_records = 1u << 18;   // edges and style changes per shape
inline constexpr std::size_t max_styles = 1u << 15;          // fill or line styles per style array (traced bitmaps have thousands)
inline constexpr std::size_t max_gradient_records = 15;
inline constexpr std::size_t max_font_glyphs = 0xFFFF;
inline constexpr std::size_t max_text_records = 1u << 16;    // per DefineText, glyph entries included
inline constexpr std::size_t max_filters = 64;               // per placement or button record
inline constexpr std::size_t max_convolution_cells = 1024;   // matrix_x · matrix_y
inline constexpr std::size_t max_clip_actions = 1024;
inline constexpr std::size_t max_button_records = 1024;

}
