// Mouse input through the door: which target the pointer finds (hit areas, masks, transforms,
// scale modes), the looks, sounds and cursor that follow, and menu buttons.

#include "signal_analysis.h"
#include "test_movies.h"

#include <gtest/gtest.h>

namespace flash::player::test {
namespace {

// The stage matches the default render size, so `look` and the pointer coordinates in these tests
// are stage pixels one to one.
constexpr int stage_width = 200;
constexpr int stage_height = 100;

// A movie with one three-state button defined but not yet placed; each test places `button` at its
// own depths and matrices, then shows and writes the frame itself.
struct ButtonMovie {
    swf::MovieBuilder movie { { .width = stage_width, .height = stage_height, .frame_rate = 10, .background = grey } };
    std::uint16_t button { 0 };

    // `track_as_menu` is set on the definition before `define`, so it is stored with the button;
    // only the menu test passes true.
    explicit ButtonMovie(bool track_as_menu = false)
    {
        auto parts = define_button_parts(movie);
        auto definition = three_state_button(parts.up, parts.over, parts.down, parts.hit);
        definition.track_as_menu = track_as_menu;
        button = movie.define(definition);
    }
};

// One button at (20, 20): its square spans 20..80, its hit circle has radius 20 about (50, 50).
swf::Bytes one_button_movie()
{
    ButtonMovie b;
    b.movie.place(1, b.button, { .matrix = swf::translate_px(20, 20) });
    b.movie.show_frame();
    return b.movie.write();
}

// Renders a fresh frame on each call, so it reflects the latest input. Point (23, 23) lies inside
// the square (20..80) but about 38 pixels from the circle's centre (50, 50), outside the hit
// radius of 20, so it shows the button's look without the pointer being over it.
Rgba look(Player& player, int x, int y)
{
    return pixel(render(player, stage_width, stage_height), x, y);
}

class PlayerInput : public testing::Test {
protected:
    static void SetUpTestSuite() { ensure_gui_app(); }

    // The callbacks go in before `load_bytes`, so every cursor change from the load on is
    // recorded. The first render gives the player a viewport of stage size before any pointer
    // event; the pointer-mapping cases render again at their own size before they move the
    // pointer.
    void load(swf::Bytes movie)
    {
        PlayerCallbacks callbacks;
        callbacks.cursor = [this](bool hand) { cursor_changes.push_back(hand); };
        player.set_callbacks(std::move(callbacks));
        player.load_bytes(std::move(movie));
        ASSERT_EQ(player.state(), PlayerState::Playing) << player.failure_reason();
        render(player, stage_width, stage_height);
    }

    // The move comes first so the press lands on a button that is already in the over state.
    void click(double x, double y)
    {
        player.mouse_move(x, y);
        player.mouse_down(x, y, MouseButton::Left);
        player.mouse_up(x, y, MouseButton::Left);
    }

