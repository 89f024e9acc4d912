// Scripts in whole movies through the door: each case builds a movie with scripts written in the
// assembler's text form, drives the player (frames, mouse, keys) and compares what the movie
// said — its trace lines, the pages it asked for, the cursor — with the expected log.

#include "script_movies.h"
#include "signal_analysis.h"

#include <gtest/gtest.h>

namespace flash::player::test {
namespace {

// The three-look button of the other tests, at (20, 20), hit inside the circle about (50, 50),
// with these condition actions.
std::uint16_t scripted_button(swf::MovieBuilder& movie, std::vector<swf::ButtonCondAction> actions)
{
    // The hit circle of radius 20 sits at (30, 30) inside the 60 × 60 looks, so placing the button
    // at (20, 20) puts its hit centre at (50, 50), where the click cases press.
    auto parts = define_button_parts(movie);
    auto button = three_state_button(parts.up, parts.over, parts.down, parts.hit);
    // three_state_button sets only the four records, so these condition actions are the button's
    // only actions.
    button.actions = std::move(actions);
    return movie.define(button);
}

// Presses and releases one key for each character, in order. The character is passed on unchanged,
// while lowercase letters are turned into their uppercase key code.
void type(Player& player, std::string_view text)
{
    for (char c : text) {
        // 'a' gives 'a' - 'a' + 'A' = 65, which is the code Key.getCode traces in
        // key_listeners_hear_keys. Any other character keeps its own value as its key code.
        int const key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        player.key_down(key, static_cast<char32_t>(c));
        player.key_up(key, static_cast<char32_t>(c));
    }
}

// Each case holds a name, a function that writes the movie, a function that drives the player, and
// the exact log run_script_case must return. That log holds trace lines, "url" lines and cursor
// lines in the order they came.
std::vector<ScriptCase> script_cases()
{
    std::vector<ScriptCase> cases;

    // The second frame's script stops the timeline, so four ticks must log only "one" and "two"
    // and never reach "three". current_frame() counts from zero, so 1 is the second frame.
    cases.push_back({ "frame_scripts_and_stop", [] {
        auto movie = new_movie();
        movie.add(action(R"(push "one"; trace)"));
        movie.show_frame();
        movie.add(action(R"(push "two"; trace; stop)"));
        movie.show_frame();
        movie.add(action(R"(push "three"; trace)"));
        movie.show_frame();
        return movie.write();
    }, [](Player& player) {
        // Ticking more than there are frames shows that the stop holds. Without it the movie would
        // loop back and trace "one" again.
        ticks(player, 4);
        if (player.state() != PlayerState::Stopped || player.current_frame() != 1)
            ADD_FAILURE() << "the movie did not stop on its second frame";
    }, { "one", "two" } });

    // gotoFrame's operand counts from zero, so 2 jumps to the third frame and frame two's script
    // never runs. _currentframe counts from one, so it traces 3 there.
    cases.push_back({ "goto_from_a_frame_script", [] {
        auto movie = new_movie();
        movie.add(action(R"(push "one"; trace; gotoFrame 2; stop)"));
        movie.show_frame();
        movie.add(action(R"(push "two"; trace)"));
        movie.show_frame();
        movie.add(action(R"(push "three"; trace; push "_root"; getVariable; push "_currentframe"; getMember; trace)"));
        movie.show_frame();
        return movie.write();
    }, [](Player& player) { ticks(player, 3); }, { "one", "three", "3" } });

    // One clip carries a Load and an EnterFrame handler. Load is expected once, before anything
    // else, and two ticks give two "enter" lines.
    cases.push_back({ "enter_frame_events_of_a_clip", [] {
        auto movie = new_movie();
        auto sprite = square_sprite(movie);
        auto place = placed(1, sprite, "mc", 0, 0);
        place.clip_actions.push_back({ swf::clip_event::EnterFrame, 0, code(R"(push "enter"; trace)") });
        place.clip_actions.push_back({ swf::clip_event::Load, 0, code(R"(push "load"; trace)") });
        movie.add(place);
        movie.show_frame();
        return movie.write();
    }, [](Player& player) { ticks(player, 2); }, { "load", "enter", "enter" } });

    // The click at (50, 50) lands in the hit circle. Moving there first logs the hand cursor, then
    // the press and release actions run. _currentframe read inside the release action gives the
    // main timeline's 1.
    cases.push_back({ "button_press_and_release_actions", [] {
        auto movie = new_movie();
        namespace c = swf::button_condition;
        auto button = scripted_button(movie, { { c::OverUpToOverDown, 0, code(R"(push "press"; trace)") },
                                               { c::OverDownToOverUp, 0, code(R"(push "release"; trace; push "_currentframe"; getVariable; trace)") } });
        movie.place(1, button, { .matrix = swf::translate_px(20, 20) });
        movie.show_frame();
        return movie.write();
    }, [](Player& player) { click(player, 50, 50); }, { "cursor hand", "press", "release", "1" } });

    // Condition 0 with key 'a' reacts only to that key. Typing "ba" shows that 'b' is ignored and
    // that the key action needs no pointer over the button.
    cases.push_back({ "button_key_press", [] {
        auto movie = new_movie();
        auto button = scripted_button(movie, { { 0, 'a', code(R"(push "key a"; trace)") } });
        movie.place(1, button, { .matrix = swf::translate_px(20, 20) });
        movie.show_frame();
        return movie.write();
    }, [](Player& player) { type(player, "ba"); }, { "key a" } });

    // Setting enabled to false on the instance "btn" must make the click log nothing at all: no
    // hand cursor and no "press".
    cases.push_back({ "a_disabled_button_is_no_target", [] {
        auto movie = new_movie();
        auto button = scripted_button(movie, { { swf::button_condition::OverUpToOverDown, 0, code(R"(push "press"; trace)") } });
        movie.place(1, button, { .matrix = swf::translate_px(20, 20), .name = "btn" });
        movie.add(action(R"(push "btn"; getVariable; push "enabled", false; setMember)"));
        movie.show_frame();
        return movie.write();
    }, [](Player& player) { click(player, 50, 50); }, {} });

    // A 40 × 40 clip at (10, 10) covers (30, 30). Only the onPress function set by a script makes
    // it a pointer target. Inside the handler, this._name gives "mc".
    cases.push_back({ "script_handlers_make_a_clip_a_target", [] {
        auto movie = new_movie();
        auto sprite = square_sprite(movie);
        movie.add(placed(1, sprite, "mc", 10, 10));
        movie.add(action(R"(push "mc"; getVariable; push "onPress"; function "" () { push "pressed"; trace; push "this"; getVariable; push "_name"; getMember; trace }; setMember)"));
        movie.show_frame();
        return movie.write();
    }, [](Player& player) { click(player, 30, 30); }, { "cursor hand", "pressed", "mc" } });

    // Same clip and handler as above, but useHandCursor is false, so the press is traced while no
    // cursor line appears.
    cases.push_back({ "no_hand_where_a_script_says_so", [] {
        auto movie = new_movie();
        auto sprite = square_sprite(movie);
        movie.add(placed(1, sprite, "mc", 10, 10));
        movie.add(action(R"(push "mc"; getVariable; push "onPress"; function "" () { push "pressed"; trace }; setMember
                            push "mc"; getVariable; push "useHandCursor", false; setMember)"));
        movie.show_frame();
        return movie.write();
    }, [](Player& player) { click(player, 30, 30); }, { "pressed" } });

    // At 10 frames a second, each frame adds 100 ms of headless time. The frame scripts read 0,
    // 100 and 200, with the first frame's value read before any tick.
    cases.push_back({ "get_timer_counts_frame_time_headless", [] {
        auto movie = new_movie();
        movie.add(action(R"(getTime; trace)"));
        movie.show_frame();
        movie.add(action(R"(getTime; trace)"));
        movie.show_frame();
        movie.add(action(R"(getTime; trace; stop)"));
        movie.show_frame();
        return movie.write();
    }, [](Player& player) { ticks(player, 2); }, { "0", "100", "200" } });

    // The watcher sits at x = 100. _root._xmouse is the stage's 30, while the plain _xmouse inside
    // the watcher's handler is local to it: 30 − 100 = −70. MouseDown then fires even though the
    // press is outside the clip.
    cases.push_back({ "mouse_position_and_mouse_events", [] {
        auto movie = new_movie();
        auto sprite = square_sprite(movie);
        auto place = placed(1, sprite, "watcher", 100, 0);
        place.clip_actions.push_back({ swf::clip_event::MouseMove, 0,
                                       code(R"(push "_root"; getVariable; push "_xmouse"; getMember; trace
                                               push "_xmouse"; getVariable; trace)") });
        place.clip_actions.push_back({ swf::clip_event::MouseDown, 0, code(R"(push "down"; trace)") });
        movie.add(place);
        movie.show_frame();
        return movie.write();
    }, [](Player& player) {
        player.mouse_move(30, 40);
        player.mouse_down(30, 40, MouseButton::Left);
    }, { "30", "-70", "down" } });

    // The arguments are pushed in reverse, then their count: attachMovie("ball", "b1", 5).
    // getDepth gives 5, and getNextHighestDepth gives one above it, 6. After removeMovieClip,
    // typeof b1 is "undefined".
    cases.push_back({ "attach_movie_names_and_depths", [] {
        auto movie = new_movie();
        auto sprite = square_sprite(movie);
        movie.export_asset(sprite, "ball");
        movie.add(action(R"(push 5, "b1", "ball", 3, "_root"; getVariable; push "attachMovie"; callMethod; pop
                            push "b1"; getVariable; push "_name"; getMember; trace
                            push 0, "b1"; getVariable; push "getDepth"; callMethod; trace
                            push 0, "_root"; getVariable; push "getNextHighestDepth"; callMethod; trace
                            push 0, "b1"; getVariable; push "removeMovieClip"; callMethod; pop
                            push "b1"; getVariable; typeOf; trace)"));
        movie.show_frame();
        return movie.write();
    }, [](Player&) {}, { "b1", "5", "6", "undefined" } });

    // The stack gives startDrag the target "mc", then 1, then 0. Moving the pointer to (50, 60)
    // puts mc's _x and _y at 50 and 60, as the watcher traces them on the same move.
    cases.push_back({ "start_drag_follows_the_pointer", [] {
        auto movie = new_movie();
        auto sprite = square_sprite(movie);
        movie.add(placed(1, sprite, "mc", 0, 0));
        auto watcher = placed(2, sprite, "watcher", 150, 60);
        watcher.clip_actions.push_back({ swf::clip_event::MouseMove, 0,
                                         code(R"(push "_root.mc._x"; getVariable; trace; push "_root.mc._y"; getVariable; trace)") });
        movie.add(watcher);
        movie.add(action(R"(push 0, 1, "mc"; startDrag)"));
        movie.show_frame();
        return movie.write();
    }, [](Player& player) { player.mouse_move(50, 60); }, { "50", "60" } });

    // The bounds are in twips, 20 to a pixel, so the field is 100 × 20 pixels. Setting "v" in
    // frame one must show up in the field's text when the single tick reaches frame two.
    cases.push_back({ "a_field_shows_its_variable", [] {
        auto movie = new_movie();
        swf::DefineEditText field;
        field.bounds = { Twips(0), Twips(2000), Twips(0), Twips(400) };
        field.variable_name = "v";
        auto id = movie.define(field);
        movie.place(1, id, { .name = "field" });
        movie.add(action(R"(push "v", "hello"; setVariable)"));
        movie.show_frame();
        movie.add(action(R"(push "field"; getVariable; push "text"; getMember; trace; stop)"));
        movie.show_frame();
        return movie.write();
    }, [](Player& player) { player.tick(); }, { "hello" } });

    // An object with an onKeyDown function is added as a Key listener. Typing "a" sends key code
    // 65, which Key.getCode returns inside the handler.
    cases.push_back({ "key_listeners_hear_keys", [] {
        auto movie = new_movie();
        movie.add(action(R"(push "o", 0; initObject; setVariable
                            push "o"; getVariable; push "onKeyDown"; function "" () { push 0, "Key"; getVariable; push "getCode"; callMethod; trace }; setMember
                            push "o"; getVariable; push 1, "Key"; getVariable; push "addListener"; callMethod; pop)"));
        movie.show_frame();
        return movie.write();
    }, [](Player& player) { type(player, "a"); }, { "65" } });

    // The click at (10, 10) falls inside the 100 × 20 pixel field and gives it focus. Each typed
    // character then fires onChanged with the text so far: "a", then "ab".
    cases.push_back({ "typing_into_a_field_tells_scripts", [] {
        auto movie = new_movie();
        swf::DefineEditText field;
        field.bounds = { Twips(0), Twips(2000), Twips(0), Twips(400) };
        auto id = movie.define(field);
        movie.place(1, id, { .name = "f" });
        movie.add(action(R"(push "f"; getVariable; push "onChanged"; function "" () { push "f"; getVariable; push "text"; getMember; trace }; setMember)"));
        movie.show_frame();
        return movie.write();
    }, [](Player& player) {
        click(player, 10, 10);
        type(player, "ab");
    }, { "a", "ab" } });

    // Counting the pushes in reverse gives setTextFormat(0, 2, fmt), so "he" turns bold.
    // getTextFormat(0) reads true and getTextFormat(3) reads false. replaceText(5, 5, "!") inserts
    // at the end, making "hello!", and character 0 stays bold.
    cases.push_back({ "text_formats_of_part_of_a_field", [] {
        auto movie = new_movie();
        swf::DefineEditText field;
        field.bounds = { Twips(0), Twips(2000), Twips(0), Twips(400) };
        field.initial_text = "hello";
        auto id = movie.define(field);
        movie.place(1, id, { .name = "f" });
        movie.add(action(R"(push "fmt", 0, "TextFormat"; newObject; setVariable
                            push "fmt"; getVariable; push "bold", true; setMember
                            push "fmt"; getVariable; push 2, 0, 3, "f"; getVariable; push "setTextFormat"; callMethod; pop
                            push 0, 1, "f"; getVariable; push "getTextFormat"; callMethod; push "bold"; getMember; trace
                            push 3, 1, "f"; getVariable; push "getTextFormat"; callMethod; push "bold"; getMember; trace
                            push "!", 5, 5, 3, "f"; getVariable; push "replaceText"; callMethod; pop
                            push "f"; getVariable; push "text"; getMember; trace
                            push 0, 1, "f"; getVariable; push "getTextFormat"; callMethod; push "bold"; getMember; trace)"));
        movie.show_frame();
        return movie.write();
    }, [](Player&) {}, { "true", "false", "hello!", "true" } });

    // The frame script's getUrl to a.example must not reach the url callback. The button's getUrl,
    // run on release after a real click, must be logged with its window "_blank".
    cases.push_back({ "pages_open_only_after_a_click", [] {
        auto movie = new_movie();
        auto button = scripted_button(movie, { { swf::button_condition::OverDownToOverUp, 0, code(R"(getUrl "http://b.example/", "_blank")") } });
        movie.place(1, button, { .matrix = swf::translate_px(20, 20) });
        movie.add(action(R"(getUrl "http://a.example/", "_blank")"));
        movie.show_frame();
        return movie.write();
    }, [](Player& player) { click(player, 50, 50); }, { "cursor hand", "url http://b.example/ _blank" } });

    // 2205 samples at 44100 Hz last 50 ms, which is the duration traced. The sound is exported so
    // attachSound can find it by the name "tone", and a second frame keeps the movie running.
    cases.push_back({ "sound_objects_play_and_complete", [] {
        auto movie = new_movie();
        auto sound = movie.define(tone(441, 2205));
        movie.export_asset(sound, "tone");
        movie.add(action(R"(push "s", 0, "Sound"; newObject; setVariable
                            push "tone", 1, "s"; getVariable; push "attachSound"; callMethod; pop
                            push "s"; getVariable; push "onSoundComplete"; function "" () { push "done"; trace }; setMember
                            push 0, "s"; getVariable; push "start"; callMethod; pop
                            push "s"; getVariable; push "duration"; getMember; trace)"));
        movie.show_frame();
        movie.show_frame();
        return movie.write();
    }, [](Player& player) {
        // 4410 samples is one tick at 10 frames a second. The tone must be heard in the first 2205
        // of them, and the following tick lets onSoundComplete trace "done".
        auto sound = pull_left(player, 4410);
        if (audio::testing::tone_amplitude(std::span(sound).subspan(0, 2205), 44100, 441) < 0.45)
            ADD_FAILURE() << "the Sound object's sound is not heard";
        player.tick();
    }, { "50", "done" } });

    return cases;
}

// An empty fixture gives this table its own suite name, and its base sets up the GUI app once.
class PlayerScript : public ScriptMovieTest { };

TEST_P(PlayerScript, SaysWhatTheMovieSays)
{
    // The comparison is exact and in order, so any extra or missing trace, url or cursor line
    // fails the case.
    EXPECT_EQ(run_script_case(GetParam()), GetParam().expected);
}

// Each generated test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Movies, PlayerScript, testing::ValuesIn(script_cases()), [](auto const& info) { return info.param.name; });

TEST(PlayerScriptLimits, AScriptThatRunsTooLongIsStoppedAndTheMovieGoesOn)
{
    ensure_gui_app();
    auto movie = new_movie();
    // Read like the ScriptLimits tag of SWF, 256 is the recursion depth and 1 the timeout in
    // seconds. This lets the endless loop be cut off quickly.
    movie.add(swf::ScriptLimits { 256, 1 });
    // The script jumps to its own label forever, so it can end only by being stopped.
    movie.add(action("loop:\njump loop"));
    movie.show_frame();
    movie.add(action(R"(push "after"; trace; stop)"));
    movie.show_frame();
    std::vector<std::string> log;
    Player player;
    PlayerCallbacks callbacks;
    callbacks.trace = [&](std::string const& line) { log.push_back(line); };
    player.set_callbacks(std::move(callbacks));
    player.load_bytes(movie.write());
    // One tick is given, so "after" shows up only if the looping script was ended and the timeline
    // still moved on to frame two.
    player.tick();
    EXPECT_EQ(log, std::vector<std::string> { "after" });
    auto warnings = player.warnings();
    // The stop must also be reported as a warning containing "script was stopped".
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](std::string const& w) { return w.find("script was stopped") != std::string::npos; }));
    // The note lies along the bottom of the frame.
    auto image = render(player, 200, 100);
    // At y = 95 of a 100-pixel render, a colour other than the grey background means the note was
    // drawn.
    EXPECT_NE(pixel(image, 100, 95), grey);
}

}
}
