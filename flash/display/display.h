#pragma once
// flash/display: what other modules may use of the display side.
//
//   Library::create(movie)         immutable definitions of a parsed movie, shared
//   Stage(library, host, metrics)  the playback state: root clip, display lists, action queue
//   Stage::advance_frame()         one frame in the historic player's order, then queued actions
//   TimelineHost                   hooks for scripts, sounds and streams (the player implements it)
//   MovieClip / Button / EditText  what scripts and input act on (goto, state, text)
//   render_stage(stage, canvas)    draws a frame through the render contract
//
// Everything is single-threaded and throws nothing; bad definitions and refused placements end
// up in the WarningLogs of the Library and the Stage.

#include "flash/display/button.h"
#include "flash/display/characters.h"
#include "flash/display/display_list.h"
#include "flash/display/display_object.h"
#include "flash/display/edit_text.h"
#include "flash/display/font.h"
#include "flash/display/html_text.h"
#include "flash/display/library.h"
#include "flash/display/limits.h"
#include "flash/display/movie_clip.h"
#include "flash/display/shape_object.h"
#include "flash/display/stage.h"
#include "flash/display/stage_renderer.h"
#include "flash/display/static_text.h"
#include "flash/display/text_encoding.h"
#include "flash/display/text_format.h"
#include "flash/display/text_layout.h"
#include "flash/display/timeline.h"
#include "flash/display/timeline_host.h"
#include "flash/display/transform.h"
#include "flash/display/warning_log.h"
