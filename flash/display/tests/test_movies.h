#pragma once
// Small movies built in code for the display tests, a host that records what the display side
// asks of it, desktop-font metrics with round numbers, and a readable dump of display lists.

#include "flash/display/display.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace flash::display::test {

// A solid rectangle, corners in twips.
swf::ShapeDef rectangle(std::uint16_t id, int x_min, int y_min, int x_max, int y_max, Rgba color = { 255, 0, 0, 255 });

swf::Tag show_frame();
swf::Tag place(std::uint16_t depth, std::uint16_t character_id, std::optional<Matrix> = std::nullopt,
               std::optional<std::string> name = std::nullopt);
swf::Tag move(std::uint16_t depth, Matrix);
// A move that swaps in another character.
swf::Tag replace(std::uint16_t depth, std::uint16_t character_id);
swf::Tag place_mask(std::uint16_t depth, std::uint16_t character_id, std::uint16_t clip_depth);
swf::Tag remove(std::uint16_t depth);
// A DoAction whose bytes spell `marker`; the recording host logs the marker.
swf::Tag action(std::string const& marker);
swf::Tag label(std::string const& name);
swf::Tag sprite(std::uint16_t id, std::vector<swf::Tag> tags);

std::shared_ptr<swf::Movie const> movie(std::vector<swf::Tag> tags, int version = 8);

// Every hook, one line each: "actions <clip>:<marker>", "event <clip> load", "init 5",
// "sound 7", "stream <clip> 3", "stream stop <clip>", "created <name>", "removed <name>".
class RecordingHost : public TimelineHost {
public:
    std::vector<std::string> log;
    std::function<void(MovieClip&, std::string const& marker)> on_actions;

    void run_actions(MovieClip&, std::span<std::uint8_t const>) override;
    void clip_event(MovieClip&, ClipEvent) override;
    void run_init_actions(MovieClip&, std::uint16_t sprite_id, std::span<std::uint8_t const>) override;
    void start_sound(MovieClip&, std::uint16_t sound_id, swf::SoundInfo const&) override;
    void stream_block(MovieClip&, swf::SoundStreamHead const&, int frame, std::span<std::uint8_t const>) override;
    void stream_stop(MovieClip&) override;
    void object_created(DisplayObject&) override;
    void object_removed(DisplayObject&) override;

    // The lines that start with `prefix`, in order.
    std::vector<std::string> lines(std::string const& prefix) const;
};

// Every character is half the font size wide; ascent 0.8 and descent 0.2 of the size.
class FixedMetrics : public render::DeviceFontMetrics {
public:
    LineMetrics line_metrics(std::string const& font_name, double size_twips, bool bold, bool italic) override;
    double advance_twips(std::string const& font_name, double size_twips, bool bold, bool italic, std::string const& utf8) override;
};

// "depth:character" per child, lowest depth first; clips add "@frame", named objects "(name)".
std::string describe(DisplayList const&);

// A stage over a movie with a recording host and fixed metrics.
struct TestStage {
    explicit TestStage(std::shared_ptr<swf::Movie const>, StageLimits = {});
    RecordingHost host;
    FixedMetrics metrics;
    std::shared_ptr<Library const> library;
    std::unique_ptr<Stage> stage;
    std::string root_list() const { return describe(stage->root().display_list()); }
};

}
