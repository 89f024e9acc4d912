#pragma once
// TimelineHost: what the display side hands to the rest of the engine while movies play.
// Scripts, sounds and streams are not the display side's to run; it calls these hooks at the
// moment the historic player did, and the player wires them to the interpreter and the mixer.
// Every hook does nothing by default, so a host overrides only what it handles.
//
// Timing. Frame actions (DoAction) and clip events are queued while timelines step and run, in
// queue order, when the stage drains its action queue (the end of Stage::advance_frame, or
// Stage::run_queued_actions after input). Everything else is called synchronously, at the tag
// or change that causes it: a hook may re-enter the stage (a goto from a script), and the stage
// copes with objects removed meanwhile.

#include "flash/swf/tags.h"

#include <cstdint>
#include <span>

namespace flash::display {

class DisplayObject;
class MovieClip;

// The clip events the display side raises itself. Construct comes first, before any queued
// frame action, for clips the timeline creates (a class registered for the clip's symbol is
// constructed then); Load comes with a clip's first frame, EnterFrame with every later frame,
// Unload when the clip leaves the display list.
enum class ClipEvent { Construct, Load, EnterFrame, Unload };

class TimelineHost {
public:
    virtual ~TimelineHost() = default;

    // Queued: a frame's DoAction, or the onClipEvent record of a clip for a raised event, run
    // with `clip` as target and `this`.
    virtual void run_actions(MovieClip& clip, std::span<std::uint8_t const> actions);
    // Queued, after the clip's matching onClipEvent records ran: the script side's own handlers
    // (onLoad, onEnterFrame, onUnload, a registered class's constructor).
    virtual void clip_event(MovieClip& clip, ClipEvent);
    // Immediately, once per sprite id, when a timeline first passes the DoInitAction's frame;
    // `clip` is the timeline that holds the tag.
    virtual void run_init_actions(MovieClip& clip, std::uint16_t sprite_id, std::span<std::uint8_t const> actions);

    // Immediately: a StartSound tag of a frame that plays (info.sync_stop asks to stop it).
    virtual void start_sound(MovieClip& clip, std::uint16_t sound_id, swf::SoundInfo const&);
    // Immediately: the stream sound block of the frame the playing clip just entered.
    virtual void stream_block(MovieClip& clip, swf::SoundStreamHead const&, int frame, std::span<std::uint8_t const> block);
    // Immediately: the clip's stream must fall silent (stop, goto, removal).
    virtual void stream_stop(MovieClip& clip);

    // Immediately: an object joined a display list (name, depth and placement already set), or
    // left it. A removed object stays valid until the action queue has run.
    virtual void object_created(DisplayObject&);
    virtual void object_removed(DisplayObject&);
};

}
