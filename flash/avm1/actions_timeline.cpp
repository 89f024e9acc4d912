// Actions on timelines and display objects (SWF 3 and 4), and the outside world.

#include "flash/avm1/builtins/builtins.h"
#include "flash/avm1/machine.h"
#include "flash/avm1/payload_reader.h"

#include <cmath>

namespace flash::avm1 {

namespace {

// Lowercases the text's first prefix.size() characters through ascii_lowercase and compares them
// with prefix unchanged, so callers must pass a lowercase prefix such as "_level" or "fscommand:".
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && ascii_lowercase(text.substr(0, prefix.size())) == prefix;
}

// "_level3" → 3; anything else → nothing.
std::optional<int> level_target(std::string_view target)
{
    // A bare "_level" (size 6) has no digits and is refused. Sizes above 12 would allow more than
    // six digits, so the level always stays below 1,000,000 and the int cannot overflow.
    if (!starts_with_ignoring_case(target, "_level") || target.size() == 6 || target.size() > 12)
        return std::nullopt;
    int level = 0;
    for (char c : target.substr(6)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Builds the value one decimal digit at a time: "_LEVEL07" gives 0 and then 7, and a sign
        // or space yields nothing.
        level = level * 10 + (c - '0');
    }
    return level;
}

HttpMethod http_method(std::uint8_t flags)
{
    // Only the two low bits choose the method: 1 is GET, 2 is POST, and 0 or 3 means no method.
    switch (flags & 3) {
    case 1:
        return HttpMethod::Get;
    case 2:
        return HttpMethod::Post;
    default:
        return HttpMethod::None;
    }
}

}

// The handle comes from frame.target, which SetTarget can change, so timeline actions act on the
// current target rather than the clip the code belongs to. Callers test the handle before they
// call the host.
ClipHandle Machine::frame_clip(Frame& frame)
{
    return clip_handle(frame.target);
}

Result<void> Machine::action_end(Frame& frame, std::span<std::uint8_t const>)
{
    // Putting pc at the code's size places it past the last action, so no more actions are read
    // from this list.
    frame.pc = frame.code.size();
    return {};
}

Result<void> Machine::action_next_frame(Frame& frame, std::span<std::uint8_t const>)
{
    // Next, previous, play and stop each act only when the frame's target is a clip; otherwise
    // they do nothing and report no error.
    if (ClipHandle clip = frame_clip(frame))
        m_host.next_frame(clip);
    return {};
}

Result<void> Machine::action_previous_frame(Frame& frame, std::span<std::uint8_t const>)
{
    if (ClipHandle clip = frame_clip(frame))
        m_host.prev_frame(clip);
    return {};
}

Result<void> Machine::action_play(Frame& frame, std::span<std::uint8_t const>)
{
    if (ClipHandle clip = frame_clip(frame))
        m_host.play(clip);
    return {};
}

Result<void> Machine::action_stop(Frame& frame, std::span<std::uint8_t const>)
{
    if (ClipHandle clip = frame_clip(frame))
        m_host.stop(clip);
    return {};
}

Result<void> Machine::action_toggle_quality(Frame&, std::span<std::uint8_t const>)
{
    m_host.toggle_quality();
    return {};
}

Result<void> Machine::action_stop_sounds(Frame&, std::span<std::uint8_t const>)
{
    m_host.stop_all_sounds();
    return {};
}

Result<void> Machine::action_goto_frame(Frame& frame, std::span<std::uint8_t const> payload)
{
    PayloadReader reader(payload);
    // GotoFrame's u16 is passed to the host as is and is taken as already zero-based, unlike
    // goto_frame_value, which subtracts 1. The clip always stops after the jump.
    int target = reader.u16();
    if (reader.failed())
        return bytecode_error("GotoFrame is cut off");
    if (ClipHandle clip = frame_clip(frame))
        m_host.goto_frame(clip, target, AfterGoto::Stop);
    return {};
}

Result<void> Machine::action_goto_label(Frame& frame, std::span<std::uint8_t const> payload)
{
    PayloadReader reader(payload);
    // The label string is not checked for a cut-off payload. A missing clip or an unknown label
    // does nothing.
    std::string label = decode_file_string(reader.cstring());
    ClipHandle clip = frame_clip(frame);
    if (!clip)
        return {};
    if (auto target = m_host.frame_of_label(clip, label))
        m_host.goto_frame(clip, *target, AfterGoto::Stop);
    return {};
}

