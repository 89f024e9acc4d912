#pragma once
// MP3 data as SWF files carry it: split into frames, wrapped as DefineSound data with its seek
// samples, or dealt out into one SoundStreamBlock per timeline frame.

#include "flash/swf/tags.h"

#include <cstdint>
#include <span>
#include <vector>

namespace flash::swf {

struct Mp3Frame {
    std::span<std::uint8_t const> bytes;
    int samples { 0 };
    int rate { 0 };
};

// The frames of an MP3 stream that starts with a frame header; stops at the first byte that
// does not begin a whole frame.
std::vector<Mp3Frame> split_mp3_frames(std::span<std::uint8_t const>);

// DefineSound data: the signed 16-bit seek count, then the frames.
Bytes define_sound_data(std::span<std::uint8_t const> mp3, std::int16_t seek_samples);

// Splits MP3 frames into one SoundStreamBlock per timeline frame the way authoring tools do:
// block k holds the MP3 frames that end by the end of its frame's sound (the delay included),
// its seek samples say how far into them that frame's sound begins, and its sample count how
// many samples they decode to.
std::vector<SoundStreamBlock> stream_blocks(std::vector<Mp3Frame> const& frames, double frame_rate, int delay);

}
