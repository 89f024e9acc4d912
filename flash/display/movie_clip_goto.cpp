// MovieClip gotos. Timelines store changes from frame to frame, so a goto replays the
// placements between where the clip is and where it goes (from frame 1 when going back) and
// merges them per depth into one command each, then brings the list to that state in one go.
// Objects that the target frame shows as the same placement keep their state (a child clip
// keeps playing); new ones are created; the target frame's actions and sounds run as if the
// playhead had arrived there.

#include "flash/display/movie_clip.h"

#include "flash/display/placement.h"
#include "flash/display/stage.h"
#include "flash/swf/strings.h"

#include <algorithm>
#include <map>
#include <vector>

namespace flash::display {

namespace {

// The merged placements of one depth on the way to the target frame.
struct GotoCommand {
    int depth { 0 };
    int order { 0 };                  // first placement's position in the replay
    int frame { 0 };                  // the frame that placed the object (or swapped its character)
    std::optional<std::uint16_t> character_id;
    bool creates { false };           // a plain place, not a move
    swf::PlaceObject const* creator { nullptr };  // the tag with the name, clip depth and clip actions
    Placement placement;
};

}

void MovieClip::run_goto(int target)
{
    stop_stream();
    bool const rewind = target < m_current_frame;
    int const last = std::min(target, total_frames());

    std::map<int, GotoCommand> commands;
    int order = 0;
    int frame = rewind ? 0 : m_current_frame;
    while (frame < last) {
        ++frame;
        for (auto const& tag : m_timeline->frame(frame).tags) {
            if (removed())
                return;
            if (auto const* const* place = std::get_if<swf::PlaceObject const*>(&tag)) {
                auto const& po = **place;
                auto [entry, inserted] = commands.try_emplace(po.depth);
                auto& command = entry->second;
                if (inserted) {
                    command.depth = po.depth;
                    command.order = ++order;
                    command.frame = frame;
                }
                if (!po.move) {
                    command.frame = frame;
                    command.creates = true;
                    command.character_id = po.character_id;
                    command.creator = &po;
                    command.placement = Placement::from(po);
                    if (rewind)
                        command.placement.fill_defaults();
                    continue;
                }
                if (po.character_id) {
                    command.character_id = po.character_id;
                    command.frame = frame;
                }
                command.placement.merge(po);
            } else if (auto const* const* remove = std::get_if<swf::RemoveObject const*>(&tag)) {
                int depth = (*remove)->depth;
                commands.erase(depth);
                // Going forward, what the skipped frames remove goes now; going back, the list
                // is judged as a whole below.
                if (!rewind) {
                    auto* child = m_children.at_depth(depth);
                    if (child && child->placed_by() == PlacedBy::Timeline)
                        remove_at(depth);
                }
            } else if (auto const* const* init = std::get_if<swf::DoInitAction const*>(&tag)) {
                stage().run_init_actions(*this, **init);
            }
        }
    }

    if (rewind) {
        // An object survives when the target frame shows it as the same placement: same
        // character, placed by the same frame. Script-placed objects are not the timeline's.
        std::vector<int> gone;
        for (auto const& [depth, child] : m_children) {
            if (child->placed_by() == PlacedBy::Script)
                continue;
            auto found = commands.find(depth);
            bool survives = found != commands.end() && found->second.character_id == child->character_id()
                && found->second.frame == child->place_frame();
            if (!survives)
                gone.push_back(depth);
        }
        for (int depth : gone)
            remove_at(depth);
    }

    std::vector<GotoCommand const*> ordered;
    for (auto const& [depth, command] : commands)
        ordered.push_back(&command);
    std::sort(ordered.begin(), ordered.end(), [](auto const* a, auto const* b) { return a->order < b->order; });

    auto run_command = [&](GotoCommand const& command) {
        auto* child = m_children.at_depth(command.depth);
        if (child && child->placed_by() == PlacedBy::Script)
            return;
        if (child && (rewind || !command.creates)) {
            if (command.character_id && *command.character_id != child->character_id()) {
                replace_character(*child, *command.character_id);
                child->m_place_frame = command.frame;
            }
            command.placement.apply_to(*child);
            return;
        }
        if (!command.character_id)
            return;
        Creation creation;
        if (command.creator) {
            if (command.creator->name)
                creation.name = swf::decode_string(*command.creator->name, library().swf_version());
            creation.clip_depth = command.creator->clip_depth.value_or(0);
            creation.clip_actions = command.creator->clip_actions;
        }
        creation.place_frame = command.frame;
        instantiate(*command.character_id, command.depth, creation, command.placement);
    };

    // Children that existed before the target frame run their first frame before the target
    // frame's own actions are queued; those the target frame places run after, as in normal play.
    for (auto const* command : ordered) {
        if (command->frame < target && !removed())
            run_command(*command);
    }
    m_current_frame = last;
    if (target <= total_frames() && !removed())
        run_frame_tags(target, TagSet::WithoutDisplayList);
    for (auto const* command : ordered) {
        if (command->frame >= target && !removed())
            run_command(*command);
    }
}

}
