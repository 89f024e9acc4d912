#pragma once
// flash::avm1::Host: everything the interpreter needs from the world around it. The display
// side implements it; scripts reach movie clips, buttons and text fields only through it.
//
// Conventions:
// - Display objects are named by ClipHandle, an opaque id the host never reuses. Calls with a
//   handle that no longer exists do nothing and answer "nothing" (empty handle, 0, false).
// - Frames are zero-based; labels match without regard to case.
// - Geometry is in pixels (twips / 20); angles in degrees; alpha and scales in percent, as
//   scripts see them.
// - Texts are UTF-8.
// The interpreter resolves target paths ("/a/b", "a.b", "_root", "_parent", "_level1") itself
// with the tree primitives below, so the path rules live in one place.

#include "flash/swf/result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace flash::avm1 {

struct ClipHandle {
    std::uint64_t id { 0 };

    explicit operator bool() const { return id != 0; }
    friend bool operator==(ClipHandle, ClipHandle) = default;
};

struct ClipHandleHash {
    std::size_t operator()(ClipHandle handle) const { return std::hash<std::uint64_t> {}(handle.id); }
};

enum class DisplayKind { MovieClip, Button, TextField, Other };

// The GetProperty/SetProperty indices of the action bytecode, and the "_x"... names scripts use.
enum class DisplayProperty : int {
    X = 0,
    Y = 1,
    XScale = 2,
    YScale = 3,
    CurrentFrame = 4,   // one-based, as scripts see it
    TotalFrames = 5,
    Alpha = 6,
    Visible = 7,
    Width = 8,
    Height = 9,
    Rotation = 10,
    Target = 11,        // answered by the interpreter; hosts need not
    FramesLoaded = 12,
    Name = 13,
    DropTarget = 14,    // a slash path ("/a/b") or ""
    Url = 15,
    HighQuality = 16,   // global
    FocusRect = 17,     // global
    SoundBufTime = 18,  // global
    Quality = 19,       // global: "LOW", "MEDIUM", "HIGH", "BEST"
    XMouse = 20,
    YMouse = 21,
};
inline constexpr int display_property_count = 22;

// A value crossing the interface: numbers, booleans, texts, display objects.
using PropertyValue = std::variant<std::monostate, bool, double, std::string, ClipHandle>;

enum class AfterGoto { Stop, Play };
enum class HttpMethod { None, Get, Post };
enum class LockCenter { No, Yes };
enum class HitShape { Bounds, Shape };

struct Rect {
    double x_min { 0 };
    double y_min { 0 };
    double x_max { 0 };
    double y_max { 0 };
    friend bool operator==(Rect, Rect) = default;
};

struct Point {
    double x { 0 };
    double y { 0 };
    friend bool operator==(Point, Point) = default;
};

// A 2x3 affine matrix in pixels: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a { 1 }, b { 0 }, c { 0 }, d { 1 }, tx { 0 }, ty { 0 };
    friend bool operator==(Matrix, Matrix) = default;
};

// Multipliers (1 = unchanged) and offsets (-255..255) per channel.
struct ColorTransform {
    double red_multiplier { 1 }, green_multiplier { 1 }, blue_multiplier { 1 }, alpha_multiplier { 1 };
    double red_offset { 0 }, green_offset { 0 }, blue_offset { 0 }, alpha_offset { 0 };
    friend bool operator==(ColorTransform, ColorTransform) = default;
};

// ---- Drawing API --------------------------------------------------------------------------