// Accepts a frame number, numeric text or a label, optionally prefixed by "path:". Numbers are
// one-based and become zero-based, bias is added, and a label's frame gets the bias without the
// -1. Any case that cannot be resolved is dropped silently.
Result<void> Machine::goto_frame_value(Frame& frame, ClipHandle clip, Value const& value, AfterGoto after, int bias)
{
    Value frame_value = value;
    if (value.is_string()) {
        std::string const& text = value.as_string();
        // The last colon splits path from frame, so "/a/b:5" resolves "/a/b" from frame.target and
        // then goes to frame 5 of that clip.
        std::size_t colon = text.rfind(':');
        std::string frame_text = text;
        if (colon != std::string::npos) {
            // If the path resolves to something that is not a clip, clip becomes empty and the
            // check below drops the goto.
            Object* target = TRY(resolve_target_path(&frame, frame.target, std::string_view(text).substr(0, colon)));
            clip = clip_handle(target);
            frame_text = text.substr(colon + 1);
        }
        if (!clip)
            return {};
        // Text that does not convert to a number (NaN) is looked up as a label. Numeric text such
        // as "3" goes on as the number 3.
        double number = string_to_number(frame_text, 7);
        if (std::isnan(number)) {
            if (auto target = m_host.frame_of_label(clip, frame_text))
                m_host.goto_frame(clip, *target + bias, after);
            return {};
        }
        frame_value = number;
    }
    if (!clip)
        return {};
    double number = TRY(to_number(frame_value));
    // NaN or infinite values, for example from an object that converts to NaN, are ignored instead
    // of being clamped.
    if (!std::isfinite(number))
        return {};
    // trunc turns one-based into a zero-based index: 3.7 with bias 0 gives 2, and 0 gives -1,
    // which the clamp below raises to frame 0.
    double target = std::trunc(number) - 1 + bias;
    m_host.goto_frame(clip, static_cast<int>(std::clamp(target, 0.0, 1e9)), after);
    return {};
}

Result<void> Machine::action_goto_frame2(Frame& frame, std::span<std::uint8_t const> payload)
{
    PayloadReader reader(payload);
    std::uint8_t flags = reader.u8();
    // The bias u16 is present only when flag bit 2 is set. Bit 1 chooses play instead of stop
    // after the goto.
    int bias = (flags & 2) ? reader.u16() : 0;
    if (reader.failed())
        return bytecode_error("GotoFrame2 is cut off");
    // The frame value is popped only after the payload is validated, so a cut-off GotoFrame2
    // leaves the stack unchanged.
    Value target = pop(frame);
    return goto_frame_value(frame, frame_clip(frame), target, (flags & 1) ? AfterGoto::Play : AfterGoto::Stop, bias);
}

// Moves pc forward over count whole actions. Codes below 0x80 are one byte; larger codes have a
// three-byte header with a little-endian payload length. For example, 0x96 05 00 advances pc by 8.
// Reaching the end of the code stops the loop early without an error.
Result<void> Machine::skip_actions(Frame& frame, std::size_t count)
{
    for (std::size_t i = 0; i < count && frame.pc < frame.code.size(); ++i) {
        std::uint8_t code = frame.code[frame.pc];
        if (code < 0x80) {
            ++frame.pc;
            continue;
        }
        // The two length bytes must be inside the code before they are read.
        if (frame.pc + 3 > frame.code.size())
            return bytecode_error("an action is cut off by the end of its list");
        frame.pc += 3 + (frame.code[frame.pc + 1] | (frame.code[frame.pc + 2] << 8));
    }
    return {};
}

Result<void> Machine::action_wait_for_frame(Frame& frame, std::span<std::uint8_t const> payload)
{
    PayloadReader reader(payload);
    int wanted = reader.u16();
    std::size_t skip = reader.u8();
    if (reader.failed())
        return bytecode_error("WaitForFrame is cut off");
    ClipHandle clip = frame_clip(frame);
    // Frames are skipped only while the wanted zero-based frame is not yet loaded and lies inside
    // the movie. With 3 frames loaded, wanted 3 skips and wanted 2 runs on. A frame past
    // total_frames never skips.
    if (clip && m_host.frames_loaded(clip) <= wanted && wanted < m_host.total_frames(clip))
        return skip_actions(frame, skip);
    return {};
}

