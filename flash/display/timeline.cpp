/*
 * Builds a Timeline once from a movie's tag list. create walks the tags in file order: playback
 * tags are collected into the current frame until each ShowFrame closes it, and FrameLabel tags,
 * the stream head and the scene data are picked up along the way. Labels pass through add_label,
 * which keeps a case-folded index for lookup and an ordered list for listing and label_of. Scenes
 * are sorted by their first frame, and each one runs until the next begins. Lookups clamp the
 * frame number or return nothing, so a bad number or name never fails.
 */
#include "flash/display/timeline.h"

#include "flash/display/text_encoding.h"
#include "flash/swf/strings.h"

#include <algorithm>

namespace flash::display {

std::shared_ptr<Timeline const> Timeline::create(std::shared_ptr<swf::Movie const> movie, std::span<swf::Tag const> tags,
                                                 int swf_version, WarningLog& warnings)
{
    // The constructor is private, so make_shared cannot reach it and the object is built with new.
    std::shared_ptr<Timeline> timeline(new Timeline);
    timeline->m_movie = std::move(movie);
    Frame current;
    // Labels are held back until every frame exists, so a label that follows the last ShowFrame
    // can be clamped to the final frame count.
    std::vector<std::pair<std::string, int>> pending_labels;
    swf::DefineSceneAndFrameLabelData const* scene_data = nullptr;

    // This is the 1-based number of the frame still being gathered: with two frames already
    // pushed, a FrameLabel names frame 3.
    auto frame_number = [&] { return static_cast<int>(timeline->m_frames.size()) + 1; };
    for (auto const& tag : tags) {
        std::visit([&](auto const& body) {
            using T = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<T, swf::ShowFrame>) {
                timeline->m_frames.push_back(std::move(current));
                current = {};
            } else if constexpr (std::is_same_v<T, swf::PlaceObject> || std::is_same_v<T, swf::RemoveObject>
                                 || std::is_same_v<T, swf::DoAction> || std::is_same_v<T, swf::DoInitAction>
                                 || std::is_same_v<T, swf::StartSound> || std::is_same_v<T, swf::SoundStreamBlock>) {
                // The stored pointer refers into the tag body. The timeline holds `movie` so that
                // these pointers stay valid while it lives.
                current.tags.emplace_back(&body);
            } else if constexpr (std::is_same_v<T, swf::FrameLabel>) {
                pending_labels.emplace_back(swf::decode_string(body.name, swf_version), frame_number());
            } else if constexpr (std::is_same_v<T, swf::SoundStreamHead>) {
                if (timeline->m_stream_head)
                    warnings.add("a timeline has more than one SoundStreamHead; the first one counts");
                else
                    timeline->m_stream_head = &body;
            } else if constexpr (std::is_same_v<T, swf::DefineSceneAndFrameLabelData>) {
                scene_data = &body;
            }
        }, tag.body);
    }
    // Trailing tags make one more frame, and a list with no ShowFrame still gets one empty frame.
    // So frame_count() is at least 1, which frame()'s clamp and the count - 1 below rely on.
    if (!current.tags.empty() || timeline->m_frames.empty())
        timeline->m_frames.push_back(std::move(current));
    for (auto& [name, frame] : pending_labels)
        timeline->add_label(std::move(name), std::min(frame, timeline->frame_count()));

    if (scene_data) {
        int const count = timeline->frame_count();
        for (auto const& entry : scene_data->labels)
            timeline->add_label(swf::decode_string(entry.name, swf_version), static_cast<int>(std::min<std::uint32_t>(entry.frame, count - 1)) + 1);
        for (auto const& entry : scene_data->scenes) {
            int first = static_cast<int>(std::min<std::uint32_t>(entry.frame, count - 1)) + 1;
            timeline->m_scenes.push_back({ swf::decode_string(entry.name, swf_version), first, 0 });
        }
        // A stable sort keeps file order among scenes that start on the same frame.
        std::stable_sort(timeline->m_scenes.begin(), timeline->m_scenes.end(),
                         [](Scene const& a, Scene const& b) { return a.first_frame < b.first_frame; });
        for (std::size_t i = 0; i < timeline->m_scenes.size(); ++i) {
            // Scenes starting at 1 and 4 in 10 frames get 3 and 7 frames. Two scenes with the same
            // start leave the first with 0.
            int end = i + 1 < timeline->m_scenes.size() ? timeline->m_scenes[i + 1].first_frame : count + 1;
            timeline->m_scenes[i].frame_count = end - timeline->m_scenes[i].first_frame;
        }
    }
    return timeline;
}

std::shared_ptr<Timeline const> Timeline::empty()
{
    // A function-local static is initialised once and shared by every caller.
    static std::shared_ptr<Timeline const> const timeline = [] {
        std::shared_ptr<Timeline> empty(new Timeline);
        empty->m_frames.emplace_back();
        return empty;
    }();
    return timeline;
}

void Timeline::add_label(std::string name, int frame)
{
    // The key is case-folded, so "Intro" and "INTRO" collide and the later one is ignored; the
    // list keeps the name as written.
    auto key = fold_ascii_case(name);
    if (m_label_index.contains(key))
        return;
    m_label_index.emplace(std::move(key), frame);
    m_labels.push_back({ std::move(name), frame });
}

Frame const& Timeline::frame(int number) const
{
    // With 5 frames, 0 reads frame 1 and 99 reads frame 5. The vector is never empty, so the index
    // is always in range.
    return m_frames[static_cast<std::size_t>(std::clamp(number, 1, frame_count()) - 1)];
}

std::optional<int> Timeline::frame_of_label(std::string_view name) const
{
    auto found = m_label_index.find(fold_ascii_case(name));
    if (found == m_label_index.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string_view> Timeline::label_of(int frame) const
{
    // A linear scan in insertion order returns the first label added for the frame, as written,
    // not folded. The view points into m_labels.
    for (auto const& label : m_labels) {
        if (label.frame == frame)
            return label.name;
    }
    return std::nullopt;
}

}
