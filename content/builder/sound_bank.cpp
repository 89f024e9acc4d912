/*
 * Keeps spoken clips by phonemes and pace, turns a clip into an MP3 DefineSound added to a movie,
 * and joins clips into a narration that is encoded once and split into stream blocks at the
 * movie's frame rate. Both sound paths pass mp3_start_delay, as the seek samples of the
 * DefineSound or the latency seek of the stream.
 */
#include "content/builder/sound_bank.h"

#include "content/builder/mp3_encoder.h"
#include "flash/swf/mp3_packaging.h"

namespace content {

namespace swf = flash::swf;

// The same phonemes at two paces are two entries. A miss calls speak, which may throw and leaves
// the map unchanged; the returned reference stays valid while the bank lives, because std::map
// never moves its nodes.
Clip const& SoundBank::clip(std::string const& phonemes, int pace)
{
    auto const key = std::pair { phonemes, pace };
    auto found = m_clips.find(key);
    if (found == m_clips.end())
        found = m_clips.emplace(key, speak(phonemes, pace)).first;
    return found->second;
}

std::uint16_t define_sound(swf::MovieBuilder& movie, Clip const& voice)
{
    swf::DefineSound sound;
    sound.spec = mp3_voice_spec;
    sound.sample_count = static_cast<std::uint32_t>(voice.size());
    sound.data = swf::define_sound_data(encode_mp3(voice), mp3_start_delay);
    return movie.define(std::move(sound));
}

Clip narration(std::vector<Clip const*> const& parts, double pause_seconds)
{
    Clip result;
    Clip const pause = silence(pause_seconds);
    // A pause also follows the last part, and an empty list gives an empty clip.
    for (Clip const* part : parts) {
        result.insert(result.end(), part->begin(), part->end());
        result.insert(result.end(), pause.begin(), pause.end());
    }
    return result;
}

std::vector<swf::SoundStreamBlock> narration_blocks(Clip const& clip, double frame_rate)
{
    auto const mp3 = encode_mp3(clip);
    return swf::stream_blocks(swf::split_mp3_frames(mp3), frame_rate, mp3_start_delay);
}

}