Result<void> Machine::action_wait_for_frame2(Frame& frame, std::span<std::uint8_t const> payload)
{
    PayloadReader reader(payload);
    std::size_t skip = reader.u8();
    if (reader.failed())
        return bytecode_error("WaitForFrame2 is cut off");
    // The wanted frame is popped after the skip count is validated.
    Value wanted = pop(frame);
    ClipHandle clip = frame_clip(frame);
    if (!clip)
        return {};
    int target = 0;
    // Only strings that do not convert to a number are labels. An unknown label leaves the
    // following actions to run.
    if (wanted.is_string() && std::isnan(string_to_number(wanted.as_string(), 7))) {
        auto label = m_host.frame_of_label(clip, wanted.as_string());
        if (!label)
            return {};
        target = *label;
    } else {
        // A frame that is not a number waits for the first frame, which is always there.
        double const number = TRY(to_number(wanted)) - 1;
        // The one-based frame becomes zero-based and is clamped into [0, 1e9]: 5 waits for index
        // 4.
        target = std::isnan(number) ? 0 : static_cast<int>(std::clamp(number, 0.0, 1e9));
    }
    // Skips when the target frame's index is not below frames_loaded, that is, when the frame has
    // not arrived yet.
    if (m_host.frames_loaded(clip) <= target)
        return skip_actions(frame, skip);
    return {};
}

// An empty string returns to original_target. Any other path is resolved from original_target, not
// from the current target, so successive SetTargets do not build on each other.
Result<void> Machine::set_target(Frame& frame, Value const& path)
{
    if (path.is_string() && path.as_string().empty()) {
        frame.target = frame.original_target;
        frame.scope = replace_target_scope(frame.scope, frame.original_target);
        return {};
    }
    Object* target = TRY(resolve_target(&frame, frame.original_target, path));
    frame.target = target;
    // frame.target takes the result even when it is null, but the scope chain is replaced only for
    // a real object.
    if (target)
        frame.scope = replace_target_scope(frame.scope, target);
    return {};
}

Result<void> Machine::action_set_target(Frame& frame, std::span<std::uint8_t const> payload)
{
    PayloadReader reader(payload);
    // SetTarget's inline string, after decode_file_string, takes the same path as the stacked
    // value of SetTarget2.
    std::string target = decode_file_string(reader.cstring());
    return set_target(frame, Value(target));
}

Result<void> Machine::action_set_target2(Frame& frame, std::span<std::uint8_t const>)
{
    Value target = pop(frame);
    return set_target(frame, target);
}

// Asks the host for the text at url. Without text, or without an object behind the clip, nothing
// happens. Otherwise apply_loaded_variables is queued through defer with the clip's object and the
// text as its only argument, so the variables do not appear during the current action.
Result<void> Machine::load_variables(ClipHandle target, std::string const& url)
{
    auto text = m_host.load_text(target, url);
    if (!text)
        return {};
    Object* object = clip_object(target);
    if (!object)
        return {};
    // The variables arrive on a later frame, as a download did.
    PendingCall call { new_function(apply_loaded_variables), object, {} };
    call.arguments.push_back(Value(std::move(*text)));
    defer(std::move(call));
    return {};
}

