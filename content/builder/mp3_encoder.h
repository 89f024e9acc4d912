#pragma once
// Clips to MP3 as lesson movies carry their sound: mono, constant bit rate, no tag frames.

#include "content/builder/voice.h"
#include "flash/swf/tags.h"

namespace content {

// lame's delay at the start of what it encodes, plus the decoder's: the seek samples of a
// DefineSound and the latency seek of a stream.
inline constexpr int mp3_start_delay = 576 + 529;

flash::swf::Bytes encode_mp3(Clip const&);

}
