// Timeline cases: what the root's display list holds after each step or goto.

#include "test_movies.h"

#include <gtest/gtest.h>

namespace flash::display::test {
namespace {

// Shapes 1, 2, 3 and sprite 10 (three frames, a shape per frame at depth 1).
std::vector<swf::Tag> definitions()
{
    // Every test here starts from these definitions and appends its frame tags after them, so
    // character ids 1, 2, 3 and 10 can be placed in any frame.
    return {
        { rectangle(1, 0, 0, 100, 100) },
        { rectangle(2, 0, 0, 200, 200) },
        { rectangle(3, 0, 0, 300, 300) },
        sprite(10, { place(1, 1), show_frame(), replace(1, 2), show_frame(), replace(1, 3), show_frame() }),
    };
}

// Advance ticks the whole stage; the other ops act on the root clip directly.
enum class Op { Advance, GotoAndStop, GotoAndPlay, GotoLabel, NextFrame, PrevFrame };

// One op and what must hold once it and any actions it queued have run. frame is the 1-based goto
// target and is read only by GotoAndStop and GotoAndPlay. expected_list uses describe's
// "depth:character" form, and expected_frame is the root's current frame.
struct Step {
    Op op;
    int frame;
    char const* expected_list;
    int expected_frame;
    // Read only by GotoLabel.
    char const* label = "";
};

struct TimelineCase {
    char const* name;
    // The root timeline's own tags, which are appended after definitions().
    std::vector<swf::Tag> frames;
    std::vector<Step> steps;
};

// Notable expectations: in loop_back_to_frame_one, the tick after the last frame rebuilds frame 1,
// so depth 2 disappears. A goto to 99 clamps to the last frame and one to -5 clamps to the first.
// A label that is not found leaves the frame and the list as they were. In nested_sprite, the
// child advances 1, 2, 3, 1 while the one-frame root stays on frame 1.
std::vector<TimelineCase> timeline_cases()
{
    // In each case the first Advance shows frame 1.
    return {
        { "place_move_remove",
          { place(1, 1), show_frame(), move(1, Matrix::translate(100, 0)), show_frame(), remove(1), show_frame() },
          { { Op::Advance, 0, "1:1", 1 }, { Op::Advance, 0, "1:1", 2 }, { Op::Advance, 0, "", 3 } } },
        { "replace_swaps_the_character",
          { place(1, 1), show_frame(), replace(1, 2), show_frame() },
          { { Op::Advance, 0, "1:1", 1 }, { Op::Advance, 0, "1:2", 2 } } },
        { "place_at_an_occupied_depth_replaces_the_object",
          { place(1, 1), show_frame(), place(1, 2), show_frame() },
          { { Op::Advance, 0, "1:1", 1 }, { Op::Advance, 0, "1:2", 2 } } },
        { "second_place_at_a_depth_in_one_frame_is_ignored",
          { place(1, 1), place(1, 2), show_frame() },
          { { Op::Advance, 0, "1:1", 1 } } },
        { "loop_back_to_frame_one",
          { place(1, 1), show_frame(), place(2, 2), show_frame() },
          { { Op::Advance, 0, "1:1", 1 }, { Op::Advance, 0, "1:1 2:2", 2 }, { Op::Advance, 0, "1:1", 1 },
            { Op::Advance, 0, "1:1 2:2", 2 } } },
        { "backward_goto_rebuilds_the_list",
          { place(1, 1), show_frame(), place(2, 2), show_frame(), remove(1), place(3, 3), show_frame() },
          { { Op::Advance, 0, "1:1", 1 }, { Op::Advance, 0, "1:1 2:2", 2 }, { Op::Advance, 0, "2:2 3:3", 3 },
            { Op::GotoAndStop, 1, "1:1", 1 }, { Op::GotoAndStop, 2, "1:1 2:2", 2 }, { Op::Advance, 0, "1:1 2:2", 2 } } },
        { "forward_goto_skips_frames",
          { place(1, 1), show_frame(), place(2, 2), show_frame(), remove(2), place(3, 3), show_frame(), show_frame() },
          { { Op::Advance, 0, "1:1", 1 }, { Op::GotoAndStop, 4, "1:1 3:3", 4 }, { Op::GotoAndPlay, 2, "1:1 2:2", 2 },
            { Op::Advance, 0, "1:1 3:3", 3 } } },
        { "goto_past_the_end_shows_the_last_frame",
          { place(1, 1), show_frame(), place(2, 2), show_frame() },
          { { Op::Advance, 0, "1:1", 1 }, { Op::GotoAndStop, 99, "1:1 2:2", 2 }, { Op::GotoAndStop, -5, "1:1", 1 } } },
        { "goto_a_label_ignores_ascii_case",
          { place(1, 1), show_frame(), label("Middle"), place(2, 2), show_frame(), label("end"), remove(1), show_frame() },
          { { Op::Advance, 0, "1:1", 1 }, { Op::GotoLabel, 0, "2:2", 3, "END" }, { Op::GotoLabel, 0, "1:1 2:2", 2, "middle" },
            { Op::GotoLabel, 0, "1:1 2:2", 2, "nowhere" } } },
        { "next_and_previous_frame_stop_at_the_ends",
          { place(1, 1), show_frame(), place(2, 2), show_frame() },
          { { Op::Advance, 0, "1:1", 1 }, { Op::PrevFrame, 0, "1:1", 1 }, { Op::NextFrame, 0, "1:1 2:2", 2 },
            { Op::NextFrame, 0, "1:1 2:2", 2 }, { Op::Advance, 0, "1:1 2:2", 2 }, { Op::PrevFrame, 0, "1:1", 1 } } },
        { "nested_sprite_plays_its_own_timeline",
          { place(1, 10), show_frame() },
          { { Op::Advance, 0, "1:10@1", 1 }, { Op::Advance, 0, "1:10@2", 1 }, { Op::Advance, 0, "1:10@3", 1 },
            { Op::Advance, 0, "1:10@1", 1 } } },
        { "move_of_an_empty_depth_does_nothing",
          { move(4, Matrix::translate(1, 1)), replace(5, 1), show_frame() },
          { { Op::Advance, 0, "", 1 } } },
    };
}

class TimelineCases : public testing::TestWithParam<TimelineCase> { };

TEST_P(TimelineCases, display_list_after_each_step)
{
    auto const& param = GetParam();
    auto tags = definitions();
    tags.insert(tags.end(), param.frames.begin(), param.frames.end());
    // The movie holds the shared definitions followed by the case's frames.
    TestStage test(movie(std::move(tags)));
    auto& root = test.stage->root();
    for (std::size_t i = 0; i < param.steps.size(); ++i) {
        auto const& step = param.steps[i];
        switch (step.op) {
        case Op::Advance:
            test.stage->advance_frame();
            break;
        case Op::GotoAndStop:
            root.goto_frame(step.frame, AfterGoto::Stop);
            break;
        case Op::GotoAndPlay:
            root.goto_frame(step.frame, AfterGoto::Play);
            break;
        case Op::GotoLabel:
            root.goto_label(step.label, AfterGoto::Stop);
            break;
        case Op::NextFrame:
            root.next_frame();
            break;
        case Op::PrevFrame:
            root.prev_frame();
            break;
        }
        // run_queued_actions follows every op, so each check sees the state after any actions that
        // the step queued.
        test.stage->run_queued_actions();
        // The step index in the message tells which step of the case failed.
        EXPECT_EQ(test.root_list(), step.expected_list) << "step " << i;
        EXPECT_EQ(root.current_frame(), step.expected_frame) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Display, TimelineCases, testing::ValuesIn(timeline_cases()),
                         [](auto const& info) { return std::string(info.param.name); });

// Returns the id of the object at depth, or 0 when the depth is empty. The tests compare these ids
// to tell a kept instance from a new one.
std::uint64_t id_at(MovieClip const& clip, int depth)
{
    auto const* object = clip.display_list().at_depth(depth);
    return object ? object->id() : 0;
}

// Root frames: frame 1 places sprite 10 as "clip", frame 2 adds shape 1 at depth 2, and frame 3 is
// empty. After three ticks the child is on its own frame 3. The goto back to frame 1 keeps that
// same instance and its frame, and removes depth 2.
TEST(Timeline, objects_on_both_frames_survive_a_backward_goto_with_their_state)
{
    auto tags = definitions();
    for (auto tag : { place(1, 10, std::nullopt, std::string("clip")), show_frame(), place(2, 1), show_frame(), show_frame() })
        tags.push_back(tag);
    TestStage test(movie(std::move(tags)));
    auto& root = test.stage->root();
    test.stage->advance_frame();
    auto clip_id = id_at(root, 1);
    test.stage->advance_frame();
    test.stage->advance_frame();
    auto* clip = static_cast<MovieClip*>(root.display_list().at_depth(1));
    ASSERT_EQ(clip->current_frame(), 3);

    root.goto_frame(1, AfterGoto::Stop);
    EXPECT_EQ(test.root_list(), "1:10@3(clip)");
    EXPECT_EQ(id_at(root, 1), clip_id);
    // The root is now stopped, but the child still plays and wraps from its frame 3 to frame 1.
    test.stage->advance_frame();
    EXPECT_EQ(test.root_list(), "1:10@1(clip)") << "the child clip kept playing";
}

// The rewind keeps the same shape instance, but its matrix returns to the one given by its frame-1
// place.
TEST(Timeline, placement_moved_by_tweens_returns_to_its_first_frame_on_a_rewind)
{
    auto tags = definitions();
    for (auto tag : { place(1, 1, Matrix::translate(20, 40)), show_frame(), move(1, Matrix::translate(60, 80)), show_frame() })
        tags.push_back(tag);
    TestStage test(movie(std::move(tags)));
    auto& root = test.stage->root();
    test.stage->advance_frame();
    auto shape_id = id_at(root, 1);
    test.stage->advance_frame();
    EXPECT_EQ(root.display_list().at_depth(1)->matrix(), Matrix::translate(60, 80));
    root.goto_frame(1, AfterGoto::Stop);
    EXPECT_EQ(id_at(root, 1), shape_id);
    EXPECT_EQ(root.display_list().at_depth(1)->matrix(), Matrix::translate(20, 40));
}

// Frame 2 empties depth 1 and places sprite 10 there again, so the object is new even though the
// character is the same. Rewinding to frame 1 creates yet another instance, which starts at its
// own frame 1.
TEST(Timeline, a_depth_whose_character_changed_gets_a_new_object_on_a_rewind)
{
    auto tags = definitions();
    for (auto tag : { place(1, 10), show_frame(), remove(1), place(1, 10), show_frame() })
        tags.push_back(tag);
    TestStage test(movie(std::move(tags)));
    auto& root = test.stage->root();
    test.stage->advance_frame();
    auto first = id_at(root, 1);
    test.stage->advance_frame();
    auto second = id_at(root, 1);
    EXPECT_NE(first, second) << "removed and placed again: another instance";
    root.goto_frame(1, AfterGoto::Stop);
    EXPECT_NE(id_at(root, 1), second) << "the frame-2 instance is not the frame-1 one";
    EXPECT_EQ(test.root_list(), "1:10@1");
}

// The root goes from frame 1 straight to frame 3. The sprite that frame 2 places and frame 3
// removes is never instantiated, so the host logs no "created skipped".
TEST(Timeline, forward_goto_creates_nothing_for_skipped_frames)
{
    auto tags = definitions();
    for (auto tag : { show_frame(), place(2, 10, std::nullopt, std::string("skipped")), show_frame(), remove(2), show_frame() })
        tags.push_back(tag);
    TestStage test(movie(std::move(tags)));
    test.stage->advance_frame();
    test.stage->root().goto_frame(3, AfterGoto::Stop);
    EXPECT_EQ(test.root_list(), "");
    EXPECT_TRUE(test.host.lines("created skipped").empty());
}

// A clip attached by script at depth 16384 survives the rewind with its id and the frame it had
// played to, while the timeline restores depth 1.
TEST(Timeline, script_placed_objects_are_left_alone_by_gotos)
{
    auto tags = definitions();
    for (auto tag : { place(1, 1), show_frame(), remove(1), show_frame() })
        tags.push_back(tag);
    TestStage test(movie(std::move(tags)));
    auto& root = test.stage->root();
    test.stage->advance_frame();
    auto* attached = root.attach(10, 16384, "attached");
    ASSERT_NE(attached, nullptr);
    auto attached_id = attached->id();
    test.stage->advance_frame();
    root.goto_frame(1, AfterGoto::Stop);
    EXPECT_EQ(test.root_list(), "1:1 16384:10@2(attached)");
    EXPECT_EQ(id_at(root, 16384), attached_id);
}

// Once the clip is flagged as transformed by script, the move in frame 2 leaves its matrix alone.
TEST(Timeline, a_script_transform_wins_over_later_timeline_moves)
{
    auto tags = definitions();
    for (auto tag : { place(1, 10), show_frame(), move(1, Matrix::translate(500, 0)), show_frame() })
        tags.push_back(tag);
    TestStage test(movie(std::move(tags)));
    auto& root = test.stage->root();
    test.stage->advance_frame();
    auto* clip = root.display_list().at_depth(1);
    clip->set_matrix(Matrix::translate(7, 7));
    clip->set_transformed_by_script(true);
    test.stage->advance_frame();
    EXPECT_EQ(clip->matrix(), Matrix::translate(7, 7));
}

// Three ticks over a one-frame movie run that frame's DoAction once and leave the root stopped.
TEST(Timeline, one_frame_timelines_stop_after_their_frame)
{
    auto tags = definitions();
    tags.push_back(action("once"));
    tags.push_back(show_frame());
    TestStage test(movie(std::move(tags)));
    test.stage->advance_frame();
    test.stage->advance_frame();
    test.stage->advance_frame();
    EXPECT_FALSE(test.stage->root().playing());
    EXPECT_EQ(test.host.lines("actions").size(), 1u);
}

// place_mask records clip depth 3 on the mask. by_name finds "inside" under "INSIDE" only when it
// ignores ASCII case.
TEST(Timeline, clip_depth_and_name_are_set_when_placed)
{
    auto tags = definitions();
    tags.push_back(place_mask(1, 1, 3));
    tags.push_back(place(2, 10, std::nullopt, std::string("inside")));
    tags.push_back(show_frame());
    TestStage test(movie(std::move(tags)));
    test.stage->advance_frame();
    auto const& list = test.stage->root().display_list();
    EXPECT_EQ(list.at_depth(1)->clip_depth(), 3);
    EXPECT_EQ(list.by_name("INSIDE", NameMatch::IgnoreAsciiCase), list.at_depth(2));
    EXPECT_EQ(list.by_name("INSIDE", NameMatch::CaseSensitive), nullptr);
}

TEST(Timeline, scenes_and_their_labels_come_from_the_scene_tag)
{
    auto tags = definitions();
    swf::DefineSceneAndFrameLabelData scenes;
    // Scene and label offsets are 0-based frame indices. Scenes at 0 and 2 over four frames give
    // 1-based frames 1 to 2 and 3 to 4, and the label at offset 1 is frame 2.
    scenes.scenes = { { 0, "Intro" }, { 2, "Lesson" } };
    scenes.labels = { { 1, "second" } };
    tags.push_back({ scenes });
    for (int i = 0; i < 4; ++i)
        tags.push_back(show_frame());
    // No stage is needed: scenes and labels are read from the library's parsed root timeline.
    auto library = Library::create(movie(std::move(tags)));
    auto const& timeline = *library->root_timeline();
    ASSERT_EQ(timeline.scenes().size(), 2u);
    EXPECT_EQ(timeline.scenes()[0].name, "Intro");
    EXPECT_EQ(timeline.scenes()[0].frame_count, 2);
    EXPECT_EQ(timeline.scenes()[1].first_frame, 3);
    EXPECT_EQ(timeline.scenes()[1].frame_count, 2);
    // The label was stored as "second", so this lookup finds it regardless of case.
    EXPECT_EQ(timeline.frame_of_label("Second"), 2);
}

TEST(Timeline, swapped_objects_leave_the_timelines_control)
{
    auto tags = definitions();
    for (auto tag : { place(1, 1), place(2, 2), show_frame(), remove(1), show_frame() })
        tags.push_back(tag);
    TestStage test(movie(std::move(tags)));
    auto& root = test.stage->root();
    test.stage->advance_frame();
    // The swap moves shape 1 to depth 2 and shape 2 to depth 1.
    root.swap_depths(*root.display_list().at_depth(1), 2);
    EXPECT_EQ(test.root_list(), "1:2 2:1");
    // The moved object counts as placed by script from now on.
    EXPECT_EQ(root.display_list().at_depth(2)->placed_by(), PlacedBy::Script);
    // Frame 1 is the current frame, so this goto leaves both objects where the swap put them.
    root.goto_frame(1, AfterGoto::Stop);
    EXPECT_EQ(test.root_list(), "1:2 2:1") << "a goto to the current frame changes nothing";
}

}
}