struct DrawClear { };
// thickness NaN: no line. Colours are 0xRRGGBB, alpha 0..100.
struct DrawLineStyle {
    double thickness { 0 };
    std::uint32_t rgb { 0 };
    double alpha { 100 };
    bool pixel_hinting { false };
    std::string scale_mode { "normal" };
    std::string caps { "round" };
    std::string joints { "round" };
    double miter_limit { 3 };
};
struct DrawBeginFill {
    std::uint32_t rgb { 0 };
    double alpha { 100 };
};
struct DrawBeginGradientFill {
    std::string type;                    // "linear" or "radial"
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;          // 0..100
    std::vector<double> ratios;          // 0..255
    Matrix matrix;                       // gradient box to pixels
    std::string spread_method { "pad" };
    std::string interpolation { "RGB" };
    double focal_point { 0 };
};
struct DrawMoveTo { Point to; };
struct DrawLineTo { Point to; };
struct DrawCurveTo { Point control; Point anchor; };
struct DrawEndFill { };
using DrawCommand = std::variant<DrawClear, DrawLineStyle, DrawBeginFill, DrawBeginGradientFill, DrawMoveTo,
    DrawLineTo, DrawCurveTo, DrawEndFill>;

// ---- Text ---------------------------------------------------------------------------------

// TextFormat fields; an empty optional means "not set" (mixed, or leave unchanged).
struct TextFormatData {
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::uint32_t> color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> url;
    std::optional<std::string> target;
    std::optional<std::string> align;    // "left", "right", "center", "justify"
    std::optional<double> left_margin;
    std::optional<double> right_margin;
    std::optional<double> indent;
    std::optional<double> leading;
    std::optional<double> block_indent;
    std::optional<bool> bullet;
    std::optional<std::vector<double>> tab_stops;
    std::optional<double> letter_spacing;
    std::optional<bool> kerning;
    friend bool operator==(TextFormatData const&, TextFormatData const&) = default;
};

struct TextSelection {
    int begin { -1 };  // -1: no field has focus
    int end { -1 };
    int caret { -1 };
};

// ---- Sound --------------------------------------------------------------------------------

// One Sound object's id, chosen by the interpreter, never reused while it runs.
using SoundId = std::uint64_t;

// Channel mix in percent, as Sound.setTransform takes it.
struct SoundTransform {
    double left_to_left { 100 }, left_to_right { 0 }, right_to_right { 100 }, right_to_left { 0 };
    double volume { 100 };
    double pan { 0 };
    friend bool operator==(SoundTransform, SoundTransform) = default;
};

// Sound.start: play the sound attached by its linkage name (or the loaded sound of `sound`).
struct SoundStart {
    SoundId sound { 0 };
    ClipHandle owner;        // the Sound's target clip; empty for the global Sound object
    std::string export_name; // "" when the sound came from loadSound
    double offset_seconds { 0 };
    int loops { 1 };
};

// Where loadMovie puts a movie: a clip, or a level (which may not exist yet).
struct MovieTarget {
    ClipHandle clip;
    int level { -1 };
};

class Host {
public:
    virtual ~Host() = default;

    // ---- The tree ----
    virtual ClipHandle level(int number) = 0;                   // empty when the level is free
    virtual ClipHandle root_of(ClipHandle) = 0;                 // the level's root clip
    virtual int level_number(ClipHandle root) = 0;              // -1 when not a level root
    virtual ClipHandle parent(ClipHandle) = 0;
    // A child by instance name; before SWF 7 names compare without regard to ASCII case.
    virtual ClipHandle child_by_name(ClipHandle parent, std::string_view name, bool case_sensitive) = 0;
    // Children in depth order, lowest first.
    virtual std::vector<ClipHandle> children(ClipHandle) = 0;
    virtual ClipHandle child_at_depth(ClipHandle parent, int depth) = 0;
    virtual bool exists(ClipHandle) = 0;
    virtual DisplayKind kind(ClipHandle) = 0;
    virtual std::string name(ClipHandle) = 0;
    virtual int depth(ClipHandle) = 0;
    // The linkage name of the clip's symbol ("" when not exported), for Object.registerClass.
    virtual std::string export_name(ClipHandle) = 0;
    // The SWF version and URL of the movie the clip comes from.
    virtual int swf_version(ClipHandle) = 0;
    virtual double bytes_loaded(ClipHandle) = 0;
    virtual double bytes_total(ClipHandle) = 0;
    // The version the object's own scripts follow when it is not the interpreter's (a movie
    // loaded from another file keeps its own); nullopt: the interpreter's.
    virtual std::optional<int> script_version(ClipHandle) { return std::nullopt; }

