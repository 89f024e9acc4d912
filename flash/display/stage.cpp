/*
 * Holds the playback state of a movie: it builds display objects from library characters, gives
 * each live object an id in a lookup table, and keeps clips in an intrusive doubly linked
 * execution list that advance_frame walks. Stepping and script hooks feed two queues, one for
 * Construct events and one for everything else, and run_queued_actions drains them once stepping
 * ends, with a cap on how many run. New objects come from make_* (limits checked, parent links
 * set); the caller inserts them and then calls adopt. retire marks a subtree, unlinks its clips,
 * queues Unload events and parks its owner in m_removed until the drain ends, so queued work can
 * still reach it.
 */
#include "flash/display/stage.h"

#include "flash/display/button.h"
#include "flash/display/edit_text.h"
#include "flash/display/movie_clip.h"
#include "flash/display/shape_object.h"
#include "flash/display/static_text.h"
#include "flash/display/transform.h"

namespace flash::display {

namespace {

// The onClipEvent flags that answer each event the display side raises.
std::uint32_t clip_event_flags(ClipEvent event)
{
    // Construct answers both the Initialize and the Construct flag, so one queued event runs
    // handlers registered for either.
    switch (event) {
    case ClipEvent::Construct:
        return swf::clip_event::Initialize | swf::clip_event::Construct;
    case ClipEvent::Load:
        return swf::clip_event::Load;
    case ClipEvent::EnterFrame:
        return swf::clip_event::EnterFrame;
    case ClipEvent::Unload:
        return swf::clip_event::Unload;
    }
    // Reached only for a value outside the listed events; no flags means no clip-action record
    // matches.
    return 0;
}

}

Stage::Stage(std::shared_ptr<Library const> library, TimelineHost& host, render::DeviceFontMetrics& font_metrics,
             StageLimits limits)
    : m_library(std::move(library))
    , m_host(host)
    , m_font_metrics(font_metrics)
    , m_limits(limits)
{
    // The root is level 0 and lives outside m_levels.
    m_root = make_level(m_library);
    // It has no parent, so adopt queues no Construct for it, and Later leaves its frame 1 for the
    // first advance_frame.
    adopt(*m_root, FirstFrame::Later);
}

Stage::~Stage()
{
    // Every display object is destroyed here, retired ones first, while m_objects, the host and
    // the queues still exist.
    m_removed.clear();
    m_levels.clear();
    m_root.reset();
}

std::unique_ptr<MovieClip> Stage::make_level(std::shared_ptr<Library const> library)
{
    // The level clip keeps its own library, so characters placed anywhere under it are looked up
    // in that movie.
    auto clip = std::make_unique<MovieClip>(*this, 0, library->root_timeline());
    clip->m_library = std::move(library);
    return clip;
}

MovieClip* Stage::level(int number) const
{
    if (number == 0)
        return m_root.get();
    auto found = m_levels.find(number);
    return found == m_levels.end() ? nullptr : found->second.get();
}

MovieClip* Stage::load_level(int number, std::shared_ptr<Library const> library)
{
    // Level 0 is the root, which cannot be replaced, and negative numbers are refused.
    if (number < 1)
        return nullptr;
    // An occupied slot is retired first, so the old movie's Unload events are queued before
    // anything from the new one.
    unload_level(number);
    auto& slot = m_levels[number];
    slot = make_level(std::move(library));
    adopt(*slot, FirstFrame::Later);
    return slot.get();
}

void Stage::unload_level(int number)
{
    auto found = m_levels.find(number);
    if (found == m_levels.end())
        return;
    // The clip is moved out before the erase so that retire can keep it alive in m_removed.
    auto level = std::move(found->second);
    m_levels.erase(found);
    retire(std::move(level));
}

std::uint64_t Stage::register_object(DisplayObject& object)
{
    // Ids start at 1 and only grow, so the default id 0 of a QueuedAction never matches an object
    // and a stale id never reaches a newer one.
    auto id = m_next_id++;
    m_objects.emplace(id, &object);
    return id;
}

void Stage::unregister_object(std::uint64_t id)
{
    m_objects.erase(id);
}

DisplayObject* Stage::object(std::uint64_t id) const
{
    auto found = m_objects.find(id);
    return found == m_objects.end() ? nullptr : found->second;
}

std::vector<MovieClip*> Stage::execution_order() const
{
    std::vector<MovieClip*> order;
    // link_execution inserts at the head, so this lists the most recently linked clips first.
    for (auto* clip = m_execution_head; clip; clip = clip->m_execution_next)
        order.push_back(clip);
    return order;
}

void Stage::advance_frame()
{
    // A hook that calls this while clips step or the queue drains gets nothing.
    if (m_stepping || m_draining)
        return;
    m_stepping = true;
    // The cursor lives on the stage so that unlink_execution can move it past a clip removed
    // during run_frame. Clips linked during the walk go in at the head, behind the cursor, so they
    // are not stepped again this frame.
    m_walk_next = m_execution_head;
    while (auto* clip = m_walk_next) {
        m_walk_next = clip->m_execution_next;
        clip->run_frame();
    }
    m_stepping = false;
    // Called after m_stepping is cleared, because the drain returns at once while stepping.
    run_queued_actions();
}

void Stage::run_queued_actions()
{
    if (m_draining || m_stepping)
        return;
    m_draining = true;
    // Scripts may queue more as they run (a goto queues the new frame's actions); those count
    // against the limit, so frames that jump to each other cannot hold the frame forever.
    std::size_t const queued_before = m_construct_queue.size() + m_action_queue.size();
    std::size_t ran = 0;
    while (!m_construct_queue.empty() || !m_action_queue.empty()) {
        if (ran >= queued_before + m_limits.max_actions_per_drain) {
            warn("more than " + std::to_string(m_limits.max_actions_per_drain)
                 + " actions were queued by scripts in one frame; the rest are dropped");
            m_construct_queue.clear();
            m_action_queue.clear();
            break;
        }
        // The Construct queue is checked on every pass, so a Construct queued by a running action
        // goes before the remaining frame actions.
        auto& queue = m_construct_queue.empty() ? m_action_queue : m_construct_queue;
        // Copied, because pop_front destroys the element and run may queue more.
        auto action = queue.front();
        queue.pop_front();
        ++ran;
        run(action);
    }
    m_draining = false;
    // Retired objects are freed only once both queues are empty, so their Unload events ran while
    // they still existed.
    m_removed.clear();
}

void Stage::run(QueuedAction const& action)
{
    // The clip is found by id, so work for an object already destroyed or for a non-clip is
    // skipped.
    auto* object = this->object(action.clip);
    if (!object || object->kind() != ObjectKind::MovieClip)
        return;
    auto& clip = static_cast<MovieClip&>(*object);
    if (auto const* actions = std::get_if<std::span<std::uint8_t const>>(&action.work)) {
        // Frame actions of a clip removed after they were queued are dropped.
        if (!clip.removed())
            m_host.run_actions(clip, *actions);
        return;
    }
    auto event = std::get<ClipEvent>(action.work);
    // A removed clip still gets its Unload handlers; every other event for it is dropped.
    if (clip.removed() && event != ClipEvent::Unload)
        return;
    auto flags = clip_event_flags(event);
    // Every clip-action record whose event mask shares a bit with the flags runs, in record order,
    // before the host hears of the event.
    for (auto const& record : clip.clip_actions()) {
        if (record.events & flags)
            m_host.run_actions(clip, record.actions);
    }
    m_host.clip_event(clip, event);
}

void Stage::queue_actions(MovieClip& clip, std::span<std::uint8_t const> actions)
{
    // An empty action block is never queued.
    if (!actions.empty())
        m_action_queue.push_back({ clip.id(), actions });
}

void Stage::queue_event(MovieClip& clip, ClipEvent event)
{
    auto& queue = event == ClipEvent::Construct ? m_construct_queue : m_action_queue;
    queue.push_back({ clip.id(), event });
}

void Stage::run_init_actions(MovieClip& clip, swf::DoInitAction const& tag)
{
    // The key is the library serial with the sprite id, so a sprite's init actions run once per
    // loaded movie however many frames or instances carry the tag, and two movies that use the
    // same sprite id each run their own.
    if (!m_init_actions_run.insert({ clip.library().serial(), tag.sprite_id }).second)
        return;
    m_host.run_init_actions(clip, tag.sprite_id, tag.actions);
}

bool Stage::may_create(DisplayObject const& parent)
{
    if (m_objects.size() >= m_limits.max_objects) {
        warn("the stage holds " + std::to_string(m_limits.max_objects) + " objects; no more are placed");
        return false;
    }
    // For example, with a limit of 3, a parent at nesting 3 gets no child, since 4 > 3.
    if (parent.nesting() + 1 > m_limits.max_nesting) {
        warn("clips nest " + std::to_string(m_limits.max_nesting) + " deep; nothing is placed deeper");
        return false;
    }
    return true;
}

void Stage::prepare_child(DisplayObject& child, DisplayObject& parent, int depth)
{
    child.m_parent = &parent;
    // A child made from another library takes the parent's, so a field re-lays its text with fonts
    // found in that movie.
    if (child.m_library != parent.m_library) {
        // A field of a loaded movie finds fonts by name in that movie.
        child.m_library = parent.m_library;
        if (child.kind() == ObjectKind::EditText)
            static_cast<EditText&>(child).relayout();
    }
    child.m_nesting = parent.nesting() + 1;
    child.m_depth = depth;
}

std::unique_ptr<DisplayObject> Stage::make_object(std::uint16_t character_id, DisplayObject& parent, int depth)
{
    // The character is looked up in the parent's library, so clips inside a loaded movie place
    // that movie's characters.
    auto const* character = parent.library().character(character_id);
    if (!character) {
        warn("character " + std::to_string(character_id) + " is not defined; nothing is placed");
        return nullptr;
    }
    if (!may_create(parent))
        return nullptr;
    // Each definition is a shared pointer, and the object kind is chosen by its element type; a
    // character that is not drawable, such as a font, yields null.
    std::unique_ptr<DisplayObject> object = std::visit([&](auto const& definition) -> std::unique_ptr<DisplayObject> {
        using T = std::remove_const_t<typename std::decay_t<decltype(definition)>::element_type>;
        if constexpr (std::is_same_v<T, ShapeDefinition>)
            return std::make_unique<ShapeObject>(*this, definition);
        else if constexpr (std::is_same_v<T, MorphDefinition>)
            return std::make_unique<MorphObject>(*this, definition);
        else if constexpr (std::is_same_v<T, BitmapDefinition>)
            return std::make_unique<BitmapObject>(*this, definition);
        else if constexpr (std::is_same_v<T, StaticTextDefinition>)
            return std::make_unique<StaticText>(*this, definition);
        else if constexpr (std::is_same_v<T, EditTextDefinition>)
            return std::make_unique<EditText>(*this, definition);
        else if constexpr (std::is_same_v<T, ButtonDefinition>)
            return std::make_unique<Button>(*this, definition);
        else if constexpr (std::is_same_v<T, SpriteDefinition>)
            return std::make_unique<MovieClip>(*this, definition->id, definition->timeline);
        else
            return nullptr;
    }, *character);
    if (!object) {
        warn("character " + std::to_string(character_id) + " is not a display character; nothing is placed");
        return nullptr;
    }
    prepare_child(*object, parent, depth);
    return object;
}

std::unique_ptr<MovieClip> Stage::make_empty_clip(DisplayObject& parent, int depth)
{
    if (!may_create(parent))
        return nullptr;
    // A script-created clip has an empty timeline and no character of its own.
    auto clip = std::make_unique<MovieClip>(*this, 0, Timeline::empty());
    prepare_child(*clip, parent, depth);
    return clip;
}

std::unique_ptr<DisplayObject> Stage::make_text_field(DisplayObject& parent, int depth, Rect bounds)
{
    if (!may_create(parent))
        return nullptr;
    auto field = std::make_unique<EditText>(*this, EditText::script_definition(bounds));
    prepare_child(*field, parent, depth);
    return field;
}

std::string Stage::next_instance_name()
{
    // A per-stage counter gives "instance1", "instance2" and so on, never reused.
    return "instance" + std::to_string(m_next_instance++);
}

void Stage::adopt(DisplayObject& object, FirstFrame first_frame)
{
    // The host hears of every object first, before a button builds or a clip runs a frame.
    m_host.object_created(object);
    if (object.kind() == ObjectKind::Button) {
        // Buttons build their states and never join the execution order.
        static_cast<Button&>(object).build();
        return;
    }
    if (object.kind() != ObjectKind::MovieClip)
        return;
    auto& clip = static_cast<MovieClip&>(object);
    link_execution(clip);
    // Only clips placed by a timeline under a parent get Construct; levels and script-created
    // clips do not.
    if (clip.placed_by() == PlacedBy::Timeline && clip.parent())
        queue_event(clip, ClipEvent::Construct);
    // With RunNow the first frame runs inside this call and may place and adopt children of its
    // own.
    if (first_frame == FirstFrame::RunNow)
        clip.run_frame();
}

void Stage::retire(std::unique_ptr<DisplayObject> object)
{
    if (!object)
        return;
    // Depth-first without recursion: the subtree may be as deep as the nesting limit allows.
    std::vector<DisplayObject*> pending { object.get() };
    // Last in, first out: each object is handled before the children it pushes, so the host hears
    // of a parent before its descendants.
    while (!pending.empty()) {
        auto* current = pending.back();
        pending.pop_back();
        // A hook below may already have taken a descendant off on its own.
        if (current->m_removed)
            continue;
        // Marked before any hook runs, so an object reached twice is retired once.
        current->m_removed = true;
        if (current->kind() == ObjectKind::MovieClip) {
            auto& clip = static_cast<MovieClip&>(*current);
            // Unlinking also moves the step cursor off this clip if the walk was about to reach
            // it.
            unlink_execution(clip);
            clip.stop_stream();
            // Unload goes to the ordinary action queue, behind any Construct events.
            queue_event(clip, ClipEvent::Unload);
        }
        m_host.object_removed(*current);
        if (auto const* children = current->children()) {
            for (auto const& [depth, child] : *children)
                pending.push_back(child.get());
        }
        if (current->kind() == ObjectKind::Button) {
            // A button's hit-area objects sit outside its child list and are retired too.
            for (auto const& [depth, child] : static_cast<Button&>(*current).hit_area())
                pending.push_back(child.get());
        }
    }
    // The whole subtree stays alive through its owner until the next drain finishes.
    m_removed.push_back(std::move(object));
}

void Stage::link_execution(MovieClip& clip)
{
    // Linking twice is harmless; the flag keeps a clip from entering the list twice.
    if (clip.m_in_execution)
        return;
    clip.m_in_execution = true;
    clip.m_execution_prev = nullptr;
    // Inserted at the head: linking A and then B gives the order B, A.
    clip.m_execution_next = m_execution_head;
    if (m_execution_head)
        m_execution_head->m_execution_prev = &clip;
    m_execution_head = &clip;
}

void Stage::unlink_execution(MovieClip& clip)
{
    if (!clip.m_in_execution)
        return;
    // During a step, a clip removed just ahead of the cursor is skipped over rather than visited
    // after being freed.
    if (m_walk_next == &clip)
        m_walk_next = clip.m_execution_next;
    // A clip with no predecessor is the head.
    if (clip.m_execution_prev)
        clip.m_execution_prev->m_execution_next = clip.m_execution_next;
    else
        m_execution_head = clip.m_execution_next;
    if (clip.m_execution_next)
        clip.m_execution_next->m_execution_prev = clip.m_execution_prev;
    clip.m_execution_prev = nullptr;
    clip.m_execution_next = nullptr;
    clip.m_in_execution = false;
}

DisplayObject* Stage::pick(double stage_x, double stage_y, std::function<bool(DisplayObject const&)> const& accepts) const
{
    struct Picker {
        std::function<bool(DisplayObject const&)> const& accepts;
        double stage_x;
        double stage_y;

        DisplayObject* visit(DisplayObject const& object, double x, double y) const
        {
            // A hidden object or one serving as a script mask is never picked, nor anything inside
            // it.
            if (!object.visible() || object.is_script_mask())
                return nullptr;
            auto const* mask = object.script_mask();
            // The script mask is tested in stage coordinates and counts even when invisible;
            // missing it rules out the whole subtree.
            if (mask && !mask->hit_test(stage_x, stage_y, HitTestMode::Shape, HitVisibility::IncludeInvisible))
                return nullptr;
            // An object whose matrix cannot be inverted, such as one scaled to zero, cannot be
            // hit.
            auto inverse = invert(object.matrix());
            if (!inverse)
                return nullptr;
            // x and y are in the parent's space; the inverse matrix brings them into the object's
            // own.
            double local_x = inverse->map_x(x, y);
            double local_y = inverse->map_y(x, y);
            // An accepting object settles the search: it is returned if hit and null otherwise,
            // and its children are not searched.
            if (accepts(object)) {
                return object.hit_test_local(local_x, local_y, HitVisibility::SkipInvisible)
                    ? const_cast<DisplayObject*>(&object)
                    : nullptr;
            }
            auto const* children = object.children();
            // A button's children are never searched on their own; a button is picked only when it
            // accepts.
            if (!children || object.kind() == ObjectKind::Button)
                return nullptr;
            return visit_children(*children, local_x, local_y);
        }

        DisplayObject* visit_children(DisplayList const& children, double x, double y) const
        {
            // Front to back; a child under a mask counts only where the mask is hit.
            std::vector<std::pair<int, DisplayObject const*>> masks;
            // Clipping layers (clip depth above 0) are gathered first so any child can be checked
            // against them.
            for (auto const& [depth, child] : children) {
                if (child->clip_depth() > 0)
                    masks.emplace_back(depth, child.get());
            }
            // Walking from the highest depth down visits the frontmost child first.
            for (auto entry = children.end(); entry != children.begin();) {
                --entry;
                auto const& child = *entry->second;
                // A clipping layer itself is never picked.
                if (child.clip_depth() > 0)
                    continue;
                auto* found = visit(child, x, y);
                if (!found)
                    continue;
                bool unmasked = true;
                for (auto const& [mask_depth, mask] : masks) {
                    // A mask at depth d with clip depth c covers children at depths d+1 to c; for
                    // example, a mask at 2 with clip depth 5 covers 3, 4 and 5.
                    if (mask_depth < child.depth() && child.depth() <= mask->clip_depth()) {
                        auto inverse = invert(mask->matrix());
                        // The mask is hit-tested in its own space and counts even when invisible;
                        // a miss, or a mask that cannot be inverted, hides the child here.
                        if (!inverse || !mask->hit_test_local(inverse->map_x(x, y), inverse->map_y(x, y), HitVisibility::IncludeInvisible))
                            unmasked = false;
                    }
                }
                // A hit that a mask hides falls through to the children behind it.
                if (unmasked)
                    return found;
            }
            return nullptr;
        }
    };
    Picker const picker { accepts, stage_x, stage_y };
    // Upper levels are tried from the highest number down, then the root last, matching the
    // drawing order in reverse.
    for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level) {
        if (auto* found = picker.visit(*level->second, stage_x, stage_y))
            return found;
    }
    return picker.visit(*m_root, stage_x, stage_y);
}

}
