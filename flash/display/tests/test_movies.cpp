/*
 * Builds small SWF tags and movies for the display tests and supplies the doubles a Stage needs.
 * RecordingHost writes each callback as a log line, FixedMetrics gives device text sizes that
 * depend only on the size and the character count, and describe prints a display list in compact
 * form. A test builds tags here and wraps them with movie, and TestStage then loads that movie
 * into a Library and a Stage that share one host and one metrics object.
 */
#include "test_movies.h"

namespace flash::display::test {

// Bounds are given as x_min, x_max, y_min, y_max. The outline starts at the minimum corner with
// fill 1, the single fill added, and walks four relative edges that close the path; rectangle(1,
// 0, 0, 100, 100) steps +100,0, then 0,+100, then -100,0, then 0,-100.
swf::ShapeDef rectangle(std::uint16_t id, int x_min, int y_min, int x_max, int y_max, Rgba color)
{
    swf::ShapeDef shape;
    shape.id = id;
    shape.version = 3;
    shape.bounds = { Twips(x_min), Twips(x_max), Twips(y_min), Twips(y_max) };
    swf::FillStyle fill;
    fill.color = color;
    shape.fills.push_back(fill);
    swf::StyleChange start;
    start.move_to = Point { Twips(x_min), Twips(y_min) };
    start.fill_style1 = 1;
    shape.records.emplace_back(start);
    shape.records.emplace_back(swf::StraightEdge { Twips(x_max - x_min), Twips(0) });
    shape.records.emplace_back(swf::StraightEdge { Twips(0), Twips(y_max - y_min) });
    shape.records.emplace_back(swf::StraightEdge { Twips(x_min - x_max), Twips(0) });
    shape.records.emplace_back(swf::StraightEdge { Twips(0), Twips(y_min - y_max) });
    return shape;
}

swf::Tag show_frame() { return { swf::ShowFrame {} }; }

swf::Tag place(std::uint16_t depth, std::uint16_t character_id, std::optional<Matrix> matrix, std::optional<std::string> name)
{
    swf::PlaceObject tag;
    tag.depth = depth;
    tag.character_id = character_id;
    tag.matrix = matrix;
    tag.name = std::move(name);
    return { tag };
}

// The move flag without a character id changes only the matrix of whatever already sits at that
// depth.
swf::Tag move(std::uint16_t depth, Matrix matrix)
{
    swf::PlaceObject tag;
    tag.depth = depth;
    tag.move = true;
    tag.matrix = matrix;
    return { tag };
}

// The move flag together with a character id swaps the character at an occupied depth.
swf::Tag replace(std::uint16_t depth, std::uint16_t character_id)
{
    swf::PlaceObject tag;
    tag.depth = depth;
    tag.move = true;
    tag.character_id = character_id;
    return { tag };
}

swf::Tag place_mask(std::uint16_t depth, std::uint16_t character_id, std::uint16_t clip_depth)
{
    swf::PlaceObject tag;
    tag.depth = depth;
    tag.character_id = character_id;
    tag.clip_depth = clip_depth;
    return { tag };
}

swf::Tag remove(std::uint16_t depth) { return { swf::RemoveObject { 2, 0, depth } }; }

// The marker bytes are carried as the action body so RecordingHost can log them back as text.
swf::Tag action(std::string const& marker) { return { swf::DoAction { swf::Bytes(marker.begin(), marker.end()) } }; }

swf::Tag label(std::string const& name) { return { swf::FrameLabel { name, false } }; }

swf::Tag sprite(std::uint16_t id, std::vector<swf::Tag> tags)
{
    swf::DefineSprite definition;
    definition.id = id;
    definition.tags = std::move(tags);
    // Only ShowFrame tags are counted, so tags after the last one add nothing to frame_count.
    std::uint16_t frames = 0;
    for (auto const& tag : definition.tags)
        frames += std::holds_alternative<swf::ShowFrame>(tag.body) ? 1 : 0;
    definition.frame_count = frames;
    return { std::move(definition) };
}

std::shared_ptr<swf::Movie const> movie(std::vector<swf::Tag> tags, int version)
{
    auto result = std::make_shared<swf::Movie>();
    // The version is cut to 8 bits; the stage is 8000 by 6000 twips, which is 400 by 300 pixels at
    // 20 twips each.
    result->header.version = static_cast<std::uint8_t>(version);
    result->header.frame_size = { Twips(0), Twips(8000), Twips(0), Twips(6000) };
    result->tags = std::move(tags);
    return result;
}

namespace {

std::string clip_name(DisplayObject const& object)
{
    // The root is the clip with no parent; any other clip shows its name, or "#" followed by its
    // character id when it has no name.
    if (!object.parent())
        return "root";
    if (!object.name().empty())
        return object.name();
    std::string name = "#";
    name += std::to_string(object.character_id());
    return name;
}

std::string text_of(std::span<std::uint8_t const> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

char const* event_name(ClipEvent event)
{
    switch (event) {
    case ClipEvent::Construct:
        return "construct";
    case ClipEvent::Load:
        return "load";
    case ClipEvent::EnterFrame:
        return "enterFrame";
    case ClipEvent::Unload:
        return "unload";
    }
    // Any value outside the four cases prints "?".
    return "?";
}

}

void RecordingHost::run_actions(MovieClip& clip, std::span<std::uint8_t const> bytes)
{
    auto marker = text_of(bytes);
    log.push_back("actions " + clip_name(clip) + ":" + marker);
    // The line is logged before on_actions runs, so the callback already finds it in log.
    if (on_actions)
        on_actions(clip, marker);
}

void RecordingHost::clip_event(MovieClip& clip, ClipEvent event)
{
    log.push_back(std::string("event ") + clip_name(clip) + " " + event_name(event));
}

void RecordingHost::run_init_actions(MovieClip&, std::uint16_t sprite_id, std::span<std::uint8_t const> bytes)
{
    log.push_back("init " + std::to_string(sprite_id) + ":" + text_of(bytes));
}

void RecordingHost::start_sound(MovieClip& clip, std::uint16_t sound_id, swf::SoundInfo const& info)
{
    log.push_back("sound " + clip_name(clip) + " " + std::to_string(sound_id) + (info.sync_stop ? " stop" : ""));
}

void RecordingHost::stream_block(MovieClip& clip, swf::SoundStreamHead const&, int frame, std::span<std::uint8_t const>)
{
    log.push_back("stream " + clip_name(clip) + " " + std::to_string(frame));
}

void RecordingHost::stream_stop(MovieClip& clip)
{
    log.push_back("stream stop " + clip_name(clip));
}

void RecordingHost::object_created(DisplayObject& object)
{
    log.push_back("created " + clip_name(object));
}

void RecordingHost::object_removed(DisplayObject& object)
{
    log.push_back("removed " + clip_name(object));
}

std::vector<std::string> RecordingHost::lines(std::string const& prefix) const
{
    std::vector<std::string> found;
    for (auto const& line : log) {
        if (line.starts_with(prefix))
            found.push_back(line);
    }
    return found;
}

render::DeviceFontMetrics::LineMetrics FixedMetrics::line_metrics(std::string const&, double size, bool, bool)
{
    // Fixed fractions of the size: 0.8 and 0.2, which gives 160 and 40 for size 200.
    return { size * 0.8, size * 0.2, 0 };
}

double FixedMetrics::advance_twips(std::string const&, double size, bool, bool, std::string const& utf8)
{
    // Half the size per code point, counted after UTF-8 decoding so a multibyte character counts
    // once; "Hi" at size 200 advances 200 twips.
    return size / 2 * static_cast<double>(utf8_to_utf32(utf8).size());
}

std::string describe(DisplayList const& list)
{
    std::string text;
    for (auto const& [depth, child] : list) {
        if (!text.empty())
            text += ' ';
        // Each child prints as depth:character id, a clip adds @ and its current frame, and names
        // starting with "instance" are left out, e.g. "1:10@1(hero)".
        text += std::to_string(depth) + ":" + std::to_string(child->character_id());
        if (child->kind() == ObjectKind::MovieClip)
            text.append("@").append(std::to_string(static_cast<MovieClip const&>(*child).current_frame()));
        if (!child->name().empty() && !child->name().starts_with("instance"))
            text += "(" + child->name() + ")";
    }
    return text;
}

// The stage's initializer reads library, so library must be declared before stage in the class for
// it to be set first.
TestStage::TestStage(std::shared_ptr<swf::Movie const> movie, StageLimits limits)
    : library(Library::create(std::move(movie)))
    , stage(std::make_unique<Stage>(library, host, metrics, limits))
{
}

}