    // ---- Timeline ----
    // A goto or a play state change takes effect the way the display side schedules it; the
    // actions of frames it enters are queued with Interpreter::queue_actions.
    virtual void goto_frame(ClipHandle, int frame, AfterGoto) = 0;
    virtual void play(ClipHandle) = 0;
    virtual void stop(ClipHandle) = 0;
    virtual void next_frame(ClipHandle) = 0;  // one frame on, then stop
    virtual void prev_frame(ClipHandle) = 0;  // one frame back, then stop
    virtual int current_frame(ClipHandle) = 0;
    virtual int total_frames(ClipHandle) = 0;
    virtual int frames_loaded(ClipHandle) = 0;
    virtual std::optional<int> frame_of_label(ClipHandle, std::string_view label) = 0;
    // The DoAction lists of one frame, for the SWF 4 Call action; spans stay valid until reset.
    virtual std::vector<std::span<std::uint8_t const>> frame_actions(ClipHandle, int frame) = 0;

    // ---- Properties ----
    // By index (see DisplayProperty); the global ones may ignore the handle. Values: numbers in the
    // units above, _visible and _highquality as booleans, texts for _name, _url, _droptarget, _quality.
    virtual PropertyValue get_property(ClipHandle, DisplayProperty) = 0;
    virtual void set_property(ClipHandle, DisplayProperty, PropertyValue const&) = 0;
    // Other native members of display objects: text fields' "text", "htmlText", "textColor",
    // "autoSize", "border", "variable", "maxChars", "scroll"...; buttons' "enabled", "useHandCursor";
    // clips' "_lockroot", "blendMode", "cacheAsBitmap". Nothing means "not native": the
    // interpreter keeps the member as an ordinary script property.
    virtual std::optional<PropertyValue> get_native_member(ClipHandle, std::string_view name) = 0;
    virtual bool set_native_member(ClipHandle, std::string_view name, PropertyValue const&) = 0;
    virtual Matrix matrix(ClipHandle) = 0;
    virtual void set_matrix(ClipHandle, Matrix const&) = 0;
    virtual ColorTransform color_transform(ClipHandle) = 0;
    virtual void set_color_transform(ClipHandle, ColorTransform const&) = 0;

    // ---- Creating and removing ----
    // Each returns the new object or an empty handle. The host places it, names it and runs
    // its first frame as it does for timeline clips (Interpreter::queue_*); the interpreter
    // then copies the init object and runs a registered class constructor itself.
    virtual ClipHandle duplicate_clip(ClipHandle source, std::string_view new_name, int depth) = 0;
    virtual ClipHandle attach_movie(ClipHandle parent, std::string_view export_name, std::string_view new_name, int depth) = 0;
    virtual ClipHandle create_empty_movie_clip(ClipHandle parent, std::string_view name, int depth) = 0;
    virtual ClipHandle create_text_field(ClipHandle parent, std::string_view name, int depth, Rect bounds) = 0;
    virtual void remove_clip(ClipHandle) = 0;
    virtual void swap_depths(ClipHandle, int depth) = 0;
    virtual int next_highest_depth(ClipHandle) = 0;
    virtual void set_mask(ClipHandle, ClipHandle mask) = 0;   // empty mask: none

    // ---- Geometry and input ----
    virtual Rect bounds(ClipHandle, ClipHandle space) = 0;       // in `space`'s coordinates
    virtual bool hit_test_point(ClipHandle, Point stage_point, HitShape) = 0;
    virtual bool hit_test_clip(ClipHandle, ClipHandle other) = 0;
    virtual Point local_to_global(ClipHandle, Point) = 0;
    virtual Point global_to_local(ClipHandle, Point) = 0;
    virtual void start_drag(ClipHandle, LockCenter, std::optional<Rect> constraint) = 0;
    virtual void stop_drag() = 0;
    virtual void draw(ClipHandle, DrawCommand const&) = 0;
    virtual Point mouse_position() = 0;                          // stage pixels
    virtual void set_mouse_visible(bool) = 0;

