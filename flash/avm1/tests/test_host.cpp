/*
 * Implements TestHost, an in-memory display side for interpreter tests. Clips live in one map
 * keyed by a numeric id, and their parent handles and depths form the tree, so child lookups scan
 * every clip and sort by depth. Timeline calls only move a stored frame number. Requests for the
 * outside world (navigation, loading, drags, sounds, fscommand) are appended as text lines to log,
 * while trace lines and script errors are collected for assertions. ScriptRunner ties a TestHost
 * to an Interpreter, forwards clip removals to it, assembles source text, keeps the bytes alive,
 * and runs them on a clip followed by the action queue.
 */
#include "flash/avm1/tests/test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace flash::avm1::testing {

namespace {

bool same_name(std::string_view a, std::string_view b, bool case_sensitive)
{
    if (case_sensitive)
        return a == b;
    // The size check comes first so std::equal never reads past b. Each char is cast to unsigned
    // char because passing a negative char to std::tolower is undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string method_name(HttpMethod method)
{
    // Any method other than Get or Post prints as "none" in the log.
    return method == HttpMethod::Get ? "GET" : method == HttpMethod::Post ? "POST" : "none";
}

}

TestHost::TestHost()
{
    // The root is made with an empty parent handle. path_of, remove_clip and duplicate_clip rely
    // on that empty parent to tell the root apart.
    m_root = make({}, "", 0, DisplayKind::MovieClip);
}

ClipHandle TestHost::make(ClipHandle parent, std::string name, int depth, DisplayKind kind)
{
    // Ids only ever increase and erased ids are never handed out again, so the handle of a removed
    // clip keeps failing exists() even after new clips are made.
    ClipHandle handle { m_next_id++ };
    Clip clip;
    clip.handle = handle;
    clip.parent = parent;
    clip.name = std::move(name);
    clip.depth = depth;
    clip.kind = kind;
    m_clips.emplace(handle.id, std::move(clip));
    return handle;
}

ClipHandle TestHost::add_clip(ClipHandle parent, std::string name, int depth, DisplayKind kind)
{
    // Placing at an occupied depth first removes the clip already there, together with its whole
    // subtree, so each depth under a parent holds at most one clip.
    if (ClipHandle existing = child_at_depth(parent, depth))
        remove_clip(existing);
    return make(parent, std::move(name), depth, kind);
}

TestHost::Clip& TestHost::clip(ClipHandle handle)
{
    // std::map::at throws std::out_of_range for an unknown handle, so callers check exists()
    // first.
    return m_clips.at(handle.id);
}

// Builds the path recursively from the root. For example, clip "b" inside clip "a" on the root
// gives "_level0.a.b". A removed or unknown handle gives "?".
std::string TestHost::path_of(ClipHandle handle)
{
    if (!exists(handle))
        return "?";
    Clip& c = clip(handle);
    if (!c.parent)
        return "_level0";
    return path_of(c.parent) + "." + c.name;
}

ClipHandle TestHost::level(int number)
{
    // Only level 0 exists; any other number gives an empty handle.
    return number == 0 ? m_root : ClipHandle {};
}

ClipHandle TestHost::root_of(ClipHandle)
{
    return m_root;
}

int TestHost::level_number(ClipHandle root)
{
    return root == m_root ? 0 : -1;
}

ClipHandle TestHost::parent(ClipHandle handle)
{
    return exists(handle) ? clip(handle).parent : ClipHandle {};
}

ClipHandle TestHost::child_by_name(ClipHandle parent, std::string_view name, bool case_sensitive)
{
    // When several children share a name, the one at the lowest depth wins, because children() is
    // sorted by depth.
    for (auto handle : children(parent)) {
        if (same_name(clip(handle).name, name, case_sensitive))
            return handle;
    }
    return {};
}

// A linear scan over all clips. Pointers into the std::map stay valid while the list is sorted.
std::vector<ClipHandle> TestHost::children(ClipHandle parent)
{
    std::vector<Clip*> list;
    for (auto& [id, c] : m_clips) {
        // The parent test keeps an empty handle from listing the root, whose own parent is empty.
        if (c.parent == parent && parent)
            list.push_back(&c);
    }
    // std::sort is not stable, so clips with equal depths come back in no set order.
    std::sort(list.begin(), list.end(), [](Clip* a, Clip* b) { return a->depth < b->depth; });
    std::vector<ClipHandle> result;
    for (auto* c : list)
        result.push_back(c->handle);
    return result;
}

ClipHandle TestHost::child_at_depth(ClipHandle parent, int depth)
{
    for (auto handle : children(parent)) {
        if (clip(handle).depth == depth)
            return handle;
    }
    return {};
}

bool TestHost::exists(ClipHandle handle)
{
    return m_clips.count(handle.id) > 0;
}

DisplayKind TestHost::kind(ClipHandle handle)
{
    return exists(handle) ? clip(handle).kind : DisplayKind::Other;
}

std::string TestHost::name(ClipHandle handle)
{
    return exists(handle) ? clip(handle).name : std::string();
}

int TestHost::depth(ClipHandle handle)
{
    return exists(handle) ? clip(handle).depth : 0;
}

std::string TestHost::export_name(ClipHandle handle)
{
    return exists(handle) ? clip(handle).export_name : std::string();
}

int TestHost::swf_version(ClipHandle)
{
    // Every clip reports version 8, whatever version the ScriptRunner assembles for.
    return 8;
}

void TestHost::goto_frame(ClipHandle handle, int frame, AfterGoto after)
{
    if (!exists(handle))
        return;
    Clip& c = clip(handle);
    // The zero-based frame is clamped into the timeline. For example, with 5 frames, frame 9
    // becomes 4 and frame -1 becomes 0, and the log line shows the one-based number, "goto
    // _level0.a 5 stop".
    c.frame = std::clamp(frame, 0, c.total_frames - 1);
    c.playing = after == AfterGoto::Play;
    log.push_back("goto " + path_of(handle) + " " + std::to_string(c.frame + 1) + (c.playing ? " play" : " stop"));
    if (on_goto)
        on_goto(handle, c.frame);
}

void TestHost::play(ClipHandle handle)
{
    if (exists(handle)) {
        clip(handle).playing = true;
        log.push_back("play " + path_of(handle));
    }
}

void TestHost::stop(ClipHandle handle)
{
    if (exists(handle)) {
        clip(handle).playing = false;
        log.push_back("stop " + path_of(handle));
    }
}

void TestHost::next_frame(ClipHandle handle)
{
    // Going through goto_frame gives the same clamping and logging, and always leaves the clip
    // stopped.
    if (exists(handle))
        goto_frame(handle, clip(handle).frame + 1, AfterGoto::Stop);
}

void TestHost::prev_frame(ClipHandle handle)
{
    if (exists(handle))
        goto_frame(handle, clip(handle).frame - 1, AfterGoto::Stop);
}

int TestHost::current_frame(ClipHandle handle)
{
    return exists(handle) ? clip(handle).frame : 0;
}

int TestHost::total_frames(ClipHandle handle)
{
    return exists(handle) ? clip(handle).total_frames : 0;
}

int TestHost::frames_loaded(ClipHandle handle)
{
    // Every frame counts as loaded.
    return total_frames(handle);
}

std::optional<int> TestHost::frame_of_label(ClipHandle handle, std::string_view label)
{
    if (!exists(handle))
        return std::nullopt;
    // Labels match case-insensitively. If two labels differ only by case, the first in map order
    // wins.
    for (auto const& [name, frame] : clip(handle).labels) {
        if (same_name(name, label, false))
            return frame;
    }
    return std::nullopt;
}

std::vector<std::span<std::uint8_t const>> TestHost::frame_actions(ClipHandle handle, int frame)
{
    if (!exists(handle))
        return {};
    auto& actions = clip(handle).frame_actions;
    auto it = actions.find(frame);
    // Returns a copy of the span list; the spans point at bytes owned elsewhere, such as the
    // ScriptRunner's m_code.
    return it == actions.end() ? std::vector<std::span<std::uint8_t const>> {} : it->second;
}

// Missing clips and unlisted properties give a default PropertyValue. The current frame is
// reported one-based, while url, quality and the mouse position are fixed values.
PropertyValue TestHost::get_property(ClipHandle handle, DisplayProperty property)
{
    if (!exists(handle))
        return {};
    Clip& c = clip(handle);
    switch (property) {
    case DisplayProperty::X:
        return c.x;
    case DisplayProperty::Y:
        return c.y;
    case DisplayProperty::XScale:
        return c.x_scale;
    case DisplayProperty::YScale:
        return c.y_scale;
    case DisplayProperty::CurrentFrame:
        return static_cast<double>(c.frame + 1);
    case DisplayProperty::TotalFrames:
    case DisplayProperty::FramesLoaded:
        return static_cast<double>(c.total_frames);
    case DisplayProperty::Alpha:
        return c.alpha;
    case DisplayProperty::Visible:
        return c.visible;
    case DisplayProperty::Width:
        return c.width;
    case DisplayProperty::Height:
        return c.height;
    case DisplayProperty::Rotation:
        return c.rotation;
    case DisplayProperty::Name:
        return c.name;
    case DisplayProperty::Url:
        return std::string("file:///lesson.swf");
    case DisplayProperty::Quality:
        return std::string("HIGH");
    case DisplayProperty::HighQuality:
        return 1.0;
    case DisplayProperty::XMouse:
    case DisplayProperty::YMouse:
        return 0.0;
    default:
        return {};
    }
}

void TestHost::set_property(ClipHandle handle, DisplayProperty property, PropertyValue const& value)
{
    if (!exists(handle))
        return;
    Clip& c = clip(handle);
    // Numeric properties given a non-number become 0. For example, setting X to a string moves the
    // clip to 0.
    double number = std::holds_alternative<double>(value) ? std::get<double>(value) : 0;
    switch (property) {
    case DisplayProperty::X:
        c.x = number;
        break;
    case DisplayProperty::Y:
        c.y = number;
        break;
    case DisplayProperty::XScale:
        c.x_scale = number;
        break;
    case DisplayProperty::YScale:
        c.y_scale = number;
        break;
    case DisplayProperty::Alpha:
        c.alpha = number;
        break;
    case DisplayProperty::Visible:
        // Only a true bool makes the clip visible; any other value hides it.
        c.visible = std::holds_alternative<bool>(value) && std::get<bool>(value);
        break;
    case DisplayProperty::Width:
        c.width = number;
        break;
    case DisplayProperty::Height:
        c.height = number;
        break;
    case DisplayProperty::Rotation:
        // std::remainder folds the angle into [-180, 180]; for example, 270 is stored as -90.
        c.rotation = std::remainder(number, 360.0);
        break;
    case DisplayProperty::Name:
        if (auto* text = std::get_if<std::string>(&value))
            c.name = *text;
        break;
    default:
        break;
    }
}

// Only names already seeded into native are found, such as the text field members that
// create_text_field adds.
std::optional<PropertyValue> TestHost::get_native_member(ClipHandle handle, std::string_view name)
{
    if (!exists(handle))
        return std::nullopt;
    auto& native = clip(handle).native;
    auto it = native.find(std::string(name));
    if (it == native.end())
        return std::nullopt;
    return it->second;
}

bool TestHost::set_native_member(ClipHandle handle, std::string_view name, PropertyValue const& value)
{
    if (!exists(handle))
        return false;
    auto& native = clip(handle).native;
    auto it = native.find(std::string(name));
    // Unknown names are refused with false rather than added.
    if (it == native.end())
        return false;
    it->second = value;
    return true;
}

ClipHandle TestHost::duplicate_clip(ClipHandle source, std::string_view new_name, int depth)
{
    // The root cannot be duplicated, and neither can a missing clip.
    if (!exists(source) || !clip(source).parent)
        return {};
    // The source is copied by value before add_clip, because add_clip may erase the clip at the
    // target depth, which can be the source itself. The copy carries over only position, export
    // name and frame count; everything else starts at the defaults.
    Clip copy = clip(source);
    ClipHandle made = add_clip(copy.parent, std::string(new_name), depth, copy.kind);
    Clip& c = clip(made);
    c.x = copy.x;
    c.y = copy.y;
    c.export_name = copy.export_name;
    c.total_frames = copy.total_frames;
    return made;
}

ClipHandle TestHost::attach_movie(ClipHandle parent, std::string_view export_name, std::string_view new_name, int depth)
{
    // The symbols map gives the frame count. An unknown export name, like a missing parent, yields
    // an empty handle.
    auto symbol = symbols.find(std::string(export_name));
    if (!exists(parent) || symbol == symbols.end())
        return {};
    ClipHandle made = add_clip(parent, std::string(new_name), depth);
    clip(made).export_name = std::string(export_name);
    clip(made).total_frames = symbol->second;
    return made;
}

ClipHandle TestHost::create_empty_movie_clip(ClipHandle parent, std::string_view name, int depth)
{
    if (!exists(parent))
        return {};
    return add_clip(parent, std::string(name), depth);
}

ClipHandle TestHost::create_text_field(ClipHandle parent, std::string_view name, int depth, Rect bounds)
{
    if (!exists(parent))
        return {};
    ClipHandle made = add_clip(parent, std::string(name), depth, DisplayKind::TextField);
    Clip& c = clip(made);
    c.x = bounds.x_min;
    c.y = bounds.y_min;
    // Size comes from the bounds' extent. For example, {10, 20, 110, 40} gives x 10, y 20, width
    // 100 and height 20.
    c.width = bounds.x_max - bounds.x_min;
    c.height = bounds.y_max - bounds.y_min;
    c.native["text"] = std::string();
    c.native["textColor"] = 0.0;
    c.native["multiline"] = false;
    return made;
}

void TestHost::remove_clip(ClipHandle handle)
{
    // The root is never removed.
    if (!exists(handle) || !clip(handle).parent)
        return;
    // Children go first, so on_remove fires for the deepest clips before their parents and the
    // interpreter never sees a removed parent whose children still exist.
    for (auto child : children(handle))
        remove_clip(child);
    if (on_remove)
        on_remove(handle);
    m_clips.erase(handle.id);
}

void TestHost::swap_depths(ClipHandle handle, int depth)
{
    if (!exists(handle))
        return;
    Clip& c = clip(handle);
    // Whatever sits at the target depth takes the old depth. For example, with a at 1 and b at 3,
    // moving a to 3 puts b at 1.
    if (ClipHandle other = child_at_depth(c.parent, depth); other && other != handle)
        clip(other).depth = c.depth;
    c.depth = depth;
}

int TestHost::next_highest_depth(ClipHandle parent)
{
    // Starting at -1 makes an empty parent answer 0. Depths 0 and 5 answer 6.
    int highest = -1;
    for (auto handle : children(parent))
        highest = std::max(highest, clip(handle).depth);
    return highest + 1;
}

Matrix TestHost::matrix(ClipHandle handle)
{
    return exists(handle) ? clip(handle).matrix : Matrix {};
}

void TestHost::set_matrix(ClipHandle handle, Matrix const& matrix)
{
    if (exists(handle))
        clip(handle).matrix = matrix;
}

ColorTransform TestHost::color_transform(ClipHandle handle)
{
    return exists(handle) ? clip(handle).color : ColorTransform {};
}

void TestHost::set_color_transform(ClipHandle handle, ColorTransform const& color)
{
    if (exists(handle))
        clip(handle).color = color;
}

// The space argument is ignored. The rectangle sits in parent coordinates, built from x and y plus
// width and height.
Rect TestHost::bounds(ClipHandle handle, ClipHandle)
{
    if (!exists(handle))
        return {};
    Clip& c = clip(handle);
    return { c.x, c.y, c.x + c.width, c.y + c.height };
}

Point TestHost::local_to_global(ClipHandle handle, Point point)
{
    // Adds the offsets of the clip and each ancestor below the root. Scale, rotation and the
    // stored matrix play no part.
    for (ClipHandle current = handle; exists(current) && clip(current).parent; current = clip(current).parent) {
        point.x += clip(current).x;
        point.y += clip(current).y;
    }
    return point;
}

Point TestHost::global_to_local(ClipHandle handle, Point point)
{
    Point origin = local_to_global(handle, {});
    return { point.x - origin.x, point.y - origin.y };
}

bool TestHost::hit_test_point(ClipHandle handle, Point point, HitShape)
{
    Rect r = bounds(handle, handle);
    // The point is converted into the parent's space, because bounds() gives the rectangle in
    // parent coordinates.
    Point p = global_to_local(clip(handle).parent, point);
    return p.x >= r.x_min && p.x <= r.x_max && p.y >= r.y_min && p.y <= r.y_max;
}

void TestHost::start_drag(ClipHandle handle, LockCenter lock, std::optional<Rect> constraint)
{
    std::string line = "startDrag " + path_of(handle) + (lock == LockCenter::Yes ? " centre" : "");
    if (constraint) {
        char buffer[80];
        // Gives log lines like "startDrag _level0.a centre [0 0 100 50]"; %g drops trailing zeros.
        std::snprintf(buffer, sizeof buffer, " [%g %g %g %g]", constraint->x_min, constraint->y_min, constraint->x_max,
            constraint->y_max);
        line += buffer;
    }
    log.push_back(line);
}

void TestHost::stop_drag()
{
    log.push_back("stopDrag");
}

void TestHost::draw(ClipHandle handle, DrawCommand const& command)
{
    if (exists(handle))
        clip(handle).drawing.push_back(command);
}

void TestHost::start_sound(SoundStart const& start)
{
    // The offset is truncated to whole seconds for the log.
    log.push_back("sound " + std::to_string(start.sound) + " " + start.export_name + " from " + std::to_string(static_cast<int>(start.offset_seconds)) + " x"
        + std::to_string(start.loops));
}

void TestHost::stop_sounds(ClipHandle, std::string_view export_name)
{
    log.push_back("stop sounds " + std::string(export_name));
}

SoundTransform TestHost::sound_transform(ClipHandle owner)
{
    // operator[] inserts a default transform the first time an owner is asked about.
    return m_sound_transforms[owner.id];
}

void TestHost::set_sound_transform(ClipHandle owner, SoundTransform const& transform)
{
    m_sound_transforms[owner.id] = transform;
}

Point TestHost::stage_size()
{
    return { 550, 400 };
}

void TestHost::open_url(std::string_view url, std::string_view window, HttpMethod method)
{
    log.push_back("open " + std::string(url) + " in '" + std::string(window) + "' " + method_name(method));
}

void TestHost::load_movie(MovieTarget target, std::string_view url, HttpMethod)
{
    log.push_back("load " + std::string(url) + " into " + (target.clip ? path_of(target.clip) : "_level" + std::to_string(target.level)));
}

void TestHost::unload_movie(MovieTarget target)
{
    log.push_back("unload " + (target.clip ? path_of(target.clip) : "_level" + std::to_string(target.level)));
}

std::optional<std::string> TestHost::load_text(ClipHandle, std::string_view url)
{
    auto it = files.find(std::string(url));
    if (it == files.end())
        return std::nullopt;
    return it->second;
}

void TestHost::variables_loaded(ClipHandle handle)
{
    log.push_back("variables loaded into " + path_of(handle));
}

std::optional<std::string> TestHost::read_shared_object(std::string_view name, std::string_view local_path)
{
    // Keys have the form "local_path|name". Writes always succeed and overwrite any earlier data.
    auto it = shared_objects.find(std::string(local_path) + "|" + std::string(name));
    if (it == shared_objects.end())
        return std::nullopt;
    return it->second;
}

bool TestHost::write_shared_object(std::string_view name, std::string_view local_path, std::string_view data)
{
    shared_objects[std::string(local_path) + "|" + std::string(name)] = std::string(data);
    return true;
}

void TestHost::fscommand(std::string_view command, std::string_view arguments)
{
    log.push_back("fscommand " + std::string(command) + " " + std::string(arguments));
    if (on_fscommand)
        on_fscommand(command);
}

void TestHost::trace(std::string_view line)
{
    traces.emplace_back(line);
}

void TestHost::script_stopped(Error const& error)
{
    errors.push_back(error);
}

double TestHost::time_ms()
{
    // Time only moves when a test sets time, as before calling run_timers.
    return time;
}

std::uint32_t TestHost::random_u32()
{
    // A linear congruential step that wraps modulo 2^32 through unsigned arithmetic. It is seeded
    // with 12345, so every new host gives the same sequence.
    m_random = m_random * 1103515245u + 12345u;
    return m_random;
}

ScriptRunner::ScriptRunner(int swf_version)
    : m_version(swf_version)
    , m_interpreter(std::make_unique<Interpreter>(m_host, swf_version))
{
    // m_host is declared before m_interpreter, so the host exists when the interpreter receives
    // it. The callback keeps the interpreter's view in step when clips are removed.
    m_host.on_remove = [this](ClipHandle handle) { m_interpreter->clip_removed(handle); };
}

std::span<std::uint8_t const> ScriptRunner::code(std::string_view source)
{
    // A failed assembly marks the test as failed without stopping it and gives an empty span to
    // run.
    auto bytes = assemble(source, m_version);
    EXPECT_FALSE(bytes.is_error()) << (bytes.is_error() ? bytes.error().message : "");
    if (bytes.is_error())
        return {};
    // std::deque::push_back leaves existing elements in place, so spans handed out earlier stay
    // valid.
    m_code.push_back(bytes.release_value());
    return m_code.back();
}

std::vector<std::string> ScriptRunner::run(std::string_view source)
{
    return run_on(m_host.root(), source);
}

std::vector<std::string> ScriptRunner::run_on(ClipHandle clip, std::string_view source)
{
    auto bytes = code(source);
    (void)m_interpreter->run_init_actions(clip, bytes);
    m_interpreter->run_queue();
    // Returns every trace since the runner was made, not only this run's.
    return m_host.traces;
}

// gtest prints parameter values this way, for example "catch a thrown string (SWF 7)".
void PrintTo(ScriptCase const& c, std::ostream* out)
{
    *out << c.name << " (SWF " << c.version << ")";
}

std::string case_name(ScriptCase const& c)
{
    std::string name;
    // Non-alphanumeric characters become '_'. For example, "catch into a register" at version 7
    // becomes "catch_into_a_register_v7".
    for (char ch : c.name)
        name.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
    return name + "_v" + std::to_string(c.version);
}

}
