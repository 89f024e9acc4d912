#pragma once
// MP3 test material: signals encoded with the lame command into a temporary folder, split into
// frames, and wrapped the way SWF files carry MP3 (DefineSound data, stream blocks).

#include "flash/swf/mp3_packaging.h"

#include <cstdint>
#include <span>
#include <vector>

namespace flash::audio::testing {

// lame's own delay plus the decoder's: what an authoring tool writes as a sound's seek samples.
inline constexpr int lame_encoder_delay = 576;
inline constexpr int decoder_delay = 529;

// A mono signal at `rate`: a sweep from 200 Hz up to a fifth of the rate, then a steady tone.
std::vector<float> sweep_then_tone(int rate, double sweep_seconds, double tone_hz, double tone_seconds);

// Encodes mono samples at constant bit rate without a leading tag frame. Empty on failure.
std::vector<std::uint8_t> encode_mp3(std::span<float const> samples, int rate, int kbps);

using swf::define_sound_data;
using swf::Mp3Frame;
using swf::split_mp3_frames;
using swf::stream_blocks;

}