Result<void> Machine::get_url(Frame& frame, std::string const& url, std::string const& target, std::uint8_t flags)
{
    // Case-insensitive, so "FSCommand:quit" also goes to the host. The command is what follows the
    // 10 characters of the prefix, and target is passed as its argument.
    if (starts_with_ignoring_case(url, "fscommand:")) {
        m_host.fscommand(std::string_view(url).substr(10), target);
        return {};
    }
    HttpMethod method = http_method(flags);
    auto level = level_target(target);
    // When loading variables, the destination is the path in target if load_target is set,
    // otherwise a "_levelN" name. Any other target, or one that does not resolve to a clip, is
    // ignored.
    if (flags & get_url2_flags::load_variables) {
        ClipHandle clip;
        if (flags & get_url2_flags::load_target)
            clip = clip_handle(TRY(resolve_target_path(&frame, frame.target, target)));
        else if (level)
            clip = m_host.level(*level);
        if (clip)
            TRY(load_variables(clip, url));
        return {};
    }
    // Loading a movie needs either the load_target flag or a "_levelN" target. "_level2" with no
    // flags loads into level 2.
    if ((flags & get_url2_flags::load_target) || level) {
        MovieTarget movie;
        if (level && !(flags & get_url2_flags::load_target)) {
            movie.level = *level;
        } else {
            // With load_target set, target is resolved as a path. If that is not a clip, a target
            // that also reads as "_levelN" falls back to that level; otherwise the load is
            // dropped.
            Object* object = TRY(resolve_target_path(&frame, frame.target, target));
            movie.clip = clip_handle(object);
            if (!movie.clip) {
                if (!level)
                    return {};
                movie.level = *level;
            }
        }
        // An empty url unloads the movie at the destination instead of loading one.
        if (url.empty())
            m_host.unload_movie(movie);
        else
            m_host.load_movie(movie, url, method);
        return {};
    }
    // Every other case opens the url in the window named by target, with the method taken from the
    // flags.
    m_host.open_url(url, target, method);
    return {};
}

Result<void> Machine::action_get_url(Frame& frame, std::span<std::uint8_t const> payload)
{
    PayloadReader reader(payload);
    std::string url = decode_file_string(reader.cstring());
    std::string target = decode_file_string(reader.cstring());
    // Flags 0 means no HTTP method and no load flags, so only fscommand, "_levelN" loads and
    // open_url can apply.
    return get_url(frame, url, target, 0);
}

Result<void> Machine::action_get_url2(Frame& frame, std::span<std::uint8_t const> payload)
{
    PayloadReader reader(payload);
    std::uint8_t flags = reader.u8();
    if (reader.failed())
        return bytecode_error("GetURL2 is cut off");
    // The target lies on top of the stack and the url below it, so they are popped in that order.
    std::string target = TRY(to_std_string(pop(frame)));
    std::string url = TRY(to_std_string(pop(frame)));
    return get_url(frame, url, target, flags);
}

// Takes a frame number or label, optionally "path:"-prefixed, and runs each action list of that
// frame on the clip's object at once through run_top_level. An error from one list stops the
// remaining lists and is returned.
Result<void> Machine::action_call(Frame& frame, std::span<std::uint8_t const>)
{
    Value wanted = pop(frame);
    ClipHandle clip = frame_clip(frame);
    std::string text = TRY(to_std_string(wanted));
    std::size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        clip = clip_handle(TRY(resolve_target_path(&frame, frame.target, std::string_view(text).substr(0, colon))));
        text = text.substr(colon + 1);
    }
    if (!clip)
        return {};
    std::optional<int> target;
    // Numeric text is one-based: "3" runs frame index 2, and "0" is clamped to frame 0. Other text
    // is a label, and an unknown label runs nothing.
    double number = string_to_number(text, 7);
    if (!std::isnan(number))
        target = static_cast<int>(std::clamp(std::trunc(number) - 1, 0.0, 1e9));
    else
        target = m_host.frame_of_label(clip, text);
    if (!target)
        return {};
    Object* object = clip_object(clip);
    for (auto code : m_host.frame_actions(clip, *target))
        TRY(run_top_level(code, object));
    return {};
}

Result<void> Machine::action_get_property(Frame& frame, std::span<std::uint8_t const>)
{
    // The property index is on top of the stack and the target below it. An empty-string target
    // means the current frame.target.
    double index = TRY(to_number(pop(frame)));
    Value target = pop(frame);
    Object* object = (target.is_string() && target.as_string().empty()) ? frame.target
                                                                           : TRY(resolve_target(&frame, frame.target, target));
    ClipHandle clip = clip_handle(object);
    // The negated range test also rejects NaN. A fractional index is truncated by the int cast:
    // 2.9 reads property 2. An invalid index or a non-clip target pushes a default Value.
    if (!clip || !(index >= 0 && index < display_property_count)) {
        push(Value());
        return {};
    }
    push(TRY(get_display_property(clip, static_cast<DisplayProperty>(static_cast<int>(index)))));
    return {};
}