    // ---- Text fields ----
    virtual TextFormatData text_format(ClipHandle field, int begin, int end) = 0;  // -1: whole text
    virtual void set_text_format(ClipHandle field, TextFormatData const&, int begin, int end) = 0;
    virtual TextFormatData new_text_format(ClipHandle field) = 0;
    virtual void set_new_text_format(ClipHandle field, TextFormatData const&) = 0;
    virtual void replace_selection(ClipHandle field, std::string_view text) = 0;
    virtual void replace_text(ClipHandle field, int begin, int end, std::string_view text) = 0;
    // Width and height in pixels of a line of text set in the format (TextFormat.getTextExtent).
    virtual Point text_extent(TextFormatData const&, std::string_view text) = 0;
    virtual ClipHandle focus() = 0;
    virtual bool set_focus(ClipHandle) = 0;                      // empty: remove focus
    virtual TextSelection selection() = 0;
    virtual void set_selection(int begin, int end) = 0;

    // ---- Sound ----
    virtual void stop_all_sounds() = 0;
    virtual void start_sound(SoundStart const&) = 0;
    // Stops the sounds an owner started (all of them when export_name is empty).
    virtual void stop_sounds(ClipHandle owner, std::string_view export_name) = 0;
    virtual SoundTransform sound_transform(ClipHandle owner) = 0;
    virtual void set_sound_transform(ClipHandle owner, SoundTransform const&) = 0;
    virtual double sound_duration_ms(SoundId, std::string_view export_name) = 0;
    virtual double sound_position_ms(SoundId) = 0;
    // Sound.loadSound from a local file; false when it cannot be read.
    virtual bool load_sound(SoundId, std::string_view url, bool streaming) = 0;

    // ---- Stage ----
    virtual Point stage_size() = 0;
    virtual std::string stage_scale_mode() = 0;
    virtual void set_stage_scale_mode(std::string_view) = 0;
    virtual std::string stage_align() = 0;
    virtual void set_stage_align(std::string_view) = 0;
    virtual void toggle_quality() = 0;

    // ---- The outside world ----
    // getURL to a browser window. The host decides: lesson movies open pages only after a click.
    virtual void open_url(std::string_view url, std::string_view window, HttpMethod) = 0;
    virtual void load_movie(MovieTarget, std::string_view url, HttpMethod) = 0;
    virtual void unload_movie(MovieTarget) = 0;
    // The text of a local file named by a URL relative to the clip's movie (LoadVars, XML,
    // loadVariables); nothing when it is absent, remote or refused.
    virtual std::optional<std::string> load_text(ClipHandle from, std::string_view url) = 0;
    // loadVariables delivered its variables into the clip: the display side runs the clip's
    // onClipEvent(data) records (the interpreter calls onData itself).
    virtual void variables_loaded(ClipHandle) = 0;
    // Local shared objects: the stored bytes, or nothing; writing returns false when refused.
    virtual std::optional<std::string> read_shared_object(std::string_view name, std::string_view local_path) = 0;
    virtual bool write_shared_object(std::string_view name, std::string_view local_path, std::string_view data) = 0;
    virtual void fscommand(std::string_view command, std::string_view arguments) = 0;
    virtual void trace(std::string_view line) = 0;
    // A script was stopped (time limit, recursion, bad bytecode, uncaught exception); the movie goes on.
    virtual void script_stopped(Error const&) = 0;

    // Milliseconds since the movie started (getTimer, GetTime, intervals).
    virtual double time_ms() = 0;
    // A uniformly distributed 32-bit number (random, Math.random).
    virtual std::uint32_t random_u32() = 0;
};

}
