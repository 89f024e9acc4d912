// Buttons: the records each state shows, objects kept across states, hit areas, colours.

#include "test_movies.h"

#include <gtest/gtest.h>

namespace flash::display::test {
namespace {

// Each of the letters u, o, d and h in states switches on one state flag, and any other character
// is ignored; for example "od" yields a record shown in the over and down states only.
swf::ButtonRecord record(std::uint16_t character_id, std::uint16_t depth, char const* states)
{
    swf::ButtonRecord result;
    result.character_id = character_id;
    result.depth = depth;
    std::string_view flags(states);
    result.state_up = flags.find('u') != std::string_view::npos;
    result.state_over = flags.find('o') != std::string_view::npos;
    result.state_down = flags.find('d') != std::string_view::npos;
    result.state_hit_test = flags.find('h') != std::string_view::npos;
    return result;
}

// Up shows shape 1; over and down show sprite 10 at depth 1, down adds shape 3 at depth 2;
// the hit area is shape 4, a 500-twip square at (1000, 0).
std::vector<swf::Tag> button_movie(int version = 2)
{
    swf::DefineButton button;
    button.id = 20;
    button.version = version;
    button.records = { record(1, 1, "u"), record(10, 1, "od"), record(3, 2, "d"), record(4, 1, "h") };
    // back() is the hit record for shape 4, so the hit area covers x 1000 to 1500 and y 0 to 500
    // in the button's space.
    button.records.back().matrix = Matrix::translate(1000, 0);
    return {
        { rectangle(1, 0, 0, 100, 100) },
        { rectangle(3, 0, 0, 300, 300) },
        { rectangle(4, 0, 0, 500, 500) },
        sprite(10, { show_frame(), show_frame(), show_frame() }),
        { button },
    };
}

// Assumes the movie placed the button at depth 1 of the root and casts without checking its kind.
Button& the_button(TestStage& test)
{
    return static_cast<Button&>(*test.stage->root().display_list().at_depth(1));
}

// shown is the expected describe() text of the children after switching to state; in these tests
// "@n" follows a clip's current frame.
struct StateCase {
    char const* name;
    ButtonState state;
    char const* shown;
};

class ButtonStates : public testing::TestWithParam<StateCase> { };

// After the first frame the button is up and shows shape 1 at depth 1; the hit area stays shape 4
// whichever state is set.
TEST_P(ButtonStates, each_state_shows_its_records)
{
    auto tags = button_movie();
    tags.push_back(place(1, 20));
    tags.push_back(show_frame());
    TestStage test(movie(std::move(tags)));
    test.stage->advance_frame();
    auto& button = the_button(test);
    EXPECT_EQ(describe(*button.children()), "1:1");
    button.set_state(GetParam().state);
    EXPECT_EQ(describe(*button.children()), GetParam().shown);
    EXPECT_EQ(describe(button.hit_area()), "1:4");
}

INSTANTIATE_TEST_SUITE_P(Display, ButtonStates, testing::Values(
    StateCase { "up", ButtonState::Up, "1:1" },
    StateCase { "over", ButtonState::Over, "1:10@1" },
    StateCase { "down", ButtonState::Down, "1:10@1 2:3" }),
    [](auto const& info) { return std::string(info.param.name); });

// Sprite 10 appears at depth 1 in both over and down, so going from over to down keeps the same
// object, now on frame 2, and adds shape 3.
TEST(Button, objects_shared_by_two_states_stay_and_keep_playing)
{
    auto tags = button_movie();
    tags.push_back(place(1, 20));
    tags.push_back(show_frame());
    TestStage test(movie(std::move(tags)));
    test.stage->advance_frame();
    auto& button = the_button(test);
    button.set_state(ButtonState::Over);
    auto clip_id = button.children()->at_depth(1)->id();
    test.stage->advance_frame();
    button.set_state(ButtonState::Down);
    EXPECT_EQ(button.children()->at_depth(1)->id(), clip_id);
    EXPECT_EQ(describe(*button.children()), "1:10@2 2:3");
    button.set_state(ButtonState::Up);
    EXPECT_EQ(describe(*button.children()), "1:1");
    // Leaving the state removes the clip, but its id keeps resolving until the queued actions have
    // been drained.
    test.stage->run_queued_actions();
    EXPECT_EQ(test.stage->object(clip_id), nullptr);
}

// The button sits at (100, 100), so the up shape covers 100 to 200 and the hit area covers x 1100
// to 1600 and y 100 to 600. (150, 150) falls only in the up shape, and (1300, 300) falls only in
// the hit area.
TEST(Button, the_hit_area_decides_hits_not_what_is_shown)
{
    auto tags = button_movie();
    tags.push_back(place(1, 20, Matrix::translate(100, 100)));
    tags.push_back(show_frame());
    TestStage test(movie(std::move(tags)));
    test.stage->advance_frame();
    auto const& button = the_button(test);
    EXPECT_FALSE(button.hit_test(150, 150, HitTestMode::Shape, HitVisibility::SkipInvisible)) << "the up shape is not the hit area";
    EXPECT_TRUE(button.hit_test(1300, 300, HitTestMode::Shape, HitVisibility::SkipInvisible));
    auto is_button = [](DisplayObject const& object) { return object.kind() == ObjectKind::Button; };
    EXPECT_EQ(test.stage->pick(1300, 300, is_button), &button);
    EXPECT_EQ(test.stage->pick(150, 150, is_button), nullptr);
}

TEST(Button, first_version_buttons_take_the_colour_transform_of_their_cxform_tag)
{
    ColorTransform faded;
    // Only the alpha multiplier changes, so the result can be told apart from the default
    // transform.
    faded.a_mult = 64;
    auto tags = button_movie(1);
    // A version 1 button is built, and this tag gives both the definition and the shown children
    // this colour transform.
    tags.push_back({ swf::DefineButtonCxform { 20, faded } });
    tags.push_back(place(1, 20));
    tags.push_back(show_frame());
    TestStage test(movie(std::move(tags)));
    test.stage->advance_frame();
    EXPECT_EQ(the_button(test).children()->at_depth(1)->color_transform(), faded);
    auto definition = test.library->button(20);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->legacy_color_transform, faded);
}

// Sprite 10 is created on its frame 1 when over is set. It then follows two stage frames to frame
// 3 like any other clip.
TEST(Button, clips_inside_a_button_join_the_execution_order)
{
    auto tags = button_movie();
    tags.push_back(place(1, 20));
    tags.push_back(show_frame());
    TestStage test(movie(std::move(tags)));
    test.stage->advance_frame();
    auto& button = the_button(test);
    button.set_state(ButtonState::Over);
    test.stage->advance_frame();
    test.stage->advance_frame();
    EXPECT_EQ(describe(*button.children()), "1:10@3");
}

}
}
