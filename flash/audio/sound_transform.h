#pragma once
// SoundTransform: how loud a channel plays and how its left and right inputs reach the two
// speakers. AVM1's Sound.setTransform fields are percentages of these: ll → left_to_left,
// lr → right_to_left, rl → left_to_right, rr → right_to_right; setVolume is `volume` × 100.

namespace flash::audio {

struct SoundTransform {
    float volume { 1 };
    float left_to_left { 1 };
    float right_to_left { 0 };
    float left_to_right { 0 };
    float right_to_right { 1 };

    // AVM1's setPan (-100 left only … 100 right only): the far side is turned down, the cross
    // terms cleared; the volume stays.
    void set_pan(int pan);
    // AVM1's getPan.
    int pan() const;

    // This transform applied after `inner` (a clip's transform after a channel's own).
    SoundTransform then(SoundTransform const& outer) const;

    bool is_identity() const;
    friend bool operator==(SoundTransform const&, SoundTransform const&) = default;
};

}
