#pragma once
// The audio module's public interface: what the player, AVM1 and the tools may use.
// (The Qt Multimedia output is separate: flash/audio/qt_audio_output.h, library flash_audio_qt.)
//
// At load, for each DefineSound: Sound::create(tag) → shared_ptr<Sound const>, kept by id.
// For each timeline with a SoundStreamHead: StreamTrack::create(head, frame_rate), then
// add_block(frame, block) for each SoundStreamBlock as the timeline's frames are read.
//
// While playing, with one Mixer per player:
//  - StartSound / a button transition's sound: start_sound(sound, info, {frame_time, owner}),
//    where frame_time is the mixer position of the frame that starts it (headless: the frame
//    index × output frames per frame; live: position() when the frame is run).
//  - Entering, while playing, a frame whose timeline has a stream block and no stream of that
//    timeline playing: start_stream(track, frame, {frame_time, owner}). On every host tick,
//    stream_clock(id).frames_behind(current_frame) says how many frames to step (render only
//    the last of them) or, when negative, to hold; once the clock stops playing, the frame-rate
//    clock takes over again. goto, stop() and the timeline's removal: stop(id).
//  - AVM1 Sound: start → start_sound with SoundInfo{in_point = seconds × 44100, loop_count};
//    stop → stop(id) or stop_owner(clip); setVolume / setPan / setTransform →
//    set_owner_transform(clip, …) (or set_master_transform for a Sound without a target);
//    position → sound_position(id) × 1000 / 44100; duration → Sound::output_frames() likewise;
//    onSoundComplete ← take_completions() once per tick.
//  - stopAllSounds and the StopSounds action: stop_all(). Rewind and a new movie: reset().
//  - Output: QtAudioOutput (live) or mix() after each tick plus WavWriter (headless --wav).

#include "flash/audio/limits.h"
#include "flash/audio/mixer.h"
#include "flash/audio/mixer_types.h"
#include "flash/audio/sound.h"
#include "flash/audio/sound_transform.h"
#include "flash/audio/stream_track.h"
#include "flash/audio/wall_clock_pump.h"
#include "flash/audio/wav_writer.h"
