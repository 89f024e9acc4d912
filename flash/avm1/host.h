#pragma once
// flash::avm1::Host: what the interpreter needs from the display side. The display list
// implements it; scripts reach movie clips, buttons and text fields only through it.
// The interpreter resolves target paths ("/a/b", "a.b", "_root", "_parent", "_level1")
// itself with the tree primitives below, so path rules live in one place.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace flash::avm1 {

// An opaque, never-reused id of a display object. id 0 means "no object".
struct ClipHandle {
    std::uint64_t id { 0 };

    explicit operator bool() const { return id != 0; }
    friend bool operator==(ClipHandle, ClipHandle) = default;
};

struct ClipHandleHash {
    std::size_t operator()(ClipHandle handle) const { return std::hash<std::uint64_t> {}(handle.id); }
};

enum class DisplayKind { MovieClip, Button, TextField, Other };

// The GetProperty/SetProperty indices of the action bytecode.
enum class Property : int {
    X = 0,
    Y = 1,
    XScale = 2,
    YScale = 3,
    CurrentFrame = 4,
    TotalFrames = 5,
    Alpha = 6,
    Visible = 7,
    Width = 8,
    Height = 9,
    Rotation = 10,
    Target = 11,
    FramesLoaded = 12,
    Name = 13,
    DropTarget = 14,
    Url = 15,
    HighQuality = 16,
    FocusRect = 17,
    SoundBufTime = 18,
    Quality = 19,
    XMouse = 20,
    YMouse = 21,
};
inline constexpr int property_count = 22;

// A property value as the display side stores it. Numbers in pixels, degrees, percent;
// _visible as a boolean; _name, _target, _url, _droptarget, _quality as text.
using PropertyValue = std::variant<std::monostate, bool, double, std::string>;

// What the timeline does after a goto.
enum class AfterGoto { Stop, Play };

enum class HttpMethod { None, Get, Post };

// Where a GetURL2 request goes: a browser window, a level or clip (loadMovie), or
// variables into a clip (loadVariables).
enum class UrlTarget { Window, LoadMovie, LoadVariables };

enum class LockCenter { No, Yes };

struct Rect {
    double x_min { 0 };
    double y_min { 0 };
    double x_max { 0 };
    double y_max { 0 };
};

struct Point {
    double x { 0 };
    double y { 0 };
};

enum class ShapeFlag { Bounds, Shape };

// Drawing API calls of a movie clip; arguments are in the order ActionScript passes them.
enum class DrawOp { Clear, LineStyle, BeginFill, MoveTo, LineTo, CurveTo, EndFill };

class Host {
public:
    virtual ~Host() = default;

    // The tree. root_of() is the _root of the level the clip is in; level(n) may be absent.
    virtual ClipHandle level(int number) = 0;
    virtual ClipHandle root_of(ClipHandle) = 0;
    virtual int level_number(ClipHandle root) = 0;
    virtual ClipHandle parent(ClipHandle) = 0;
    // Children looked up by instance name; before SWF 7 names compare case-insensitively.
    virtual ClipHandle child_by_name(ClipHandle parent, std::string_view name, bool case_sensitive) = 0;
    // Children in depth order, lowest first (for..in lists them, and so does enumeration).
    virtual std::vector<ClipHandle> children(ClipHandle) = 0;
    virtual bool exists(ClipHandle) = 0;
    virtual DisplayKind kind(ClipHandle) = 0;
    virtual std::string name(ClipHandle) = 0;
    virtual int depth(ClipHandle) = 0;
    // The linkage name of the clip's symbol ("" when not exported), for Object.registerClass.
    virtual std::string export_name(ClipHandle) = 0;

