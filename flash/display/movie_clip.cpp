/*
 * Runs one clip's timeline and the script calls that change its children. Frame tags reach
 * run_frame_tags, which hands placements and removals to place_object and remove_at, queues
 * DoAction, runs DoInitAction at once and forwards sounds to the host. Every new child passes
 * through insert_new, which sets its name, clip depth, clip actions, placing record and place
 * frame before the display list and the stage adopt it. Every removal goes through remove_at,
 * which gives the taken child to stage().retire. Script can run in the middle of these calls, so
 * later steps check removed() again.
 */
#include "flash/display/movie_clip.h"

#include "flash/display/edit_text.h"
#include "flash/display/placement.h"
#include "flash/display/shape_object.h"
#include "flash/display/stage.h"
#include "flash/display/static_text.h"
#include "flash/display/transform.h"
#include "flash/swf/strings.h"

namespace flash::display {

MovieClip::MovieClip(Stage& stage, std::uint16_t character_id, std::shared_ptr<Timeline const> timeline)
    : DisplayObject(ObjectKind::MovieClip, stage, character_id)
    , m_timeline(std::move(timeline))
{
}

MovieClip::~MovieClip() = default;

Drawing& MovieClip::drawing()
{
    // The const overload returns null until this one is first called.
    if (!m_drawing)
        m_drawing = std::make_unique<Drawing>();
    return *m_drawing;
}

Rect MovieClip::local_bounds() const
{
    Rect bounds = m_children.bounds();
    // Without a drawing only the children count.
    return m_drawing ? unite(bounds, m_drawing->bounds()) : bounds;
}

bool MovieClip::hit_test_local(double x, double y, HitVisibility visibility) const
{
    // The drawing is tested first and without the visibility argument; only the children receive
    // it.
    return (m_drawing && m_drawing->hit_test(x, y)) || m_children.hit_test(x, y, visibility);
}

void MovieClip::play()
{
    m_playing = true;
}

void MovieClip::stop()
{
    m_playing = false;
    // play() does not restart the stream; the next SoundStreamBlock does, while the clip plays.
    stop_stream();
}

void MovieClip::stop_stream()
{
    // m_stream_playing is set only when a block reaches the host, so the host hears stream_stop
    // once per run of blocks.
    if (!m_stream_playing)
        return;
    m_stream_playing = false;
    stage().host().stream_stop(*this);
}

void MovieClip::goto_frame(int frame, AfterGoto after)
{
    // The play state changes even when the clip is removed or already on the frame; only the move
    // is skipped.
    if (after == AfterGoto::Stop)
        stop();
    else
        play();
    if (removed())
        return;
    // Frame 0 or -5 becomes 1; a frame past the end reaches run_goto, which stops at the last
    // frame.
    frame = std::max(frame, 1);
    if (frame != m_current_frame)
        run_goto(frame);
}

bool MovieClip::goto_label(std::string_view label, AfterGoto after)
{
    // An unknown label returns false before goto_frame, so the play state is left as it was.
    auto frame = m_timeline->frame_of_label(label);
    if (!frame)
        return false;
    goto_frame(*frame, after);
    return true;
}

void MovieClip::next_frame()
{
    // On the last frame of a 5-frame clip this is goto_frame(5, Stop), which only stops.
    goto_frame(std::min(m_current_frame + 1, total_frames()), AfterGoto::Stop);
}

void MovieClip::prev_frame()
{
    // Before the first frame has run (frame 0) this goes to frame 1.
    goto_frame(std::max(m_current_frame - 1, 1), AfterGoto::Stop);
}

void MovieClip::run_frame()
{
    // The event is queued even while stopped; a clip reset by load() gets Load again.
    stage().queue_event(*this, m_initialized ? ClipEvent::EnterFrame : ClipEvent::Load);
    m_initialized = true;
    if (m_playing)
        step_timeline();
}

void MovieClip::step_timeline()
{
    // From frame 0 the first step reaches frame 1 and runs all its tags; at the end, run_goto(1)
    // rewinds. A timeline with no frames also stops.
    if (m_current_frame < total_frames()) {
        ++m_current_frame;
        run_frame_tags(m_current_frame, TagSet::All);
    } else if (total_frames() > 1) {
        run_goto(1);
    } else {
        // A one-frame timeline does not run its frame again.
        stop();
    }
}

void MovieClip::run_frame_tags(int frame, TagSet tags)
{
    auto& host = stage().host();
    // run_goto passes WithoutDisplayList because it has already done the placements and removals,
    // so only actions, init actions and sounds run here.
    for (auto const& tag : m_timeline->frame(frame).tags) {
        // A script run from a hook (init actions) may have taken this clip away.
        if (removed())
            return;
        std::visit([&](auto const* body) {
            using T = std::decay_t<decltype(*body)>;
            // Tag kinds not named below are skipped.
            if constexpr (std::is_same_v<T, swf::PlaceObject>) {
                if (tags == TagSet::All)
                    place_object(*body);
            } else if constexpr (std::is_same_v<T, swf::RemoveObject>) {
                if (tags == TagSet::All)
                    remove_at(body->depth);
            } else if constexpr (std::is_same_v<T, swf::DoAction>) {
                // Frame actions are queued on the stage, while init actions below run before the
                // next tag.
                stage().queue_actions(*this, body->actions);
            } else if constexpr (std::is_same_v<T, swf::DoInitAction>) {
                stage().run_init_actions(*this, *body);
            } else if constexpr (std::is_same_v<T, swf::StartSound>) {
                host.start_sound(*this, body->sound_id, body->info);
            } else if constexpr (std::is_same_v<T, swf::SoundStreamBlock>) {
                // Blocks are sent to the host only while the clip plays and the timeline has a
                // stream head.
                if (m_playing && m_timeline->stream_head()) {
                    m_stream_playing = true;
                    host.stream_block(*this, *m_timeline->stream_head(), frame, body->data);
                }
            }
        }, tag);
    }
}

void MovieClip::place_object(swf::PlaceObject const& tag)
{
    auto* existing = m_children.at_depth(tag.depth);
    if (!tag.move) {
        if (!tag.character_id) {
            stage().warn("a PlaceObject at depth " + std::to_string(tag.depth) + " names no character");
            return;
        }
        if (existing) {
            // A second timeline place at one depth in the same frame keeps the first object; an
            // older or script-placed object is removed and replaced.
            if (existing->placed_by() == PlacedBy::Timeline && existing->place_frame() == m_current_frame) {
                stage().warn("depth " + std::to_string(tag.depth) + " is already taken in this frame; the second PlaceObject is ignored");
                return;
            }
            remove_at(tag.depth);
        }
        Creation creation;
        if (tag.name)
            creation.name = swf::decode_string(*tag.name, library().swf_version());
        creation.clip_depth = tag.clip_depth.value_or(0);
        creation.clip_actions = tag.clip_actions;
        // run_goto compares this place frame with its commands to decide whether the object
        // survives a rewind.
        creation.place_frame = m_current_frame;
        instantiate(*tag.character_id, tag.depth, creation, Placement::from(tag));
        return;
    }
    // A move to an empty depth does nothing.
    if (!existing)
        return;
    if (tag.character_id) {
        replace_character(*existing, *tag.character_id);
        // The place frame becomes the current frame whatever replace_character returns.
        existing->m_place_frame = m_current_frame;
    }
    // Runs after any swap; apply_to leaves script-transformed objects untouched.
    Placement::from(tag).apply_to(*existing);
}

void MovieClip::remove_at(int depth)
{
    stage().retire(m_children.take(depth));
}

DisplayObject* MovieClip::instantiate(std::uint16_t character_id, int depth, Creation const& creation, Placement const& placement)
{
    // A null result from make_object goes to insert_new, which returns null.
    return insert_new(stage().make_object(character_id, *this, depth), creation, placement);
}

DisplayObject* MovieClip::insert_new(std::unique_ptr<DisplayObject> object, Creation const& creation, Placement const& placement)
{
    // A removed clip only waits to be destroyed; what it would adopt would go with it unseen.
    if (!object || removed())
        return nullptr;
    // Shapes, morphs, bitmaps and static text get no generated name.
    if (creation.name)
        object->set_name(*creation.name);
    else if (object->kind() == ObjectKind::MovieClip || object->kind() == ObjectKind::Button || object->kind() == ObjectKind::EditText)
        object->set_name(stage().next_instance_name());
    object->set_clip_depth(creation.clip_depth);
    if (object->kind() == ObjectKind::MovieClip)
        object->m_clip_actions = creation.clip_actions;
    object->m_placed_by = creation.placed_by;
    object->m_place_frame = creation.place_frame;
    // The placement is applied before the object joins the list.
    placement.apply_to(*object);
    // A script creation replaces whatever holds the depth; place_object has already cleared it on
    // the timeline path.
    if (m_children.at_depth(object->depth()))
        remove_at(object->depth());
    auto& inserted = m_children.insert(std::move(object));
    // The stage gets the object only after it is in the list.
    stage().adopt(inserted);
    return &inserted;
}

bool MovieClip::replace_character(DisplayObject& object, std::uint16_t character_id)
{
    // The same id counts as success and changes nothing.
    if (object.character_id() == character_id)
        return true;
    auto const& library = this->library();
    auto mismatch = [&] {
        stage().warn("a PlaceObject at depth " + std::to_string(object.depth()) + " swaps in character "
                     + std::to_string(character_id) + " of another kind; the object is kept as it was");
        return false;
    };
    // Each kind accepts only a library definition of its own kind; a null lookup means the id is
    // another kind or absent.
    switch (object.kind()) {
    case ObjectKind::Shape:
        if (auto definition = library.shape(character_id)) {
            static_cast<ShapeObject&>(object).set_definition(std::move(definition));
            return true;
        }
        return mismatch();
    case ObjectKind::Morph:
        if (auto definition = library.morph(character_id)) {
            static_cast<MorphObject&>(object).set_definition(std::move(definition));
            return true;
        }
        return mismatch();
    case ObjectKind::Bitmap:
        if (auto definition = library.bitmap(character_id)) {
            static_cast<BitmapObject&>(object).set_definition(std::move(definition));
            return true;
        }
        return mismatch();
    case ObjectKind::StaticText:
        if (auto definition = library.static_text(character_id)) {
            static_cast<StaticText&>(object).set_definition(std::move(definition));
            return true;
        }
        return mismatch();
    case ObjectKind::MovieClip:
    case ObjectKind::EditText:
    case ObjectKind::Button:
        // The historic player kept clips, buttons and fields as they were.
        return false;
    }
    return false;
}

DisplayObject* MovieClip::attach(std::uint16_t character_id, int depth, std::string name)
{
    // Fields in order: name, clip depth 0, no clip actions, placed by script, current frame; the
    // empty placement sets no field.
    Creation creation { std::move(name), 0, {}, PlacedBy::Script, m_current_frame };
    return instantiate(character_id, depth, creation, Placement {});
}

MovieClip* MovieClip::create_empty_clip(int depth, std::string name)
{
    Creation creation { std::move(name), 0, {}, PlacedBy::Script, m_current_frame };
    return static_cast<MovieClip*>(insert_new(stage().make_empty_clip(*this, depth), creation, Placement {}));
}

EditText* MovieClip::create_text_field(int depth, std::string name, Rect bounds)
{
    Creation creation { std::move(name), 0, {}, PlacedBy::Script, m_current_frame };
    return static_cast<EditText*>(insert_new(stage().make_text_field(*this, depth, bounds), creation, Placement {}));
}

DisplayObject* MovieClip::duplicate(DisplayObject const& child, int depth, std::string name)
{
    // Only this clip's own children that are still live can be copied.
    if (child.parent() != this || child.removed())
        return nullptr;
    std::unique_ptr<DisplayObject> copy;
    // Character id 0 marks a clip with no library character (load() sets it), so the copy is made
    // as an empty clip.
    if (child.kind() == ObjectKind::MovieClip && child.character_id() == 0)
        copy = stage().make_empty_clip(*this, depth);
    else
        copy = stage().make_object(child.character_id(), *this, depth);
    // Clip depth and clip actions come from the original, which the timeline path does not copy on
    // a move.
    Creation creation { std::move(name), child.clip_depth(), child.clip_actions(), PlacedBy::Script, m_current_frame };
    Placement placement;
    placement.matrix = child.matrix();
    placement.color_transform = child.color_transform();
    placement.ratio = child.ratio();
    placement.filters = std::vector<swf::Filter>(child.filters().begin(), child.filters().end());
    placement.blend_mode = child.blend_mode();
    placement.visible = child.visible();
    auto* inserted = insert_new(std::move(copy), creation, placement);
    // The copy shows what scripts drew into the original.
    if (inserted && inserted->kind() == ObjectKind::MovieClip) {
        // The assignment copies the drawing by value and creates the copy's drawing first.
        if (auto const* drawn = static_cast<MovieClip const&>(child).drawing())
            static_cast<MovieClip*>(inserted)->drawing() = *drawn;
    }
    return inserted;
}

void MovieClip::load(std::shared_ptr<Library const> library, std::shared_ptr<Timeline const> timeline)
{
    if (removed())
        return;
    stop_stream();
    // Depths are collected first because remove_at changes m_children.
    std::vector<int> depths;
    for (auto const& [depth, child] : m_children)
        depths.push_back(depth);
    for (int depth : depths)
        remove_at(depth);
    m_drawing.reset();
    m_library = std::move(library);
    m_timeline = std::move(timeline);
    // duplicate() reads id 0 as an empty clip.
    set_character_id(0);
    // The next run_frame queues Load and steps to frame 1.
    m_current_frame = 0;
    m_playing = true;
    m_initialized = false;
}

void MovieClip::remove(DisplayObject& child)
{
    if (child.parent() != this || child.removed())
        return;
    remove_at(child.depth());
}

void MovieClip::swap_depths(DisplayObject& child, int depth)
{
    if (child.parent() != this || child.removed() || child.depth() == depth)
        return;
    // Marked as placed by script, both objects are skipped by run_goto, and a rewind does not
    // remove them.
    if (auto* other = m_children.at_depth(depth))
        other->m_placed_by = PlacedBy::Script;
    child.m_placed_by = PlacedBy::Script;
    m_children.swap(child.depth(), depth);
}

}
