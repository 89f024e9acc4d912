#pragma once
// StreamTrack: one timeline's stream sound — its SoundStreamHead and the SoundStreamBlock of
// each frame — gathered frame by frame while the timeline is read, then shared read-only by
// the channels that play it. A channel can start at any frame that has a block and plays the
// following blocks without waiting for the timeline, so the sound never starves; the timeline
// follows the channel's clock instead (see Mixer::stream_clock).

#include "flash/audio/decoder.h"

#include <memory>
#include <vector>

namespace flash::audio {

class StreamTrack {
public:
    struct Block {
        int frame { 0 };
        swf::Bytes data;    // MP3: sample count (u16), seek samples (s16), then frames
    };

    // `frame_rate` is the movie's, in which the stream's clock counts. Refuses codecs this
    // module cannot play (Nellymoser is reported as such) and rates it cannot convert.
    static Result<std::unique_ptr<StreamTrack>> create(swf::SoundStreamHead const&, double frame_rate);

    // Adds the block shown with timeline frame `frame` (zero-based). Frames must rise; a
    // second block for a frame, an oversized block or one block too many is refused.
    Result<void> add_block(int frame, swf::SoundStreamBlock);

    swf::SoundStreamHead const& head() const { return m_head; }
    double frame_rate() const { return m_frame_rate; }
    std::vector<Block> const& blocks() const { return m_blocks; }
    // The index of the block of `frame`, or -1.
    int block_index(int frame) const;
    bool has_block(int frame) const { return block_index(frame) >= 0; }

private:
    StreamTrack(swf::SoundStreamHead const& head, double frame_rate) : m_head(head), m_frame_rate(frame_rate) { }

    swf::SoundStreamHead m_head;
    double m_frame_rate;
    std::vector<Block> m_blocks;
};

}
