#pragma once
// The media inside the seed movies, made in code: JPEG and PNG images, and sound data in every
// format the engine plays.

#include "flash/swf/tags.h"

#include <utility>
#include <vector>

namespace flash::fuzz::seeds {

enum class JpegColors { Gray, Color, Cmyk };
enum class JpegScan { Baseline, Progressive };

// A gradient picture; the scan order and the colour space are what the decoders branch on.
swf::Bytes encode_jpeg(int width, int height, JpegColors, JpegScan);
// A JPEG split as DefineBits and JPEGTables hold it: a stream of only the tables, and the image
// without them.
std::pair<swf::Bytes, swf::Bytes> split_jpeg_tables(swf::Bytes const& jpeg);
swf::Bytes encode_png(int width, int height);

// DefineBitsLossless in the formats its version allows (3: colour-mapped, 4: 15-bit, 5: 32-bit).
swf::DefineBitsLossless lossless(int version, std::uint8_t format, std::uint16_t width, std::uint16_t height);

// DefineSound data of `frames` frames of a tone (MP3 data starts with its seek samples).
swf::DefineSound sound(swf::SoundSpec, int frames);
// An ADPCM sound with `bits` per code (2–5).
swf::DefineSound adpcm_sound(int bits, bool stereo, int frames);

// A stream sound: its head and one block per timeline frame at `frame_rate`.
struct Stream {
    swf::SoundStreamHead head;
    std::vector<swf::SoundStreamBlock> blocks;
};
Stream stream(swf::SoundSpec, double frame_rate, int timeline_frames);

}
