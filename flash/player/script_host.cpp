// ScriptHost: the tree of display objects, timelines, creating and removing, geometry and drag.

#include "flash/player/script_host.h"

#include "flash/display/transform.h"
#include "flash/player/script_units.h"

#include <algorithm>
#include <cmath>

namespace flash::player {

namespace {

// The highest depth removeMovieClip and the depth methods accept, as the historic player did.
constexpr int max_script_depth = 1'048'575;

// Divides each twip edge by twips_per_pixel. An empty rectangle gives a default avm1::Rect instead
// of dividing its edges.
avm1::Rect to_pixels(Rect const& rect)
{
    if (display::is_empty(rect))
        return {};
    return { rect.x_min.value / twips_per_pixel, rect.y_min.value / twips_per_pixel, rect.x_max.value / twips_per_pixel,
             rect.y_max.value / twips_per_pixel };
}

}

ScriptHost::ScriptHost(display::Stage& stage, StageHost& stage_host, SessionContext const& context, PointerInput& pointer,
                       KeyboardInput& keyboard)
    : m_stage(stage)
    , m_stage_host(stage_host)
    , m_context(context)
    , m_pointer(pointer)
    , m_keyboard(keyboard)
{
}

display::DisplayObject* ScriptHost::object(avm1::ClipHandle handle) const
{
    // A default handle tests false and gives null. Removed objects count as absent, so every
    // method below treats a removed clip like a missing one.
    auto* found = handle ? m_stage.object(handle.id) : nullptr;
    return found && !found->removed() ? found : nullptr;
}

display::MovieClip* ScriptHost::clip(avm1::ClipHandle handle) const
{
    auto* found = object(handle);
    // Objects of any other kind answer null, so timeline and child calls on buttons or text fields
    // do nothing.
    return found && found->kind() == display::ObjectKind::MovieClip ? static_cast<display::MovieClip*>(found) : nullptr;
}

display::EditText* ScriptHost::field(avm1::ClipHandle handle) const
{
    auto* found = object(handle);
    return found && found->kind() == display::ObjectKind::EditText ? static_cast<display::EditText*>(found) : nullptr;
}

void ScriptHost::warn_once(std::string const& message)
{
    // insert() reports true only for a new message, so each distinct text is forwarded at most
    // once. It is recorded even when no warn callback is set.
    if (m_warned.insert(message).second && m_context.warn)
        m_context.warn(message);
}

void ScriptHost::refuse(std::string const& what)
{
    warn_once("a script used " + what + ", which this player does not do");
}

// ---- The tree ----

avm1::ClipHandle ScriptHost::level(int number)
{
    auto* found = m_stage.level(number);
    return found ? handle(*found) : avm1::ClipHandle {};
}

avm1::ClipHandle ScriptHost::root_of(avm1::ClipHandle clip)
{
    // A missing or removed handle answers the stage root rather than an empty handle. Otherwise
    // the loop climbs to the topmost ancestor.
    auto* found = object(clip);
    if (!found)
        return handle(m_stage.root());
    while (found->parent())
        found = found->parent();
    return handle(*found);
}

int ScriptHost::level_number(avm1::ClipHandle root)
{
    // The stage root is level 0, and upper levels are searched by id. A handle that is not a level
    // root answers -1.
    if (root.id == m_stage.root().id())
        return 0;
    for (auto const& [number, level] : m_stage.upper_levels()) {
        if (level->id() == root.id)
            return number;
    }
    return -1;
}

avm1::ClipHandle ScriptHost::parent(avm1::ClipHandle child)
{
    auto* found = object(child);
    return found && found->parent() ? handle(*found->parent()) : avm1::ClipHandle {};
}

avm1::ClipHandle ScriptHost::child_by_name(avm1::ClipHandle parent, std::string_view name, bool case_sensitive)
{
    auto* container = clip(parent);
    if (!container)
        return {};
    auto* child = container->display_list().by_name(name, case_sensitive ? display::NameMatch::CaseSensitive : display::NameMatch::IgnoreAsciiCase);
    return child ? handle(*child) : avm1::ClipHandle {};
}

std::vector<avm1::ClipHandle> ScriptHost::children(avm1::ClipHandle parent)
{
    std::vector<avm1::ClipHandle> handles;
    if (auto* container = clip(parent)) {
        for (auto const& [depth, child] : container->display_list())
            handles.push_back(handle(*child));
    }
    return handles;
}

avm1::ClipHandle ScriptHost::child_at_depth(avm1::ClipHandle parent, int depth)
{
    auto* container = clip(parent);
    if (!container)
        return {};
    // Scripts see depths shifted by script_depth_offset: script depth 0 is internal depth
    // script_depth_offset. Negative script depths reach the timeline's own depths.
    auto* child = container->display_list().at_depth(depth + script_depth_offset);
    return child ? handle(*child) : avm1::ClipHandle {};
}

bool ScriptHost::exists(avm1::ClipHandle handle) { return object(handle) != nullptr; }

avm1::DisplayKind ScriptHost::kind(avm1::ClipHandle handle)
{
    auto* found = object(handle);
    if (!found)
        return avm1::DisplayKind::Other;
    switch (found->kind()) {
    case display::ObjectKind::MovieClip:
        return avm1::DisplayKind::MovieClip;
    case display::ObjectKind::Button:
        return avm1::DisplayKind::Button;
    case display::ObjectKind::EditText:
        return avm1::DisplayKind::TextField;
    default:
        return avm1::DisplayKind::Other;
    }
}

std::string ScriptHost::name(avm1::ClipHandle handle)
{
    auto* found = object(handle);
    return found ? found->name() : std::string {};
}

int ScriptHost::depth(avm1::ClipHandle handle)
{
    auto* found = object(handle);
    // This is the inverse of that shift. A missing object answers depth 0.
    return found ? found->depth() - script_depth_offset : 0;
}

std::string ScriptHost::export_name(avm1::ClipHandle handle)
{
    auto* found = object(handle);
    // An object whose character id is 0 has no library character, so it answers an empty export
    // name.
    if (!found || found->character_id() == 0)
        return {};
    auto const* name = found->library().export_name(found->character_id());
    return name ? *name : std::string {};
}

int ScriptHost::swf_version(avm1::ClipHandle handle)
{
    auto* found = object(handle);
    // With no object, the session library's version is answered.
    return (found ? found->library() : *m_context.library).swf_version();
}
std::optional<int> ScriptHost::script_version(avm1::ClipHandle handle)
{
    auto* found = object(handle);
    // The answer is empty for objects from the session's main library. A version is given only for
    // objects whose library is a different one.
    if (!found || &found->library() == m_context.library.get())
        return std::nullopt;
    return found->library().swf_version();
}

// Both report the whole file size, so loading always appears complete. frames_loaded below
// likewise equals total_frames.
double ScriptHost::bytes_loaded(avm1::ClipHandle) { return static_cast<double>(m_context.file_size); }
double ScriptHost::bytes_total(avm1::ClipHandle) { return static_cast<double>(m_context.file_size); }

// ---- Timelines ----

void ScriptHost::goto_frame(avm1::ClipHandle handle, int frame, avm1::AfterGoto after)
{
    // Script frames are zero-based and timeline frames one-based: script frame 0 is timeline frame
    // 1.
    if (auto* target = clip(handle))
        target->goto_frame(frame + 1, after == avm1::AfterGoto::Play ? display::AfterGoto::Play : display::AfterGoto::Stop);
}

void ScriptHost::play(avm1::ClipHandle handle)
{
    if (auto* target = clip(handle))
        target->play();
}

void ScriptHost::stop(avm1::ClipHandle handle)
{
    if (auto* target = clip(handle))
        target->stop();
}

void ScriptHost::next_frame(avm1::ClipHandle handle)
{
    if (auto* target = clip(handle))
        target->next_frame();
}

void ScriptHost::prev_frame(avm1::ClipHandle handle)
{
    if (auto* target = clip(handle))
        target->prev_frame();
}

int ScriptHost::current_frame(avm1::ClipHandle handle)
{
    auto* target = clip(handle);
    // The one-based frame is shifted down and clamped, so a timeline reporting frame 0 still
    // answers 0.
    return target ? std::max(target->current_frame() - 1, 0) : 0;
}

int ScriptHost::total_frames(avm1::ClipHandle handle)
{
    auto* target = clip(handle);
    return target ? target->total_frames() : 0;
}

int ScriptHost::frames_loaded(avm1::ClipHandle handle) { return total_frames(handle); }

std::optional<int> ScriptHost::frame_of_label(avm1::ClipHandle handle, std::string_view label)
{
    auto* target = clip(handle);
    if (!target)
        return std::nullopt;
    auto frame = target->timeline().frame_of_label(label);
    // The label's one-based frame is turned back into a script frame, e.g. 5 becomes 4.
    return frame ? std::optional<int>(*frame - 1) : std::nullopt;
}

std::vector<std::span<std::uint8_t const>> ScriptHost::frame_actions(avm1::ClipHandle handle, int frame)
{
    std::vector<std::span<std::uint8_t const>> actions;
    auto* target = clip(handle);
    // An out-of-range frame, or a handle that is not a clip, answers an empty list.
    if (!target || frame < 0 || frame >= target->total_frames())
        return actions;
    for (auto const& tag : target->timeline().frame(frame + 1).tags) {
        // Only DoAction tags contribute. Each span points at bytes owned by the timeline's tags.
        if (auto const* const* action = std::get_if<swf::DoAction const*>(&tag))
            actions.push_back((*action)->actions);
    }
    return actions;
}

// ---- Creating and removing ----

avm1::ClipHandle ScriptHost::duplicate_clip(avm1::ClipHandle source, std::string_view new_name, int depth)
{
    auto* original = object(source);
    // Duplication needs a movie clip parent, so a level root or a child of a button cannot be
    // duplicated.
    if (!original || !original->parent() || original->parent()->kind() != display::ObjectKind::MovieClip)
        return {};
    // Accepted script depths run from -script_depth_offset to max_script_depth, i.e. internal
    // depths 0 to max_script_depth + script_depth_offset.
    if (depth < -script_depth_offset || depth > max_script_depth)
        return {};
    auto& parent = static_cast<display::MovieClip&>(*original->parent());
    auto* copy = parent.duplicate(*original, depth + script_depth_offset, std::string(new_name));
    return copy ? handle(*copy) : avm1::ClipHandle {};
}

avm1::ClipHandle ScriptHost::attach_movie(avm1::ClipHandle parent, std::string_view export_name, std::string_view new_name, int depth)
{
    auto* container = clip(parent);
    // The export name is looked up in the container's own library, not the session's.
    auto id = container ? container->library().exported_id(export_name) : std::nullopt;
    if (!container || !id || depth < -script_depth_offset || depth > max_script_depth)
        return {};
    auto* attached = container->attach(*id, depth + script_depth_offset, std::string(new_name));
    return attached ? handle(*attached) : avm1::ClipHandle {};
}

avm1::ClipHandle ScriptHost::create_empty_movie_clip(avm1::ClipHandle parent, std::string_view name, int depth)
{
    auto* container = clip(parent);
    if (!container || depth < -script_depth_offset || depth > max_script_depth)
        return {};
    auto* created = container->create_empty_clip(depth + script_depth_offset, std::string(name));
    return created ? handle(*created) : avm1::ClipHandle {};
}

avm1::ClipHandle ScriptHost::create_text_field(avm1::ClipHandle parent, std::string_view name, int depth, avm1::Rect bounds)
{
    auto* container = clip(parent);
    if (!container || depth < -script_depth_offset || depth > max_script_depth)
        return {};
    // The field's box starts at its origin with the requested width and height, and the position
    // goes into the matrix. Example: bounds x 10 to 110 give a box 0 to twips(100) and a
    // translation of twips(10).
    Rect box { twips(0), twips(bounds.x_max - bounds.x_min), twips(0), twips(bounds.y_max - bounds.y_min) };
    auto* created = container->create_text_field(depth + script_depth_offset, std::string(name), box);
    if (!created)
        return {};
    created->set_matrix(Matrix::translate(twips(bounds.x_min).value, twips(bounds.y_min).value));
    return handle(*created);
}

void ScriptHost::remove_clip(avm1::ClipHandle handle)
{
    auto* target = object(handle);
    if (!target || !target->parent() || target->parent()->kind() != display::ObjectKind::MovieClip)
        return;
    // Only what lives at a script depth can be removed; the timeline keeps its own.
    int const depth = target->depth() - script_depth_offset;
    // Timeline-placed objects sit at negative script depths and are refused here, as are depths
    // beyond the limit.
    if (depth < 0 || depth > max_script_depth)
        return;
    static_cast<display::MovieClip&>(*target->parent()).remove(*target);
}

void ScriptHost::swap_depths(avm1::ClipHandle handle, int depth)
{
    auto* target = object(handle);
    if (!target || !target->parent() || target->parent()->kind() != display::ObjectKind::MovieClip)
        return;
    if (depth < -script_depth_offset || depth > max_script_depth)
        return;
    static_cast<display::MovieClip&>(*target->parent()).swap_depths(*target, depth + script_depth_offset);
}

int ScriptHost::next_highest_depth(avm1::ClipHandle parent)
{
    auto* container = clip(parent);
    if (!container)
        return 0;
    // The next free internal depth above the offset is brought back to the script scale. The clamp
    // keeps the answer at 0 or more.
    return std::max(container->display_list().next_free_depth_above(script_depth_offset) - script_depth_offset, 0);
}

void ScriptHost::set_mask(avm1::ClipHandle handle, avm1::ClipHandle mask)
{
    // A missing or removed mask handle passes null.
    if (auto* target = object(handle))
        target->set_script_mask(object(mask));
}

// ---- Geometry ----

avm1::Rect ScriptHost::bounds(avm1::ClipHandle handle, avm1::ClipHandle space)
{
    auto* target = object(handle);
    if (!target)
        return {};
    // A missing space handle passes null to bounds_in, the same space hit_test_clip compares in.
    return to_pixels(target->bounds_in(object(space)));
}

bool ScriptHost::hit_test_point(avm1::ClipHandle handle, avm1::Point point, avm1::HitShape shape)
{
    auto* target = object(handle);
    // Pixel coordinates are scaled to twips for the hit test, and invisible objects still count.
    return target
        && target->hit_test(point.x * twips_per_pixel, point.y * twips_per_pixel,
                            shape == avm1::HitShape::Shape ? display::HitTestMode::Shape : display::HitTestMode::Bounds,
                            display::HitVisibility::IncludeInvisible);
}

bool ScriptHost::hit_test_clip(avm1::ClipHandle handle, avm1::ClipHandle other)
{
    auto* a = object(handle);
    auto* b = object(other);
    if (!a || !b)
        return false;
    auto first = a->bounds_in(nullptr);
    auto second = b->bounds_in(nullptr);
    if (display::is_empty(first) || display::is_empty(second))
        return false;
    // The intervals are closed, so rectangles that only touch at an edge count as hitting.
    return first.x_min <= second.x_max && second.x_min <= first.x_max && first.y_min <= second.y_max && second.y_min <= first.y_max;
}

avm1::Point ScriptHost::local_to_global(avm1::ClipHandle handle, avm1::Point point)
{
    auto* target = object(handle);
    if (!target)
        return point;
    auto matrix = target->concatenated_matrix();
    double x = point.x * twips_per_pixel;
    double y = point.y * twips_per_pixel;
    // The concatenated matrix works in twips, so the point is scaled up before mapping and back
    // down after.
    return { matrix.map_x(x, y) / twips_per_pixel, matrix.map_y(x, y) / twips_per_pixel };
}

avm1::Point ScriptHost::global_to_local(avm1::ClipHandle handle, avm1::Point point)
{
    auto* target = object(handle);
    if (!target)
        return point;
    auto inverse = display::invert(target->concatenated_matrix());
    // A matrix that cannot be inverted, such as one with zero scale, leaves the point unchanged.
    if (!inverse)
        return point;
    double x = point.x * twips_per_pixel;
    double y = point.y * twips_per_pixel;
    return { inverse->map_x(x, y) / twips_per_pixel, inverse->map_y(x, y) / twips_per_pixel };
}

avm1::Point ScriptHost::mouse_position()
{
    return { m_pointer.x() / twips_per_pixel, m_pointer.y() / twips_per_pixel };
}

void ScriptHost::set_mouse_visible(bool visible)
{
    // Showing the mouse does nothing, and hiding it only warns once.
    if (!visible)
        refuse("Mouse.hide");
}

void ScriptHost::start_drag(avm1::ClipHandle handle, avm1::LockCenter lock, std::optional<avm1::Rect> constraint)
{
    auto* target = object(handle);
    if (!target || !target->parent())
        return;
    // With the centre locked, the offsets stay 0, so the clip's origin sits at the pointer.
    Drag drag { target->id(), 0, 0, constraint };
    if (lock == avm1::LockCenter::No) {
        auto pointer = global_to_local(this->handle(*target->parent()), mouse_position());
        // The offset is the clip's position minus the pointer, both in parent pixels. Example: a
        // clip at 100 with the pointer at 30 gives 70, so follow_drag keeps the clip 70 pixels
        // right of the pointer.
        drag.offset_x = target->matrix().tx / twips_per_pixel - pointer.x;
        drag.offset_y = target->matrix().ty / twips_per_pixel - pointer.y;
    }
    m_drag = drag;
    // Following at once makes a locked clip jump to the pointer when the drag starts.
    follow_drag();
}

void ScriptHost::stop_drag()
{
    if (!m_drag)
        return;
    auto* dropped = drop_target();
    // The drop target is found before the drag is cleared, because drop_target skips the dragged
    // clip only while m_drag is set.
    m_drop_target = dropped ? dropped->id() : 0;
    m_drag.reset();
}

void ScriptHost::follow_drag()
{
    if (!m_drag)
        return;
    auto* target = object({ m_drag->clip });
    // If the dragged clip was removed or lost its parent, the drag ends without a drop target
    // being recorded.
    if (!target || !target->parent()) {
        m_drag.reset();
        return;
    }
    auto pointer = global_to_local(handle(*target->parent()), mouse_position());
    double x = pointer.x + m_drag->offset_x;
    double y = pointer.y + m_drag->offset_y;
    if (m_drag->constraint) {
        auto const& box = *m_drag->constraint;
        // Taking min and max accepts constraint edges given in either order. Example: x_min 200
        // and x_max 50 clamp x to 50 through 200.
        x = std::clamp(x, std::min(box.x_min, box.x_max), std::max(box.x_min, box.x_max));
        y = std::clamp(y, std::min(box.y_min, box.y_max), std::max(box.y_min, box.y_max));
    }
    auto matrix = target->matrix();
    matrix.tx = twips(x).value;
    matrix.ty = twips(y).value;
    target->set_matrix(matrix);
    // The script flag is set on every follow, even when the position did not change.
    target->set_transformed_by_script(true);
}

// The innermost clip under the pointer, other than the dragged one and what it holds.
display::DisplayObject* ScriptHost::drop_target() const
{
    auto* dragged = m_drag ? m_stage.object(m_drag->clip) : nullptr;
    double const x = m_pointer.x();
    double const y = m_pointer.y();
    display::DisplayObject* found = nullptr;
    display::DisplayObject const* container = &m_stage.root();
    while (container) {
        display::DisplayObject const* next = nullptr;
        auto const& list = *container->children();
        // Children are walked from the highest depth down, so the frontmost hit wins. The search
        // then descends into that child, and ends when no child of the current container is hit.
        // Dragged, invisible and non-clip children are skipped together with everything they hold.
        for (auto entry = list.end(); entry != list.begin();) {
            --entry;
            auto* child = entry->second.get();
            if (child == dragged || child->kind() != display::ObjectKind::MovieClip || !child->visible())
                continue;
            if (child->hit_test(x, y, display::HitTestMode::Shape, display::HitVisibility::SkipInvisible)) {
                found = child;
                next = child;
                break;
            }
        }
        container = next;
    }
    return found;
}

}
