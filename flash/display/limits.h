#pragma once
// The display side's named limits. Hostile movies meet them long before memory or the stack
// run out; what goes past a limit is refused with a warning and the movie plays on.

#include <cstddef>

namespace flash::display {

struct StageLimits {
    // Display objects alive at once on a stage, in every clip and button together.
    std::size_t max_objects { 1'000'000 };
    // Clips inside clips (and buttons): a sprite that places itself stops here.
    int max_nesting { 128 };
    // Queued actions run by one drain of the action queue; frame scripts that keep jumping
    // between frames would otherwise never let the frame end.
    std::size_t max_actions_per_drain { 100'000 };
};

// Characters of text one edit field lays out; longer text is cut.
inline constexpr std::size_t max_text_field_length = 256 * 1024;
// Edges one clip's drawing holds (drawing API); a script that keeps drawing adds nothing more.
inline constexpr std::size_t max_drawing_edges = 200'000;
// Nesting of HTML tags in an html text field; deeper tags are ignored, their text kept.
inline constexpr int max_html_nesting = 64;

}