    Player player;
    // One entry per cursor callback, in order: true when the hand appears, false when it goes.
    // Empty means no target was ever found.
    std::vector<bool> cursor_changes;
};

// Up is red, over green, down blue. Only entering and leaving change the cursor; press and release
// add no entries.
TEST_F(PlayerInput, AButtonGoesOverDownAndBackWithTheHandCursor)
{
    load(one_button_movie());
    EXPECT_EQ(look(player, 23, 23), red);
    player.mouse_move(50, 50);
    EXPECT_EQ(look(player, 23, 23), green);
    player.mouse_down(50, 50, MouseButton::Left);
    EXPECT_EQ(look(player, 23, 23), blue);
    player.mouse_up(50, 50, MouseButton::Left);
    EXPECT_EQ(look(player, 23, 23), green);
    player.mouse_move(150, 50);
    EXPECT_EQ(look(player, 23, 23), red);
    EXPECT_EQ(cursor_changes, (std::vector<bool> { true, false }));
}

// (69, 50) is 19 from the centre, inside the radius of 20; (65, 65) is about 21.2 away, outside,
// though still on the square.
TEST_F(PlayerInput, OnlyTheHitAreaCountsNotTheBoundingBox)
{
    load(one_button_movie());
    player.mouse_move(23, 23);
    EXPECT_EQ(look(player, 23, 23), red);
    player.mouse_move(50 + 19, 50);
    EXPECT_EQ(look(player, 23, 23), green);
    player.mouse_move(50 + 15, 50 + 15);
    EXPECT_EQ(look(player, 23, 23), red);
}

// A right press is ignored, so the button keeps its over look.
TEST_F(PlayerInput, TheRightButtonDoesNothing)
{
    load(one_button_movie());
    player.mouse_move(50, 50);
    player.mouse_down(50, 50, MouseButton::Right);
    EXPECT_EQ(look(player, 23, 23), green);
}

// Once released outside, the button drops to up without firing over; returning the pointer then
// shows over again.
TEST_F(PlayerInput, APressedButtonFollowsThePointerOutAndBack)
{
    load(one_button_movie());
    player.mouse_move(50, 50);
    player.mouse_down(50, 50, MouseButton::Left);
    player.mouse_move(150, 50);
    EXPECT_EQ(look(player, 23, 23), green);   // held outside: the over look
    player.mouse_move(50, 50);
    EXPECT_EQ(look(player, 23, 23), blue);
    player.mouse_move(150, 50);
    player.mouse_up(150, 50, MouseButton::Left);
    EXPECT_EQ(look(player, 23, 23), red);
    player.mouse_move(50, 50);
    EXPECT_EQ(look(player, 23, 23), green);
}

// Leaving the viewport counts as moving off the button: its look returns to up and the cursor
// change is reported.
TEST_F(PlayerInput, LeavingTheViewportRollsOut)
{
    load(one_button_movie());
    player.mouse_move(50, 50);
    player.mouse_leave();
    EXPECT_EQ(look(player, 23, 23), red);
    EXPECT_EQ(cursor_changes, (std::vector<bool> { true, false }));
}

// Viewport pixels that land on the button's hit circle centre (50, 50) in each mode.
struct PointerCase {
    std::string name;
    ScaleMode mode;
    int width;
    int height;
    double x;
    double y;
};

// Reuses PlayerInput's `load` and cursor recording, with one viewport size and scale mode per
// case.
class PlayerPointerMapping : public PlayerInput, public testing::WithParamInterface<PointerCase> { };

TEST_P(PlayerPointerMapping, FindsTheButtonWhereTheFrameShowsIt)
{
    auto const& c = GetParam();
    load(one_button_movie());
    render(player, c.width, c.height, c.mode);
    player.mouse_move(c.x, c.y);
    EXPECT_EQ(cursor_changes, std::vector<bool> { true });
    auto frame = render(player, c.width, c.height, c.mode);
    EXPECT_EQ(pixel(frame, static_cast<int>(c.x), static_cast<int>(c.y)), green);
}

// Traced back to stage (50, 50): doubled show_all scales by 2 (100 / 2); letterboxed uses scale 1
// with a 100-pixel margin (150 − 100); no_border scales by 2 and crops 50 off the top (x 100 / 2,
// y (50 + 50) / 2); exact_fit scales x by 0.5 and y by 3 (25 / 0.5, 150 / 3); no_scale centres the
// stage at offset (50, 50).
INSTANTIATE_TEST_SUITE_P(Modes, PlayerPointerMapping,
                         testing::Values(PointerCase { "native", ScaleMode::ShowAll, 200, 100, 50, 50 },
                                         PointerCase { "show_all_doubled", ScaleMode::ShowAll, 400, 200, 100, 100 },
                                         PointerCase { "show_all_letterboxed", ScaleMode::ShowAll, 400, 100, 150, 50 },
                                         PointerCase { "no_border", ScaleMode::NoBorder, 400, 100, 100, 50 },
                                         PointerCase { "exact_fit", ScaleMode::ExactFit, 100, 300, 25, 150 },
                                         PointerCase { "no_scale", ScaleMode::NoScale, 300, 200, 100, 100 }),
                         [](auto const& info) { return info.param.name; });

TEST_F(PlayerInput, TransformsOfTheButtonAndItsParentsApply)
{
    // The button in a sprite scaled by 1.5 and turned a quarter, placed at (150, 5): the hit
    // circle's centre lands at (150 - 45, 5 + 45), its radius becomes 30.
    ButtonMovie b;
    swf::SpriteBuilder holder;
    holder.place(1, b.button);
    holder.show_frame();
    auto holder_id = b.movie.define_sprite(holder);
    b.movie.place(1, holder_id, { .matrix = swf::transform_px(150, 5, 1.5, 1.5, 90) });
    b.movie.show_frame();
    load(b.movie.write());

    // The circle's centre is (105, 50): 27 to its right is inside the scaled radius of 30, and 33
    // is outside, so the cursor turns back.
    player.mouse_move(105 + 27, 50);
    EXPECT_EQ(cursor_changes, std::vector<bool> { true });
    player.mouse_move(105 + 33, 50);
    EXPECT_EQ(cursor_changes, (std::vector<bool> { true, false }));
}

// The mask covers x 0..50 and clips depth 2. The button's hit circle spans x 30..70, so (55, 50)
// is in the circle but masked off, while (45, 50) is inside both.
TEST_F(PlayerInput, AMaskHidesThePartOfTheButtonItCovers)
{
    ButtonMovie b;
    auto mask = b.movie.define_shape(rectangle(0, 0, 50, 100, yellow));
    b.movie.place(1, mask, { .clip_depth = 2 });
    b.movie.place(2, b.button, { .matrix = swf::translate_px(20, 20) });
    b.movie.show_frame();
    load(b.movie.write());

    player.mouse_move(55, 50);   // in the hit circle, but right of the mask
    EXPECT_TRUE(cursor_changes.empty());
    player.mouse_move(45, 50);
    EXPECT_EQ(cursor_changes, std::vector<bool> { true });
}

// With `track_as_menu`, a held press moves to whichever button the pointer enters. The first
// button falls back to up (red), the second goes down (blue), and releasing over the second leaves
// it over (green). (113, 23) is the second button's square corner.
TEST_F(PlayerInput, MenuButtonsHandTheHeldButtonOn)
{
    ButtonMovie b(true);
    b.movie.place(1, b.button, { .matrix = swf::translate_px(20, 20) });
    b.movie.place(2, b.button, { .matrix = swf::translate_px(110, 20) });
    b.movie.show_frame();
    load(b.movie.write());

    player.mouse_move(50, 50);
    player.mouse_down(50, 50, MouseButton::Left);
    EXPECT_EQ(look(player, 23, 23), blue);
    player.mouse_move(140, 50);
    EXPECT_EQ(look(player, 23, 23), red);
    EXPECT_EQ(look(player, 113, 23), blue);
    player.mouse_up(140, 50, MouseButton::Left);
    EXPECT_EQ(look(player, 113, 23), green);
}

// The counterpart without `track_as_menu`: the first button keeps the press and shows over while
// held outside. The second stays up until the release, which ends the press and lets it take the
// pointer.
TEST_F(PlayerInput, AnOrdinaryButtonKeepsThePointerWhileHeld)
{
    ButtonMovie b;
    b.movie.place(1, b.button, { .matrix = swf::translate_px(20, 20) });
    b.movie.place(2, b.button, { .matrix = swf::translate_px(110, 20) });
    b.movie.show_frame();
    load(b.movie.write());

    player.mouse_move(50, 50);
    player.mouse_down(50, 50, MouseButton::Left);
    player.mouse_move(140, 50);
    EXPECT_EQ(look(player, 23, 23), green);
    EXPECT_EQ(look(player, 113, 23), red);
    player.mouse_up(140, 50, MouseButton::Left);
    EXPECT_EQ(look(player, 23, 23), red);
    EXPECT_EQ(look(player, 113, 23), green);
}

// Both sprites show a 40 × 40 square, at 10..50 and 110..150. Only the one whose clip actions
// include Press makes the pointer find a target; the copy whose only event is EnterFrame gives no
// cursor change.
TEST_F(PlayerInput, AClipWithMouseHandlersIsATargetAndOneWithoutIsNot)
{
    swf::MovieBuilder movie({ .width = stage_width, .height = stage_height, .frame_rate = 10, .background = grey });
    auto square = movie.define_shape(rectangle(0, 0, 40, 40, red));
    swf::SpriteBuilder sprite;
    sprite.place(1, square);
    sprite.show_frame();
    auto sprite_id = movie.define_sprite(sprite);
    swf::PlaceObject handled;
    handled.depth = 1;
    handled.character_id = sprite_id;
    handled.matrix = swf::translate_px(10, 10);
    handled.clip_actions.push_back({ swf::clip_event::Press, 0, { 0x00 } });
    movie.add(handled);
    swf::PlaceObject frame_only = handled;
    frame_only.depth = 2;
    frame_only.matrix = swf::translate_px(110, 10);
    frame_only.clip_actions = { { swf::clip_event::EnterFrame, 0, { 0x00 } } };
    movie.add(frame_only);
    movie.show_frame();
    load(movie.write());

    player.mouse_move(130, 30);
    EXPECT_TRUE(cursor_changes.empty());
    player.mouse_move(30, 30);
    EXPECT_EQ(cursor_changes, std::vector<bool> { true });
}

// DefineButtonSound: a tone of its own for each of the four transitions. Each case leads the
// button to the transition, lets the sounds of the steps before it end, and listens to it.
struct SoundCase {
    std::string name;
    std::function<void(Player&)> act;
    double frequency;
};

// The tones are all distinct, so the amplitude at one frequency tells which transition sounded;
// index i feeds `sounds[i]`.
constexpr std::array<double, 4> transition_tones { 1100, 440, 660, 880 };   // OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp

// 8820 samples are 0.2 s at 44100 Hz, four times the length of a 2205-sample tone. The sounds of
// earlier transitions are drained so that only the tested one lands in the next window.
void let_sounds_end(Player& player)
{
    pull_left(player, 8820);
}

class PlayerButtonSound : public PlayerInput, public testing::WithParamInterface<SoundCase> { };

// The window pulled is exactly one tone long (2205 samples). The expected tone must exceed 0.3,
// and every other tone must stay below 0.05.
TEST_P(PlayerButtonSound, EachTransitionPlaysItsSound)
{
    ButtonMovie b;
    swf::DefineButtonSound sounds;
    sounds.button_id = b.button;
    for (std::size_t i = 0; i < transition_tones.size(); ++i)
        sounds.sounds[i].sound_id = b.movie.define(tone(transition_tones[i], 2205, 0.5));
    b.movie.add(sounds);
    b.movie.place(1, b.button, { .matrix = swf::translate_px(20, 20) });
    b.movie.show_frame();
    load(b.movie.write());

    auto const& c = GetParam();
    c.act(player);
    auto sound = pull_left(player, 2205);
    for (double frequency : transition_tones) {
        double level = audio::testing::tone_amplitude(sound, 44100, frequency);
        if (frequency == c.frequency)
            EXPECT_GT(level, 0.3) << frequency;
        else
            EXPECT_LT(level, 0.05) << frequency;
    }
}

// roll_over is the first transition, so nothing needs draining. release drains the over and press
// tones together before the release. roll_out drains the over tone and then moves outside the
// circle.
INSTANTIATE_TEST_SUITE_P(Transitions, PlayerButtonSound,
                         testing::Values(
                             SoundCase { "roll_over", [](Player& p) { p.mouse_move(50, 50); }, 440 },
                             SoundCase { "press", [](Player& p) {
                                 p.mouse_move(50, 50);
                                 let_sounds_end(p);
                                 p.mouse_down(50, 50, MouseButton::Left);
                             }, 660 },
                             SoundCase { "release", [](Player& p) {
                                 p.mouse_move(50, 50);
                                 p.mouse_down(50, 50, MouseButton::Left);
                                 let_sounds_end(p);
                                 p.mouse_up(50, 50, MouseButton::Left);
                             }, 880 },
                             SoundCase { "roll_out", [](Player& p) {
                                 p.mouse_move(50, 50);
                                 let_sounds_end(p);
                                 p.mouse_move(150, 50);
                             }, 1100 }),
                         [](auto const& info) { return info.param.name; });

}
}
