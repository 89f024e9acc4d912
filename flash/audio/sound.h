#pragma once
// Sound: one DefineSound, checked once and then shared read-only by every channel that plays it.

#include "flash/audio/decoder.h"

#include <memory>

namespace flash::audio {

class Sound {
public:
    // Takes the tag (move it in to avoid copying the data). Refuses unsupported codecs, bad rate
    // codes and sizes or sample counts beyond the limits.
    static Result<std::shared_ptr<Sound const>> create(swf::DefineSound);

    std::uint16_t id() const { return m_tag.id; }
    swf::SoundSpec encoding() const { return m_tag.spec; }
    std::uint32_t sample_count() const { return m_tag.sample_count; }
    // The length in output frames (44.1 kHz), from the tag's sample count; AVM1's
    // Sound.duration is this in milliseconds. 0 when the tag gives no count.
    std::uint64_t output_frames() const;

    // A fresh decoder positioned at the first frame (after an MP3's seek samples).
    Result<std::unique_ptr<Decoder>> make_decoder() const;

private:
    explicit Sound(swf::DefineSound tag) : m_tag(std::move(tag)) { }
    swf::DefineSound m_tag;
};

}
