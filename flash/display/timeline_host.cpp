/*
 * Default bodies for every TimelineHost hook. Each one ignores its arguments and returns, so a
 * host that overrides nothing plays movies with no scripts, sounds or object notifications.
 */
#include "flash/display/timeline_host.h"

namespace flash::display {

void TimelineHost::run_actions(MovieClip&, std::span<std::uint8_t const>) { }
void TimelineHost::clip_event(MovieClip&, ClipEvent) { }
void TimelineHost::run_init_actions(MovieClip&, std::uint16_t, std::span<std::uint8_t const>) { }
void TimelineHost::start_sound(MovieClip&, std::uint16_t, swf::SoundInfo const&) { }
void TimelineHost::stream_block(MovieClip&, swf::SoundStreamHead const&, int, std::span<std::uint8_t const>) { }
void TimelineHost::stream_stop(MovieClip&) { }
void TimelineHost::object_created(DisplayObject&) { }
void TimelineHost::object_removed(DisplayObject&) { }

}
