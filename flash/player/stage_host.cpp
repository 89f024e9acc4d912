/*
 * Connects the display timeline's hooks to the script interpreter and the audio mixer, and turns
 * pointer and key input into button looks, sounds, onClipEvent records and script handlers. Almost
 * every hook checks m_scripts first, so without an interpreter frames and sounds still play.
 * Removals are only recorded as they happen; settle() later tells the interpreter, drops bound
 * fields, then copies variable values into the fields that remain. A stream sound starts at the
 * first block its timeline reaches and stays listed per clip until the timeline stops it.
 * lead_stream() reads the mixer clocks of these streams so the player can pace frames to the
 * sound.
 */
#include "flash/player/stage_host.h"

#include <algorithm>

namespace flash::player {

namespace {

// A movie that fails to start a sound every frame must not grow the list without end.
constexpr std::size_t max_pending_warnings = 64;

// The button sounds of DefineButtonSound, in its order.
enum class ButtonSound { OverUpToIdle = 0, IdleToOverUp = 1, OverUpToOverDown = 2, OverDownToOverUp = 3 };

// How each transition moves a button: its condition bit, the look it takes, the sound it plays.
// A button held down while the pointer is off it looks as it does under a pointer.
struct ButtonTransition {
    // Bit tested against each button action's conditions to choose which actions run.
    std::uint16_t condition { 0 };
    display::ButtonState state { display::ButtonState::Up };
    // Index into the button's four DefineButtonSound entries; empty for transitions that play no
    // sound.
    std::optional<ButtonSound> sound;
};

ButtonTransition button_transition(PointerEvent event)
{
    namespace condition = swf::button_condition;
    using display::ButtonState;
    switch (event) {
    case PointerEvent::RollOver:
        return { condition::IdleToOverUp, ButtonState::Over, ButtonSound::IdleToOverUp };
    case PointerEvent::RollOut:
        return { condition::OverUpToIdle, ButtonState::Up, ButtonSound::OverUpToIdle };
    case PointerEvent::Press:
        return { condition::OverUpToOverDown, ButtonState::Down, ButtonSound::OverUpToOverDown };
    case PointerEvent::Release:
        return { condition::OverDownToOverUp, ButtonState::Over, ButtonSound::OverDownToOverUp };
    case PointerEvent::ReleaseOutside:
        // A release off the button plays the roll-out sound (entry 0), because both transitions
        // leave the button idle.
        return { condition::OutDownToIdle, ButtonState::Up, ButtonSound::OverUpToIdle };
    case PointerEvent::DragOut:
        // Dragging off a pressed button keeps the Over look, following the rule in the struct
        // comment.
        return { condition::OverDownToOutDown, ButtonState::Over, std::nullopt };
    case PointerEvent::DragOver:
        return { condition::OutDownToOverDown, ButtonState::Down, std::nullopt };
    case PointerEvent::MenuDragOver:
        return { condition::IdleToOverDown, ButtonState::Down, std::nullopt };
    case PointerEvent::MenuDragOut:
        return { condition::OverDownToIdle, ButtonState::Up, std::nullopt };
    }
    // Reached only for a value outside the enum; the default condition 0 matches no action, and no
    // sound plays.
    return {};
}

std::uint32_t clip_event_flag(PointerEvent event)
{
    namespace flag = swf::clip_event;
    switch (event) {
    case PointerEvent::RollOver:
        return flag::RollOver;
    case PointerEvent::RollOut:
        return flag::RollOut;
    case PointerEvent::Press:
        return flag::Press;
    case PointerEvent::Release:
        return flag::Release;
    case PointerEvent::ReleaseOutside:
        return flag::ReleaseOutside;
    case PointerEvent::DragOver:
    // Menu drags fold into the plain drag flags, so onClipEvent records cannot tell the two apart.
    case PointerEvent::MenuDragOver:
        return flag::DragOver;
    case PointerEvent::DragOut:
    case PointerEvent::MenuDragOut:
        return flag::DragOut;
    }
    // Flag 0 matches no record.
    return 0;
}

avm1::ClipEvent script_event(PointerEvent event)
{
    switch (event) {
    case PointerEvent::RollOver:
        return avm1::ClipEvent::RollOver;
    case PointerEvent::RollOut:
        return avm1::ClipEvent::RollOut;
    case PointerEvent::Press:
        return avm1::ClipEvent::Press;
    case PointerEvent::Release:
        return avm1::ClipEvent::Release;
    case PointerEvent::ReleaseOutside:
        return avm1::ClipEvent::ReleaseOutside;
    case PointerEvent::DragOver:
    case PointerEvent::MenuDragOver:
        return avm1::ClipEvent::DragOver;
    case PointerEvent::DragOut:
    case PointerEvent::MenuDragOut:
        return avm1::ClipEvent::DragOut;
    }
    return avm1::ClipEvent::Press;
}

// The script handler every clip hears with the onClipEvent records. A clip's onKeyDown and
// onKeyUp are only for the clip that has the focus; Key listeners hear every key.
std::optional<avm1::ClipEvent> broadcast_event(std::uint32_t flag)
{
    namespace f = swf::clip_event;
    switch (flag) {
    case f::MouseDown:
        return avm1::ClipEvent::MouseDown;
    case f::MouseUp:
        return avm1::ClipEvent::MouseUp;
    case f::MouseMove:
        return avm1::ClipEvent::MouseMove;
    default:
        return std::nullopt;
    }
}

// The script handlers that make a clip a pointer target even when it has no matching onClipEvent
// records; is_pointer_target asks about each one.
constexpr avm1::ClipEvent pointer_handlers[] = { avm1::ClipEvent::Press, avm1::ClipEvent::Release, avm1::ClipEvent::ReleaseOutside,
                                                 avm1::ClipEvent::RollOver, avm1::ClipEvent::RollOut, avm1::ClipEvent::DragOver,
                                                 avm1::ClipEvent::DragOut };

avm1::ClipHandle handle(display::DisplayObject const& object)
{
    // Scripts identify an object by its display id alone.
    return { object.id() };
}

void run_now(avm1::Interpreter& scripts, display::MovieClip& clip, std::span<std::uint8_t const> actions)
{
    // A script that stops has told the host why (script_stopped); the movie goes on.
    auto ran = scripts.run_init_actions(handle(clip), actions);
    static_cast<void>(ran);
}

// A script member set to false (or 0); an absent or undefined member is not.
bool is_false(std::optional<avm1::PropertyValue> const& value)
{
    // An absent member leaves the default in force, so enabled and useHandCursor stay on.
    if (!value)
        return false;
    if (auto const* b = std::get_if<bool>(&*value))
        return !*b;
    // A number counts as false only when it is 0; strings and other types never count as false.
    if (auto const* n = std::get_if<double>(&*value))
        return *n == 0;
    return false;
}

// The clip whose variables a field shows: the timeline that holds it.
display::MovieClip* owner_of(display::DisplayObject& object)
{
    // The walk starts at the parent, so the field itself is never returned and the nearest
    // enclosing clip wins. A field with no clip above it has no owner.
    for (auto* parent = object.parent(); parent; parent = parent->parent()) {
        if (parent->kind() == display::ObjectKind::MovieClip)
            return static_cast<display::MovieClip*>(parent);
    }
    return nullptr;
}

// Mask of the pointer flags; a clip with any record that hits one of them is a pointer target.
constexpr std::uint32_t pointer_event_flags = swf::clip_event::RollOver | swf::clip_event::RollOut | swf::clip_event::Press
    | swf::clip_event::Release | swf::clip_event::ReleaseOutside | swf::clip_event::DragOver | swf::clip_event::DragOut;

// The clips in the order they step, by id: scripts run for one clip may remove others.
std::vector<std::uint64_t> clip_ids(display::Stage const& stage)
{
    // Ids are kept instead of pointers, and callers look each one up again. A clip removed by an
    // earlier clip's script is then simply not found.
    std::vector<std::uint64_t> ids;
    for (auto* clip : stage.execution_order())
        ids.push_back(clip->id());
    return ids;
}

// Button actions run on the timeline that holds the button.
display::MovieClip* timeline_of(display::DisplayObject& object)
{
    // A button with no clip above it has no timeline for its actions.
    for (auto* parent = object.parent(); parent; parent = parent->parent()) {
        if (parent->kind() == display::ObjectKind::MovieClip)
            return static_cast<display::MovieClip*>(parent);
    }
    return nullptr;
}

}

// The stored references must outlive the host. m_scripts stays null until set_scripts is called.
StageHost::StageHost(SoundLibrary const& sounds, audio::Mixer& mixer)
    : m_sounds(sounds)
    , m_mixer(mixer)
{
}

void StageHost::run_actions(display::MovieClip& clip, std::span<std::uint8_t const> actions)
{
    // The stage has put its queue in the historic player's order; each entry runs now.
    if (m_scripts)
        run_now(*m_scripts, clip, actions);
}

void StageHost::clip_event(display::MovieClip& clip, display::ClipEvent event)
{
    if (!m_scripts)
        return;
    switch (event) {
    case display::ClipEvent::Construct:
        // The construct entry is queued and the queue is drained at once, so construction finishes
        // before the hook returns.
        m_scripts->queue_construct(handle(clip));
        m_scripts->run_queue();
        break;
    case display::ClipEvent::Load:
        m_scripts->run_event(handle(clip), avm1::ClipEvent::Load);
        break;
    case display::ClipEvent::EnterFrame:
        m_scripts->run_event(handle(clip), avm1::ClipEvent::EnterFrame);
        break;
    case display::ClipEvent::Unload:
        m_scripts->run_event(handle(clip), avm1::ClipEvent::Unload);
        break;
    }
}

// The sprite id is not used; init actions run at once on the given clip.
void StageHost::run_init_actions(display::MovieClip& clip, std::uint16_t, std::span<std::uint8_t const> actions)
{
    if (m_scripts)
        run_now(*m_scripts, clip, actions);
}

void StageHost::object_created(display::DisplayObject& object)
{
    // Only text fields that name a variable are tracked. Their ids, not pointers, are kept so that
    // settle can check for removal.
    if (object.kind() != display::ObjectKind::EditText)
        return;
    auto& field = static_cast<display::EditText&>(object);
    if (field.variable_name().empty())
        return;
    m_bound_fields.push_back(field.id());
    // A variable that has no value yet takes the field's own text.
    auto* owner = owner_of(field);
    // The field's text seeds the variable only when the variable reads as empty and the field has
    // text. Otherwise the variable's value reaches the field at the next sync.
    if (m_scripts && owner && m_scripts->variable_text(handle(*owner), field.variable_name()).empty() && !field.text().empty())
        m_scripts->set_variable_text(handle(*owner), field.variable_name(), field.text());
}

void StageHost::object_removed(display::DisplayObject& object)
{
    // Removal is only recorded here; the interpreter and the bound-field list are updated later,
    // in settle.
    m_removed.push_back(object.id());
}

void StageHost::settle(display::Stage& stage)
{
    // Each removed id is forgotten by the interpreter and dropped from the bound fields before
    // syncing, so the sync never looks at it.
    for (auto id : m_removed) {
        if (m_scripts)
            m_scripts->clip_removed({ id });
        std::erase(m_bound_fields, id);
    }
    m_removed.clear();
    sync_bound_fields(stage);
}

void StageHost::sync_bound_fields(display::Stage& stage)
{
    if (!m_scripts)
        return;
    for (auto id : m_bound_fields) {
        // The stage may no longer hold the object, so a null lookup or a removed object is
        // skipped.
        auto* object = stage.object(id);
        if (!object || object->removed())
            continue;
        // The cast holds because object_created adds only EditText ids to m_bound_fields.
        auto& field = static_cast<display::EditText&>(*object);
        auto* owner = owner_of(field);
        if (!owner)
            continue;
        auto value = m_scripts->variable_text(handle(*owner), field.variable_name());
        // set_value runs only when the variable's text differs from the field's source, so an
        // unchanged field is not reset at every settle.
        if (value != field.html_source())
            field.set_value(value);
    }
}

void StageHost::focus_changed(display::DisplayObject* old_focus, display::DisplayObject* new_focus)
{
    // A move to the same object is not reported; a null side is passed as an empty handle.
    if (m_scripts && old_focus != new_focus)
        m_scripts->focus_changed(old_focus ? handle(*old_focus) : avm1::ClipHandle {}, new_focus ? handle(*new_focus) : avm1::ClipHandle {});
}

void StageHost::text_typed(display::EditText& field)
{
    if (!m_scripts)
        return;
    // The variable takes the typed text before text_changed runs, so a handler that reads the
    // variable sees the new value.
    if (auto* owner = owner_of(field); owner && !field.variable_name().empty())
        m_scripts->set_variable_text(handle(*owner), field.variable_name(), field.text());
    m_scripts->text_changed(handle(field));
}

void StageHost::start(std::shared_ptr<audio::Sound const> const& sound, swf::SoundInfo const& info, audio::OwnerId owner)
{
    // Frames run when the mixer has played up to them, so its position is the frame's time.
    auto started = m_mixer.start_sound(sound, info, { m_mixer.position(), owner });
    // Once 64 warnings are waiting, further failures are dropped until take_warnings empties the
    // list.
    if (started.is_error() && m_warnings.size() < max_pending_warnings)
        m_warnings.push_back("sound " + std::to_string(sound->id()) + " does not start: " + started.error().to_string());
}

void StageHost::start_sound(display::MovieClip& clip, std::uint16_t sound_id, swf::SoundInfo const& info)
{
    // The clip's own library is passed, so a sound id from a movie loaded later gives null and
    // nothing plays.
    if (auto sound = m_sounds.sound(clip.library(), sound_id))
        start(sound, info, clip.id());
}

bool StageHost::is_pointer_target(display::DisplayObject const& object) const
{
    // Without an interpreter every object counts as enabled. With one, only an enabled member that
    // is false or 0 disables the object.
    bool const enabled = !m_scripts || !is_false(m_scripts->member(handle(object), "enabled"));
    if (object.kind() == display::ObjectKind::Button)
        return enabled;
    // Objects other than buttons and clips, and clips that are disabled, are never targets.
    if (object.kind() != display::ObjectKind::MovieClip || !enabled)
        return false;
    bool const has_records = std::any_of(object.clip_actions().begin(), object.clip_actions().end(),
                                         [](swf::ClipAction const& action) { return (action.events & pointer_event_flags) != 0; });
    // Records decide first. Script handlers are asked only when no record handles a pointer flag
    // and an interpreter exists.
    if (has_records || !m_scripts)
        return has_records;
    return std::any_of(std::begin(pointer_handlers), std::end(pointer_handlers),
                       [&](avm1::ClipEvent event) { return m_scripts->has_event_handler(handle(object), event); });
}

bool StageHost::shows_hand(display::DisplayObject const& object) const
{
    return !m_scripts || !is_false(m_scripts->member(handle(object), "useHandCursor"));
}

void StageHost::pointer_event(display::DisplayObject& target, PointerEvent event)
{
    if (target.removed())
        return;
    auto& stage = target.stage();
    // The id is kept because the records or button actions that run next may remove the target.
    // The script handler then runs only if the stage still holds the object and it is not removed.
    auto const id = target.id();
    if (target.kind() == display::ObjectKind::Button)
        button_event(static_cast<display::Button&>(target), event);
    else if (target.kind() == display::ObjectKind::MovieClip)
        clip_event_records(static_cast<display::MovieClip&>(target), clip_event_flag(event));
    // The script handlers (onPress, onRelease, ...) come after the records.
    if (m_scripts && stage.object(id) && !stage.object(id)->removed())
        m_scripts->run_event({ id }, script_event(event));
    // Actions the stage queued during this event all run before the method returns.
    stage.run_queued_actions();
}

void StageHost::button_event(display::Button& button, PointerEvent event)
{
    auto const transition = button_transition(event);
    // The look changes before the sound and the actions, so the actions see the new state.
    button.set_state(transition.state);
    if (auto const& sounds = button.definition().sounds; sounds && transition.sound) {
        // The enum value indexes the four sound entries; for example, Press uses OverUpToOverDown,
        // entry 2.
        auto const& entry = sounds->sounds[static_cast<std::size_t>(*transition.sound)];
        if (auto sound = m_sounds.sound(button.library(), entry.sound_id))
            start(sound, entry.info, button.id());
    }
    // A button with no clip above it still changes its look and plays its sound, but runs no
    // actions.
    auto* timeline = timeline_of(button);
    if (!timeline)
        return;
    for (auto const& action : button.definition().tag->actions) {
        // Removal is checked before each action, because an earlier action may remove the button
        // or its timeline.
        if ((action.conditions & transition.condition) && !button.removed() && !timeline->removed())
            run_actions(*timeline, action.actions);
    }
}

void StageHost::clip_event_records(display::MovieClip& clip, std::uint32_t event_flags)
{
    for (auto const& action : clip.clip_actions()) {
        // Removal is checked before each record, because an earlier record may remove the clip.
        if ((action.events & event_flags) && !clip.removed())
            run_actions(clip, action.actions);
    }
}

void StageHost::stream_block(display::MovieClip& clip, swf::SoundStreamHead const&, int frame, std::span<std::uint8_t const>)
{
    // A playing stream decodes the blocks that follow by itself.
    bool const playing = std::any_of(m_streams.begin(), m_streams.end(), [&](Stream const& stream) { return stream.clip == clip.id(); });
    if (playing)
        return;
    auto track = m_sounds.stream(clip.timeline());
    if (!track)
        return;
    // The stage counts frames from 1 and the track counts from 0, so frame 5 starts the track at
    // its frame 4.
    auto started = m_mixer.start_stream(track, frame - 1, { m_mixer.position(), clip.id() });
    if (started.is_error()) {
        if (m_warnings.size() < max_pending_warnings)
            m_warnings.push_back("a stream sound does not start: " + started.error().to_string());
        return;
    }
    // A clip with no parent is the root. The frame of the track's last block bounds how far this
    // stream may lead.
    m_streams.push_back({ clip.id(), clip.parent() == nullptr, started.value(), track->blocks().back().frame });
}

void StageHost::stream_stop(display::MovieClip& clip)
{
    // Every channel the clip owns is stopped, then all its entries leave the list, so its next
    // block starts the stream afresh.
    for (auto const& stream : m_streams) {
        if (stream.clip == clip.id())
            m_mixer.stop(stream.channel);
    }
    std::erase_if(m_streams, [&](Stream const& stream) { return stream.clip == clip.id(); });
}

void StageHost::broadcast_clip_event(display::Stage& stage, std::uint32_t event_flag)
{
    // Only mouseDown, mouseUp and mouseMove have a script handler here; other flags run records
    // alone.
    auto const script_event = broadcast_event(event_flag);
    for (auto id : clip_ids(stage)) {
        auto* object = stage.object(id);
        if (!object || object->removed())
            continue;
        // Records run at once for each clip while script handlers are only queued, so every clip's
        // records run before any handler.
        clip_event_records(static_cast<display::MovieClip&>(*object), event_flag);
        if (m_scripts && script_event)
            m_scripts->queue_event({ id }, *script_event);
    }
    if (m_scripts)
        m_scripts->run_queue();
    stage.run_queued_actions();
}

bool StageHost::key_press(display::Stage& stage, std::uint8_t code)
{
    // Each listed clip's KeyPress records that name this code run before any button is asked.
    for (auto id : clip_ids(stage)) {
        auto* clip = stage.object(id);
        if (!clip)
            continue;
        for (auto const& action : clip->clip_actions()) {
            if ((action.events & swf::clip_event::KeyPress) && action.key_code == code && !clip->removed())
                run_actions(static_cast<display::MovieClip&>(*clip), action.actions);
        }
    }
    stage.run_queued_actions();

    // Buttons front to back: the topmost one that waits for the key takes it.
    std::vector<display::DisplayObject*> pending { &stage.root() };
    for (auto const& [number, level] : stage.upper_levels())
        pending.push_back(level.get());
    std::vector<display::Button*> buttons;
    while (!pending.empty()) {
        auto* object = pending.back();
        pending.pop_back();
        // An invisible object hides its whole subtree from keys.
        if (!object->visible())
            continue;
        if (object->kind() == display::ObjectKind::Button) {
            buttons.push_back(static_cast<display::Button*>(object));
            // A button's children are not walked, so a button inside a button never hears the key.
            continue;
        }
        if (auto const* children = object->children()) {
            for (auto const& [depth, child] : *children)
                pending.push_back(child.get());
        }
    }
    for (auto* button : buttons) {
        auto* timeline = timeline_of(*button);
        if (!timeline)
            continue;
        // Every action of the button that names this code runs, not just the first. The button
        // counts as waiting even when removal skips its actions.
        bool waits = false;
        for (auto const& action : button->definition().tag->actions) {
            if (action.key_code == code) {
                waits = true;
                if (!button->removed() && !timeline->removed())
                    run_actions(*timeline, action.actions);
            }
        }
        if (waits) {
            stage.run_queued_actions();
            return true;
        }
    }
    // False when no visible button waits for the code, even if clip records ran.
    return false;
}

std::optional<StageHost::LeadStream> StageHost::lead_stream()
{
    // lead_is_root records whether the chosen stream is a root's. The first root stream replaces
    // an earlier non-root lead, and later streams never replace a root lead.
    std::optional<LeadStream> lead;
    bool lead_is_root = false;
    for (auto& stream : m_streams) {
        if (stream.ended)
            continue;
        auto clock = m_mixer.stream_clock(stream.channel);
        // The sound leads the timeline no further than its own last frame.
        int frame = std::min(clock.frame, stream.last_frame);
        // A stream whose channel has stopped is marked ended and reports its last frame this once;
        // later calls skip it. For example, with last_frame 100 it leads to frame 100.
        if (!clock.playing) {
            stream.ended = true;
            frame = stream.last_frame;
        }
        if (!lead || (stream.root && !lead_is_root)) {
            lead = LeadStream { stream.clip, frame };
            lead_is_root = stream.root;
        }
    }
    return lead;
}

}
