#pragma once
// SoundLibrary: the audio side's definitions of one movie, made once at load next to the
// display library and kept across rewinds: each DefineSound checked for playing, and the
// stream sound of every timeline gathered frame by frame into a track.

#include "flash/audio/audio.h"
#include "flash/display/library.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace flash::player {

class SoundLibrary {
public:
    // Sounds and streams that cannot play are left out, each with a warning.
    SoundLibrary(display::Library const&, std::vector<std::string>& warnings);

    std::shared_ptr<audio::Sound const> sound(std::uint16_t id) const;
    // The event sound an object of `library` names; null for the movies loaded later, whose
    // sounds this library does not hold.
    std::shared_ptr<audio::Sound const> sound(display::Library const& library, std::uint16_t id) const;
    // The stream of a timeline (the root's or a sprite's), or null when it has none.
    std::shared_ptr<audio::StreamTrack const> stream(display::Timeline const&) const;

private:
    void add_stream(display::Timeline const&, double frame_rate, std::vector<std::string>& warnings);

    std::uint64_t m_library_serial { 0 };
    std::unordered_map<std::uint16_t, std::shared_ptr<audio::Sound const>> m_sounds;
    std::unordered_map<display::Timeline const*, std::shared_ptr<audio::StreamTrack const>> m_streams;
};

}
