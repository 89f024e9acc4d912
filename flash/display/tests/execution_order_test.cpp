// The order in which clips step and their actions, events, sounds and streams reach the host.

#include "test_movies.h"

#include <gtest/gtest.h>

namespace flash::display::test {
namespace {

using Lines = std::vector<std::string>;

// Lines of the log without object creation and removal.
Lines script_lines(RecordingHost const& host)
{
    // Drops the "created" and "removed" lines so that the expectations list only events and
    // actions.
    Lines lines;
    for (auto const& line : host.log) {
        if (!line.starts_with("created") && !line.starts_with("removed"))
            lines.push_back(line);
    }
    return lines;
}

// On the first frame, mc gets its construct event before anything runs, and then root and mc each
// run a load event followed by their actions. On the second frame mc was already there, so it goes
// before root.
TEST(ExecutionOrder, first_frame_runs_in_tag_order_with_construct_events_first)
{
    TestStage test(movie({
        sprite(10, { action("child1"), show_frame(), action("child2"), show_frame() }),
        action("root1"), place(1, 10, std::nullopt, std::string("mc")), show_frame(),
        action("root2"), show_frame(),
    }));
    test.stage->advance_frame();
    EXPECT_EQ(script_lines(test.host), (Lines {
        "event mc construct",
        "event root load",
        "actions root:root1",
        "event mc load",
        "actions mc:child1",
    }));
    test.host.log.clear();
    test.stage->advance_frame();
    EXPECT_EQ(script_lines(test.host), (Lines {
        "event mc enterFrame",
        "actions mc:child2",
        "event root enterFrame",
        "actions root:root2",
    })) << "children that were there before the frame run before their parent";
}

// "inner" is created by first's frame 1 and "second" is placed on root's frame 2, so the newest
// clips come first and the root comes last.
TEST(ExecutionOrder, clips_step_newest_first_across_parents)
{
    TestStage test(movie({
        sprite(10, { show_frame(), show_frame() }),
        sprite(11, { place(1, 10, std::nullopt, std::string("inner")), show_frame() }),
        place(1, 11, std::nullopt, std::string("first")), show_frame(),
        place(2, 10, std::nullopt, std::string("second")), show_frame(),
    }));
    test.stage->advance_frame();
    test.stage->advance_frame();
    Lines order;
    for (auto* clip : test.stage->execution_order())
        order.push_back(clip->parent() ? clip->name() : "root");
    EXPECT_EQ(order, (Lines { "second", "inner", "first", "root" }));
}

// Root's frame 2 removes mc after root's enterFrame. mc's child2 actions never run, but its unload
// event fires before root2.
TEST(ExecutionOrder, actions_of_a_clip_removed_later_in_the_frame_do_not_run_but_its_unload_does)
{
    TestStage test(movie({
        sprite(10, { show_frame(), action("child2"), show_frame() }),
        place(1, 10, std::nullopt, std::string("mc")), show_frame(),
        remove(1), action("root2"), show_frame(),
    }));
    test.stage->advance_frame();
    test.host.log.clear();
    test.stage->advance_frame();
    EXPECT_EQ(script_lines(test.host), (Lines {
        "event root enterFrame",
        "event mc unload",
        "actions root:root2",
    }));
    EXPECT_EQ(test.host.lines("removed"), (Lines { "removed mc" }));
}

// The goto on marker "f1" does not cut short the rest of frame 1's actions. Frame 3's actions
// queue after them, and frame 2 is skipped.
TEST(ExecutionOrder, a_goto_from_a_script_queues_the_new_frame_after_the_running_actions)
{
    TestStage test(movie({
        action("f1"), action("f1 again"), show_frame(),
        action("f2"), show_frame(),
        action("f3"), show_frame(),
    }));
    test.host.on_actions = [](MovieClip& clip, std::string const& marker) {
        if (marker == "f1")
            clip.goto_frame(3, AfterGoto::Stop);
    };
    test.stage->advance_frame();
    EXPECT_EQ(test.host.lines("actions"), (Lines { "actions root:f1", "actions root:f1 again", "actions root:f3" }));
    EXPECT_EQ(test.stage->root().current_frame(), 3);
}

TEST(ExecutionOrder, onclipevent_records_run_before_the_script_handlers)
{
    swf::PlaceObject placed;
    placed.depth = 1;
    placed.character_id = 10;
    placed.name = "mc";
    // The first record reacts to load only. The second reacts to both enterFrame and load, so 'E'
    // runs on both frames and 'L' only on the first.
    placed.clip_actions = {
        { swf::clip_event::Load, 0, swf::Bytes { 'L' } },
        { swf::clip_event::EnterFrame | swf::clip_event::Load, 0, swf::Bytes { 'E' } },
    };
    TestStage test(movie({ sprite(10, { show_frame(), show_frame() }), { placed }, show_frame() }));
    test.stage->advance_frame();
    test.stage->advance_frame();
    EXPECT_EQ(script_lines(test.host), (Lines {
        "event mc construct",
        "event root load",
        "actions mc:L",
        "actions mc:E",
        "event mc load",
        "actions mc:E",
        "event mc enterFrame",
        "event root enterFrame",
    }));
}

// Four advances loop the two-frame root as frames 1, 2, 1, 2, so "frame" runs twice and the init
// action for sprite 10 runs once. The bound on the log size catches a runaway loop.
TEST(ExecutionOrder, init_actions_run_at_once_and_only_once)
{
    TestStage test(movie({
        sprite(10, { show_frame() }),
        { swf::DoInitAction { 10, swf::Bytes { 'i' } } }, action("frame"), show_frame(),
        show_frame(),
    }));
    for (int i = 0; i < 4; ++i)
        test.stage->advance_frame();
    EXPECT_EQ(test.host.lines("init"), (Lines { "init 10:i" }));
    EXPECT_EQ(test.host.lines("actions").size(), 2u) << "frame 1 ran twice, its init actions once";
    EXPECT_LT(test.host.log.size(), 100u);
    auto const& log = test.host.log;
    auto init = std::find(log.begin(), log.end(), "init 10:i");
    auto frame = std::find(log.begin(), log.end(), "actions root:frame");
    EXPECT_LT(init, frame) << "init actions run before the frame's queued actions";
}

// The sound is on frame 2. A goto from 1 to 3 passes over it without playing it, and a goto that
// lands on 2 plays it again.
TEST(ExecutionOrder, sounds_play_with_their_frame_and_with_the_target_frame_of_a_goto)
{
    swf::StartSound start;
    start.sound_id = 7;
    TestStage test(movie({ show_frame(), { start }, show_frame(), show_frame() }));
    test.stage->advance_frame();
    test.stage->advance_frame();
    test.stage->advance_frame();
    EXPECT_EQ(test.host.lines("sound"), (Lines { "sound root 7" }));
    test.stage->root().goto_frame(1, AfterGoto::Stop);
    test.stage->root().goto_frame(3, AfterGoto::Stop);
    EXPECT_EQ(test.host.lines("sound").size(), 1u) << "skipped frames play nothing";
    test.stage->root().goto_frame(2, AfterGoto::Stop);
    EXPECT_EQ(test.host.lines("sound").size(), 2u);
}

// Frames 1 and 2 each send their block. stop sends a stop line, play alone sends nothing, and the
// goto to 3 with Play sends block 3.
TEST(ExecutionOrder, stream_blocks_go_out_while_playing_and_stop_with_the_clip)
{
    swf::SoundStreamHead head;
    swf::SoundStreamBlock block { swf::Bytes { 1, 2, 3 } };
    TestStage test(movie({
        sprite(10, { { head }, { block }, show_frame(), { block }, show_frame(), { block }, show_frame() }),
        place(1, 10, std::nullopt, std::string("voice")), show_frame(),
    }));
    test.stage->advance_frame();
    test.stage->advance_frame();
    auto* clip = static_cast<MovieClip*>(test.stage->root().display_list().at_depth(1));
    clip->stop();
    clip->play();
    clip->goto_frame(3, AfterGoto::Play);
    EXPECT_EQ(test.host.lines("stream"), (Lines {
        "stream voice 1", "stream voice 2", "stream stop voice", "stream voice 3",
    }));
}

// Sprite 10 places another copy of itself on its own frame, so the chain would never end without
// the limit. The walk down depth 1 finds exactly six levels below the root.
TEST(ExecutionOrder, a_sprite_placing_itself_stops_at_the_nesting_limit)
{
    StageLimits limits;
    limits.max_nesting = 6;
    TestStage test(movie({ sprite(10, { place(1, 10), show_frame() }), place(1, 10), show_frame() }), limits);
    test.stage->advance_frame();
    int depth = 0;
    DisplayObject const* object = &test.stage->root();
    while (auto const* children = object->children()) {
        auto const* child = children->at_depth(1);
        if (!child)
            break;
        object = child;
        ++depth;
    }
    EXPECT_EQ(depth, 6);
    EXPECT_TRUE(test.stage->warnings().contains("nest"));
}

// Each copy of sprite 10 places two more copies of itself and a rectangle, so the count grows
// quickly. Placement must stop at exactly 40 objects with an "objects" warning.
TEST(ExecutionOrder, the_object_limit_refuses_further_placements)
{
    StageLimits limits;
    limits.max_objects = 40;
    TestStage test(movie({
        { rectangle(1, 0, 0, 20, 20) },
        sprite(10, { place(1, 10), place(2, 10), place(3, 1), show_frame() }),
        place(1, 10), show_frame(),
    }), limits);
    test.stage->advance_frame();
    EXPECT_EQ(test.stage->object_count(), 40u);
    EXPECT_TRUE(test.stage->warnings().contains("objects"));
}

TEST(ExecutionOrder, scripts_that_keep_jumping_are_cut_off_by_the_drain_limit)
{
    StageLimits limits;
    limits.max_actions_per_drain = 50;
    TestStage test(movie({ action("one"), show_frame(), action("two"), show_frame() }), limits);
    // Each marker jumps to the other frame, so the queue never empties by itself. At most two
    // actions past the limit of 50 may run before the rest are dropped with a warning.
    test.host.on_actions = [](MovieClip& clip, std::string const& marker) {
        clip.goto_frame(marker == "one" ? 2 : 1, AfterGoto::Play);
    };
    test.stage->advance_frame();
    EXPECT_LE(test.host.lines("actions").size(), 52u);
    EXPECT_TRUE(test.stage->warnings().contains("dropped"));
}

TEST(ExecutionOrder, a_removed_clip_ignores_gotos_and_new_children_from_its_unload_handler)
{
    TestStage test(movie({
        { rectangle(1, 0, 0, 10, 10) },
        sprite(10, { show_frame(), place(1, 10), show_frame() }),
        place(1, 10, std::nullopt, std::string("mc")), show_frame(),
        remove(1), show_frame(),
    }));
    struct Revive : RecordingHost {
        void clip_event(MovieClip& clip, ClipEvent event) override
        {
            RecordingHost::clip_event(clip, event);
            // Acts only on the top-level mc, whose parent is the root. The nested copy that mc
            // places has a grandparent and is skipped.
            if (event != ClipEvent::Unload || !clip.parent() || clip.parent()->parent())
                return;
            clip.goto_frame(1, AfterGoto::Play);
            // Both attempts must have no effect: attach returns null and mc stays on frame 2,
            // where it was when removed.
            results.push_back(clip.attach(1, 5, "late") == nullptr);
            results.push_back(clip.current_frame() == 2);
        }
        std::vector<bool> results;
    } revive;
    // Builds a second stage with this host, reusing the fixture's library and metrics; test.stage
    // takes no part in the test.
    Stage stage(test.library, revive, test.metrics);
    stage.advance_frame();
    auto before = stage.object_count();
    stage.advance_frame();
    EXPECT_EQ(revive.results, (std::vector<bool> { true, true }));
    EXPECT_LT(stage.object_count(), before);
    stage.advance_frame();
    // On the third advance the root loops back to frame 1 and places a new mc on frame 1. Nothing
    // attached during unload is left in the display list.
    EXPECT_EQ(describe(stage.root().display_list()), "1:10@1(mc)") << "the loop places a fresh clip, with nothing left over";
}

// Checks, when the unload event arrives, that the clip is still reachable by its id.
struct UnloadProbe : RecordingHost {
    Stage* stage { nullptr };
    bool reachable_during_unload { false };
    void clip_event(MovieClip& clip, ClipEvent event) override
    {
        // Reachable means that looking up the id still returns this very clip and that the clip is
        // already marked removed.
        if (event == ClipEvent::Unload)
            reachable_during_unload = stage->object(clip.id()) == &clip && clip.removed();
    }
};

TEST(ExecutionOrder, removed_objects_stay_valid_until_the_queue_drained)
{
    UnloadProbe probe;
    FixedMetrics metrics;
    Stage stage(Library::create(movie({
                    sprite(10, { show_frame() }),
                    place(1, 10), show_frame(),
                    remove(1), show_frame(),
                })),
                probe, metrics);
    // The probe needs the stage pointer before the second advance fires the unload event.
    probe.stage = &stage;
    stage.advance_frame();
    auto id = stage.root().display_list().at_depth(1)->id();
    stage.advance_frame();
    EXPECT_TRUE(probe.reachable_during_unload);
    // Once the frame's queue has drained, the removed clip's id no longer resolves.
    EXPECT_EQ(stage.object(id), nullptr);
}

}
}
