/*
 * Places one channel's output inside a mixer block: it waits until the channel's start frame,
 * pulls frames through the subclass's produce() into scratch, and adds them to the block through
 * the 2×2 matrix of the transform.
 */
#include "flash/audio/channel.h"

namespace flash::audio {

bool Channel::mix_into(std::span<StereoFrame> block, std::span<StereoFrame> scratch, std::uint64_t block_start,
                       SoundTransform const& transform)
{
    // A start inside this block begins at its own frame; a start already past begins at once.
    std::size_t offset = 0;
    if (m_start_at > block_start) {
        // A start beyond this block adds nothing but keeps the channel alive.
        if (m_start_at - block_start >= block.size())
            return true;
        offset = static_cast<std::size_t>(m_start_at - block_start);
    }
    auto target = block.subspan(offset);
    auto produced = produce(scratch.first(target.size()));
    m_played += produced;

    // Each output side is a volume-scaled mix of both inputs, so pan and channel swaps are one
    // matrix.
    float const ll = transform.volume * transform.left_to_left;
    float const rl = transform.volume * transform.right_to_left;
    float const lr = transform.volume * transform.left_to_right;
    float const rr = transform.volume * transform.right_to_right;
    for (std::size_t i = 0; i < produced; ++i) {
        auto in = scratch[i];
        target[i].left += ll * in.left + rl * in.right;
        target[i].right += lr * in.left + rr * in.right;
    }
    // A short produce() means the channel ended, and the mixer then drops it.
    return produced == target.size();
}

}
