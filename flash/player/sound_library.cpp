/*
 * Builds, once for a loaded movie, the audio its definitions can play. Each DefineSound tag
 * becomes an audio::Sound keyed by its id. Each timeline that has a stream head (the root and
 * every sprite the display library holds) becomes a StreamTrack filled with that timeline's
 * SoundStreamBlocks. A failure only adds a warning and leaves that entry out. After construction
 * the maps are only read, and sound lookups compare library serials so that objects from another
 * library get null.
 */
#include "flash/player/sound_library.h"

namespace flash::player {

SoundLibrary::SoundLibrary(display::Library const& library, std::vector<std::string>& warnings)
    : m_library_serial(library.serial())
{
    double const frame_rate = library.frame_rate();
    add_stream(*library.root_timeline(), frame_rate, warnings);
    for (auto const& tag : library.movie().tags) {
        if (auto const* sound = std::get_if<swf::DefineSound>(&tag.body)) {
            auto created = audio::Sound::create(*sound);
            if (created.is_error())
                warnings.push_back("sound " + std::to_string(sound->id) + " cannot play: " + created.error().to_string());
            else
                m_sounds.emplace(sound->id, created.release_value());
        } else if (auto const* sprite = std::get_if<swf::DefineSprite>(&tag.body)) {
            // A sprite the display library does not hold gives no definition, and so gets no
            // stream.
            if (auto definition = library.sprite(sprite->id))
                add_stream(*definition->timeline, frame_rate, warnings);
        }
    }
}

void SoundLibrary::add_stream(display::Timeline const& timeline, double frame_rate, std::vector<std::string>& warnings)
{
    auto const* head = timeline.stream_head();
    // A timeline without a stream head has no stream, and a timeline already added is not built
    // twice.
    if (!head || m_streams.contains(&timeline))
        return;
    auto created = audio::StreamTrack::create(*head, frame_rate);
    if (created.is_error()) {
        warnings.push_back("a stream sound cannot play: " + created.error().to_string());
        return;
    }
    auto track = created.release_value();
    // Frames are walked in order, so blocks reach the track in frame order. A block the track
    // rejects is dropped on its own, and the rest of the track is kept.
    for (int frame = 1; frame <= timeline.frame_count(); ++frame) {
        for (auto const& tag : timeline.frame(frame).tags) {
            auto const* const* block = std::get_if<swf::SoundStreamBlock const*>(&tag);
            if (!block)
                continue;
            // The track counts frames from 0, the timeline from 1.
            auto added = track->add_block(frame - 1, **block);
            if (added.is_error())
                warnings.push_back("a stream block is left out: " + added.error().to_string());
        }
    }
    m_streams.emplace(&timeline, std::move(track));
}

std::shared_ptr<audio::Sound const> SoundLibrary::sound(std::uint16_t id) const
{
    auto found = m_sounds.find(id);
    return found == m_sounds.end() ? nullptr : found->second;
}

std::shared_ptr<audio::Sound const> SoundLibrary::sound(display::Library const& library, std::uint16_t id) const
{
    // An object from a library with another serial gets null even when its id matches one here,
    // because ids only name sounds within one movie.
    return library.serial() == m_library_serial ? sound(id) : nullptr;
}

std::shared_ptr<audio::StreamTrack const> SoundLibrary::stream(display::Timeline const& timeline) const
{
    auto found = m_streams.find(&timeline);
    return found == m_streams.end() ? nullptr : found->second;
}

}
