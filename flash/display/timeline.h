#pragma once
// Timeline: the frames of the root movie or of one sprite, as built once from the file. Each
// frame lists its control tags in file order; labels and scenes name frames. Frames count from 1,
// as the historic player's _currentframe did.

#include "flash/display/warning_log.h"
#include "flash/swf/movie.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace flash::display {

// The tags of a frame that act during playback. They point into the movie the timeline keeps.
using FrameTag = std::variant<swf::PlaceObject const*, swf::RemoveObject const*, swf::DoAction const*,
                              swf::DoInitAction const*, swf::StartSound const*, swf::SoundStreamBlock const*>;

struct Frame {
    std::vector<FrameTag> tags;
};

struct FrameLabel {
    std::string name;   // UTF-8
    int frame { 1 };
};

struct Scene {
    std::string name;   // UTF-8
    int first_frame { 1 };
    int frame_count { 0 };
};

class Timeline {
public:
    // `tags` are the root's or a sprite's tags inside `movie`; definition tags among them are
    // skipped. Tags after the last ShowFrame make one more frame when they do anything.
    static std::shared_ptr<Timeline const> create(std::shared_ptr<swf::Movie const> movie,
                                                  std::span<swf::Tag const> tags, int swf_version, WarningLog&);
    // One empty frame: the timeline of a clip a script creates.
    static std::shared_ptr<Timeline const> empty();

    int frame_count() const { return static_cast<int>(m_frames.size()); }
    // number is clamped into 1..frame_count().
    Frame const& frame(int number) const;

    // Labels match without regard to ASCII case, as the historic player matched them; the first
    // of equal labels wins.
    std::optional<int> frame_of_label(std::string_view name) const;
    std::span<FrameLabel const> labels() const { return m_labels; }
    // The label of the frame itself, if it has one.
    std::optional<std::string_view> label_of(int frame) const;
    // Scenes of the root timeline (DefineSceneAndFrameLabelData); empty when the movie has none.
    std::span<Scene const> scenes() const { return m_scenes; }
    // The stream sound format of this timeline (SoundStreamHead), if it has one.
    swf::SoundStreamHead const* stream_head() const { return m_stream_head; }

private:
    Timeline() = default;
    void add_label(std::string name, int frame);

    std::shared_ptr<swf::Movie const> m_movie;
    std::vector<Frame> m_frames;
    std::vector<FrameLabel> m_labels;
    std::unordered_map<std::string, int> m_label_index;  // lower-case name → frame
    std::vector<Scene> m_scenes;
    swf::SoundStreamHead const* m_stream_head { nullptr };
};

}