    // Timeline control. Frames are zero-based here; labels are matched case-insensitively.
    virtual void goto_frame(ClipHandle, int frame, AfterGoto) = 0;
    virtual bool goto_label(ClipHandle, std::string_view label, AfterGoto) = 0;
    virtual void play(ClipHandle) = 0;
    virtual void stop(ClipHandle) = 0;
    virtual void next_frame(ClipHandle) = 0;  // goes one frame on and stops
    virtual void prev_frame(ClipHandle) = 0;  // goes one frame back and stops
    virtual int current_frame(ClipHandle) = 0;
    virtual int total_frames(ClipHandle) = 0;
    virtual int frames_loaded(ClipHandle) = 0;
    // The zero-based frame of a label, or nothing (WaitForFrame2 and goto by label use it).
    virtual std::optional<int> frame_of_label(ClipHandle, std::string_view label) = 0;

    // Properties by bytecode index. Global ones (_quality, _highquality, _focusrect,
    // _soundbuftime) may ignore the handle.
    virtual PropertyValue get_property(ClipHandle, Property) = 0;
    virtual void set_property(ClipHandle, Property, PropertyValue const&) = 0;
    // Other native members of display objects (text field "text", "htmlText", "textColor",
    // "autoSize", "border", button "enabled", "useHandCursor", ...). Nothing means "not native":
    // the interpreter then keeps the member as an ordinary script property.
    virtual std::optional<PropertyValue> get_native_member(ClipHandle, std::string_view name) = 0;
    virtual bool set_native_member(ClipHandle, std::string_view name, PropertyValue const&) = 0;

    // Creating and removing clips. Each returns the new object or an empty handle.
    virtual ClipHandle duplicate_clip(ClipHandle source, std::string_view new_name, int depth) = 0;
    virtual ClipHandle attach_movie(ClipHandle parent, std::string_view export_name, std::string_view new_name, int depth) = 0;
    virtual ClipHandle create_empty_movie_clip(ClipHandle parent, std::string_view name, int depth) = 0;
    virtual ClipHandle create_text_field(ClipHandle parent, std::string_view name, int depth, Rect bounds) = 0;
    virtual void remove_clip(ClipHandle) = 0;
    virtual void swap_depths(ClipHandle, int depth) = 0;
    virtual int next_highest_depth(ClipHandle) = 0;

    // Geometry, in pixels. bounds() is in the coordinate space of `space`.
    virtual Rect bounds(ClipHandle, ClipHandle space) = 0;
    virtual bool hit_test_point(ClipHandle, Point stage_point, ShapeFlag) = 0;
    virtual bool hit_test_clip(ClipHandle, ClipHandle other) = 0;
    virtual Point local_to_global(ClipHandle, Point) = 0;
    virtual Point global_to_local(ClipHandle, Point) = 0;
    virtual void start_drag(ClipHandle, LockCenter, std::optional<Rect> constraint) = 0;
    virtual void stop_drag() = 0;
    virtual void draw(ClipHandle, DrawOp, std::span<double const> arguments) = 0;

    // Sound. export_name is the linkage name given to attachSound; an empty one means all sounds
    // of the owner. Volume and pan are in the script's units (0..100, -100..100).
    virtual void stop_all_sounds() = 0;
    virtual void start_sound(ClipHandle owner, std::string_view export_name, double offset_seconds, int loops) = 0;
    virtual void stop_sound(ClipHandle owner, std::string_view export_name) = 0;
    virtual void set_sound_transform(ClipHandle owner, int volume, int pan) = 0;

    // The outside world. get_url covers getURL, loadMovie and loadVariables; the host decides
    // what is allowed (no network from lessons, browser only after a click).
    virtual void get_url(ClipHandle from, std::string_view url, std::string_view target, UrlTarget, HttpMethod) = 0;
    virtual void fscommand(std::string_view command, std::string_view arguments) = 0;
    virtual void trace(std::string_view line) = 0;
    virtual void toggle_quality() = 0;
    virtual void set_mouse_visible(bool) = 0;
    virtual Point stage_size() = 0;
    virtual Point mouse_position() = 0;  // stage pixels

    // Milliseconds since the movie started (getTimer, GetTime).
    virtual double time_ms() = 0;
    // A uniformly distributed 32-bit number (random, Math.random).
    virtual std::uint32_t random_u32() = 0;
};

}
