#pragma once
// MP3 test material: signals encoded with the lame command into a temporary folder, split into
// frames, and wrapped the way SWF files carry MP3 (DefineSound data, stream blocks).

#include "flash/swf/tags.h"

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

struct Mp3Frame {
    std::span<std::uint8_t const> bytes;
    int samples { 0 };
    int rate { 0 };
};
std::vector<Mp3Frame> split_mp3_frames(std::span<std::uint8_t const>);

// DefineSound data: the signed 16-bit seek count, then the frames.
std::vector<std::uint8_t> define_sound_data(std::span<std::uint8_t const> mp3, std::int16_t seek_samples);

}

namespace flash::audio::testing {

// Splits MP3 frames into one SoundStreamBlock per timeline frame the way authoring tools do:
// block k holds the MP3 frames that end by the end of its frame's sound (the delay included),
// its seek samples say how far into them that frame's sound begins, and its sample count how
// many samples they decode to.
std::vector<swf::SoundStreamBlock> stream_blocks(std::vector<Mp3Frame> const& frames, double frame_rate, int delay);

}
