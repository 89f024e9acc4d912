/*
 * Implements AVM1's pan, reading the pan back from the two direct gains, and composing two
 * transforms as a 2×2 gain matrix product with multiplied volumes.
 */
#include "flash/audio/sound_transform.h"

#include <algorithm>
#include <cmath>

namespace flash::audio {

void SoundTransform::set_pan(int pan)
{
    pan = std::clamp(pan, -100, 100);
    // Pan 40 gives left_to_left 0.6 and right_to_right 1, and pan() turns that back into
    // lround(0.4 × 100) = 40.
    left_to_left = pan > 0 ? (100 - pan) / 100.0f : 1.0f;
    right_to_right = pan < 0 ? (100 + pan) / 100.0f : 1.0f;
    right_to_left = 0;
    left_to_right = 0;
}

int SoundTransform::pan() const
{
    // Only the direct gains count here, so any cross terms are ignored.
    return static_cast<int>(std::lround((right_to_right - left_to_left) * 100));
}

SoundTransform SoundTransform::then(SoundTransform const& outer) const
{
    SoundTransform result;
    result.volume = volume * outer.volume;
    // Each output gain is a row of `outer` times a column of this transform, so `outer` mixes the
    // speakers this one already produced.
    result.left_to_left = outer.left_to_left * left_to_left + outer.right_to_left * left_to_right;
    result.right_to_left = outer.left_to_left * right_to_left + outer.right_to_left * right_to_right;
    result.left_to_right = outer.left_to_right * left_to_left + outer.right_to_right * left_to_right;
    result.right_to_right = outer.left_to_right * right_to_left + outer.right_to_right * right_to_right;
    return result;
}

bool SoundTransform::is_identity() const
{
    return *this == SoundTransform {};
}

}
