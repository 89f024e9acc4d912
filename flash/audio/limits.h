#pragma once
// The audio module's named limits. Every count or size that comes from a movie is checked
// against one of these before anything is allocated or decoded.

#include <cstddef>
#include <cstdint>

namespace flash::audio::limits {

// The mixer's fixed output: 44.1 kHz interleaved stereo.
inline constexpr int output_rate = 44100;

// One hour at 44.1 kHz: longer than any lesson, far below what a hostile count can claim.
inline constexpr std::uint64_t max_sound_samples = 44100ull * 60 * 60;

// A DefineSound's or a stream block's data, as handed over by the reader.
inline constexpr std::size_t max_sound_data_bytes = 64u * 1024 * 1024;
inline constexpr std::size_t max_stream_block_bytes = 1u * 1024 * 1024;

// Blocks in one timeline's stream: one per frame, and timelines stop at 16000 frames.
inline constexpr std::size_t max_stream_blocks = 16000;

// Samples an MP3 sound or stream block may ask to skip at its start (a signed 16-bit field).
inline constexpr int max_seek_samples = 32767;

// Channels playing at once; a start beyond this is refused rather than growing without bound.
inline constexpr std::size_t max_channels = 256;

// Completion notices kept until the player collects them; older ones are dropped first.
inline constexpr std::size_t max_pending_completions = 256;

// Envelope points of one SoundInfo (the file stores the count in a byte).
inline constexpr std::size_t max_envelope_points = 255;

}
