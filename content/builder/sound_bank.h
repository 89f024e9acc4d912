#pragma once
// The lesson's voice: each distinct utterance is spoken once, kept as a clip, and defined once
// as an event sound; narrations are clips strung together and dealt out as stream blocks.

#include "content/builder/voice.h"
#include "flash/swf/builder.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace content {

// Speech paces, in words per minute: isolated sounds slower, so that short consonants last.
inline constexpr int symbol_pace = 110;
inline constexpr int word_pace = 135;

// Clips by utterance, spoken on first use and kept for every lesson that says them again.
class SoundBank {
public:
    Clip const& clip(std::string const& phonemes, int pace);

private:
    std::map<std::pair<std::string, int>, Clip> m_clips;
};

// A DefineSound of the clip, MP3-encoded, added to `movie`; returns its id.
std::uint16_t define_sound(flash::swf::MovieBuilder& movie, Clip const&);

// Utterances one after another with a pause after each.
Clip narration(std::vector<Clip const*> const& parts, double pause_seconds);

inline constexpr flash::swf::SoundSpec mp3_voice_spec { flash::swf::SoundFormat::Mp3, 2, true, false };

// The stream blocks of a narration, one per frame at `frame_rate`.
std::vector<flash::swf::SoundStreamBlock> narration_blocks(Clip const&, double frame_rate);

}
