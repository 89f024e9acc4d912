/*
 * Builds a stream track: create checks the codec and the frame rate, add_block appends blocks in
 * strictly rising frame order within the limits, and block_index binary-searches that order.
 */
#include "flash/audio/stream_track.h"

#include "flash/audio/limits.h"

#include <algorithm>

namespace flash::audio {

Result<std::unique_ptr<StreamTrack>> StreamTrack::create(swf::SoundStreamHead const& head, double frame_rate)
{
    TRY(check_supported(head.stream));
    // Written as a negated range test, so a NaN frame rate is refused as well.
    if (!(frame_rate > 0 && frame_rate <= 256))
        return make_error(ErrorKind::Invalid, "stream sound needs a frame rate between 0 and 256");
    return std::unique_ptr<StreamTrack>(new StreamTrack(head, frame_rate));
}

Result<void> StreamTrack::add_block(int frame, swf::SoundStreamBlock block)
{
    // Requiring strictly rising frames refuses duplicates and keeps the vector sorted for
    // lower_bound.
    if (frame < 0 || (!m_blocks.empty() && frame <= m_blocks.back().frame))
        return make_error(ErrorKind::Invalid, "stream block out of frame order");
    if (m_blocks.size() >= limits::max_stream_blocks)
        return make_error(ErrorKind::Limit, "too many stream blocks");
    if (block.data.size() > limits::max_stream_block_bytes)
        return make_error(ErrorKind::Limit, "stream block too large");
    // StreamDecoder reads the seek field from bytes 2–3 and skips the first 4 bytes, so shorter
    // MP3 blocks are refused here.
    if (m_head.stream.format == swf::SoundFormat::Mp3 && block.data.size() < 4)
        return make_error(ErrorKind::Truncated, "MP3 stream block too short");
    m_blocks.push_back({ frame, std::move(block.data) });
    return {};
}

int StreamTrack::block_index(int frame) const
{
    auto found = std::lower_bound(m_blocks.begin(), m_blocks.end(), frame,
                                  [](Block const& block, int wanted) { return block.frame < wanted; });
    // With blocks at frames 3, 5 and 8, asking for 6 lands on the block at 8, which does not
    // match, so the result is −1.
    if (found == m_blocks.end() || found->frame != frame)
        return -1;
    return static_cast<int>(found - m_blocks.begin());
}

}