Result<void> Machine::action_set_property(Frame& frame, std::span<std::uint8_t const>)
{
    // The new value is on top, then the index, then the target. Invalid input is dropped without
    // an error.
    Value value = pop(frame);
    double index = TRY(to_number(pop(frame)));
    Value target = pop(frame);
    Object* object = (target.is_string() && target.as_string().empty()) ? frame.target
                                                                           : TRY(resolve_target(&frame, frame.target, target));
    ClipHandle clip = clip_handle(object);
    if (!clip || !(index >= 0 && index < display_property_count))
        return {};
    return set_display_property(clip, static_cast<DisplayProperty>(static_cast<int>(index)), value);
}

Result<void> Machine::action_clone_sprite(Frame& frame, std::span<std::uint8_t const>)
{
    // Pops the depth, the new name and then the source. A non-finite depth or a non-clip source
    // drops the duplication. Other depths are clamped to ±2e9 so they fit in an int.
    double depth = TRY(to_number(pop(frame)));
    std::string name = TRY(to_std_string(pop(frame)));
    Value source = pop(frame);
    ClipHandle clip = clip_handle(TRY(resolve_target(&frame, frame.target, source)));
    if (clip && std::isfinite(depth))
        m_host.duplicate_clip(clip, name, static_cast<int>(std::clamp(depth, -2e9, 2e9)));
    return {};
}

Result<void> Machine::action_remove_sprite(Frame& frame, std::span<std::uint8_t const>)
{
    Value target = pop(frame);
    if (ClipHandle clip = clip_handle(TRY(resolve_target(&frame, frame.target, target))))
        m_host.remove_clip(clip);
    return {};
}

Result<void> Machine::action_start_drag(Frame& frame, std::span<std::uint8_t const>)
{
    // The stack holds the target, then lock, then constrain. Only when constrain is true come four
    // bounds, popped as y_max, x_max, y_min, x_min, so they were pushed as x_min, y_min, x_max,
    // y_max.
    Value target = pop(frame);
    bool lock = to_boolean(pop(frame));
    bool constrain = to_boolean(pop(frame));
    std::optional<Rect> bounds;
    if (constrain) {
        Rect rect;
        rect.y_max = TRY(to_number(pop(frame)));
        rect.x_max = TRY(to_number(pop(frame)));
        rect.y_min = TRY(to_number(pop(frame)));
        rect.x_min = TRY(to_number(pop(frame)));
        bounds = rect;
    }
    // The bounds are popped before the target is resolved, so the stack is consumed even when the
    // target is not a clip.
    if (ClipHandle clip = clip_handle(TRY(resolve_target(&frame, frame.target, target))))
        m_host.start_drag(clip, lock ? LockCenter::Yes : LockCenter::No, bounds);
    return {};
}

Result<void> Machine::action_end_drag(Frame&, std::span<std::uint8_t const>)
{
    m_host.stop_drag();
    return {};
}

Result<void> Machine::action_trace(Frame& frame, std::span<std::uint8_t const>)
{
    Value value = pop(frame);
    // trace() wrote "undefined" in every version, although undefined read as "" before SWF 7.
    if (value.is_undefined()) {
        m_host.trace("undefined");
        return {};
    }
    String text = TRY(to_string(value));
    m_host.trace(text.view());
    return {};
}

Result<void> Machine::action_get_time(Frame&, std::span<std::uint8_t const>)
{
    // The host's millisecond time is floored, so only whole milliseconds are pushed.
    push(std::floor(m_host.time_ms()));
    return {};
}

Result<void> Machine::action_random_number(Frame& frame, std::span<std::uint8_t const>)
{
    double maximum = TRY(to_number(pop(frame)));
    // A limit of zero or below gives 0. Otherwise the result is random_u32() modulo the limit, so
    // a limit of 10 gives 0 to 9.
    std::int32_t limit = avm1::to_int32(maximum);
    push(limit > 0 ? static_cast<double>(m_host.random_u32() % static_cast<std::uint32_t>(limit)) : 0.0);
    return {};
}

Result<void> Machine::action_target_path(Frame& frame, std::span<std::uint8_t const>)
{
    Value value = pop(frame);
    // Any value that is not a clip pushes a default Value instead of a path.
    ClipHandle clip = clip_handle(value);
    push(clip ? Value(dot_path(clip)) : Value());
    return {};
}

}
