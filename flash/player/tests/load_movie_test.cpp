// loadMovie, loadMovieNum and unloadMovie in whole movies: the lesson and the movies it loads
// lie in one temporary folder; each case compares what the movies said with the expected lines
// and looks at the stage or the warnings where that is the point.

#include "script_movies.h"

#include "flash/display/limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace flash::player::test {
namespace {

constexpr Rgba child_green { 0, 160, 0, 255 };

// A one-frame movie that says `line` and shows a green 40 × 40 square at its origin, made of
// its character 1 — the main movies' character 1 is red, so the square shows whose library
// drew it.
swf::Bytes child_movie(std::string const& script)
{
    auto movie = new_movie(7);
    movie.place(1, movie.define_shape(rectangle(0, 0, 40, 40, child_green)));
    movie.add(action(script, 7));
    movie.show_frame();
    return movie.write();
}

// A main movie with a red 40 × 40 clip "mc" at (100, 0) and frames running these scripts;
// the last frame stops.
swf::Bytes main_movie(std::vector<std::string> const& frames)
{
    auto movie = new_movie();
    movie.add(placed(1, square_sprite(movie), "mc", 100, 0));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        movie.add(action(frames[i] + (i + 1 == frames.size() ? "\nstop" : "")));
        movie.show_frame();
    }
    return movie.write();
}

bool warned(Player& player, std::string const& part)
{
    auto warnings = player.warnings();
    return std::any_of(warnings.begin(), warnings.end(), [&](std::string const& w) { return w.find(part) != std::string::npos; });
}

struct LoadCase {
    ScriptCase run;
    std::map<std::string, std::function<swf::Bytes()>> files;   // beside the main movie
};

std::vector<LoadCase> load_cases()
{
    std::vector<LoadCase> cases;
    auto const child = [] { return child_movie(R"(push "loaded into "; push "_name"; getVariable; add2; trace)"); };

    cases.push_back({ { "a_movie_loads_into_a_clip_on_the_next_frame_with_its_own_library", [] {
        return main_movie({ call("mc", "loadMovie", "\"child.swf\"") + R"(push "asked"; trace)", trace_value("mc._x") });
    }, [](Player& player) {
        player.tick();
        auto image = render(player, 200, 100);
        EXPECT_EQ(pixel(image, 110, 10), child_green);
    }, { "asked", "loaded into mc", "100" } }, { { "child.swf", child } } });

    cases.push_back({ { "load_movie_num_stacks_a_level_above_and_unloads_it", [] {
        return main_movie({ R"(push "child.swf", "_level1"; getUrl2 0)",
                            R"(push "_level1"; getVariable; typeOf; trace; push "", "_level1"; getUrl2 0)",
                            R"(push "_level1"; getVariable; typeOf; trace)" });
    }, [](Player& player) {
        player.tick();
        auto image = render(player, 200, 100);
        EXPECT_EQ(pixel(image, 10, 10), child_green);
        player.tick();
        image = render(player, 200, 100);
        EXPECT_EQ(pixel(image, 10, 10), grey);
    }, { "loaded into ", "movieclip", "undefined" } }, { { "child.swf", child } } });

    cases.push_back({ { "unload_movie_empties_the_clip_and_keeps_it", [] {
        return main_movie({ call("mc", "unloadMovie"), R"(push "mc"; getVariable; typeOf; trace
                                                                )" + trace_value("mc._width") });
    }, [](Player& player) {
        player.tick();
        auto image = render(player, 200, 100);
        EXPECT_EQ(pixel(image, 110, 10), grey);
    }, { "movieclip", "0" } }, {} });

    cases.push_back({ { "a_movie_that_cannot_load_leaves_the_clip_as_it_was", [] {
        return main_movie({ call("mc", "loadMovie", "\"missing.swf\"") + call("mc", "loadMovie", "\"broken.swf\""), trace_value("mc._width") });
    }, [](Player& player) {
        player.tick();
        EXPECT_EQ(pixel(render(player, 200, 100), 110, 10), red);
        EXPECT_TRUE(warned(player, "missing.swf"));
        EXPECT_TRUE(warned(player, "broken.swf"));
    }, { "40" } }, { { "broken.swf", [] { return swf::Bytes { 'F', 'W', 'S', 6, 1, 0 }; } } } });

    cases.push_back({ { "movies_outside_the_folder_or_on_the_network_are_refused", [] {
        return main_movie({ call("mc", "loadMovie", "\"../child.swf\"") + call("mc", "loadMovie", "\"http://example.org/child.swf\""),
                            trace_value("mc._width") });
    }, [](Player& player) {
        player.tick();
        EXPECT_TRUE(warned(player, "loadMovie, which this player does not do"));
    }, { "40" } }, {} });

    cases.push_back({ { "a_movie_loaded_into_level_0_replaces_the_whole_movie", [] {
        return main_movie({ R"(push "child.swf", "_level0"; getUrl2 0)", R"(push "main goes on"; trace)" });
    }, [](Player& player) {
        player.tick();
        EXPECT_EQ(pixel(render(player, 200, 100), 10, 10), child_green);
        EXPECT_EQ(player.swf_version(), 7);
    }, { "loaded into " } }, { { "child.swf", child } } });

    // An undefined variable joins a string as "" before SWF 7 and as "undefined" from it on.
    cases.push_back({ { "a_loaded_movie_runs_its_scripts_by_its_own_version", [] {
        return main_movie({ R"(push "nothing"; getVariable; push "!"; add2; trace
                            )" + call("mc", "loadMovie", "\"child.swf\""), "" });
    }, [](Player& player) { player.tick(); }, { "!", "undefined!" } }, { { "child.swf", [] {
        return child_movie(R"(push "nothing"; getVariable; push "!"; add2; trace)");
    } } } });

    // Loaded into mc (nesting 1), each copy loads itself into a new clip inside it, one deeper
    // each frame, until clips nest as deep as they may: one line for each nesting.
    cases.push_back({ { "a_movie_that_loads_itself_stops_at_the_nesting_limit", [] {
        return main_movie({ call("mc", "loadMovie", "\"self.swf\"") });
    }, [](Player& player) {
        ticks(player, display::StageLimits {}.max_nesting + 20);
        EXPECT_EQ(pixel(render(player, 200, 100), 110, 10), child_green);
    }, std::vector<std::string>(static_cast<std::size_t>(display::StageLimits {}.max_nesting), "self") }, { { "self.swf", [] {
        return child_movie(R"(push "self"; trace
                           )" + call("this", "createEmptyMovieClip", "\"inner\", 1") + call("inner", "loadMovie", "\"self.swf\""));
    } } } });

    return cases;
}

class LoadMovie : public testing::TestWithParam<LoadCase> {
protected:
    static void SetUpTestSuite() { ensure_gui_app(); }
};

TEST_P(LoadMovie, PlaysWhatWasLoaded)
{
    TemporaryFolder folder;
    for (auto const& [name, bytes] : GetParam().files)
        folder.write(name, bytes());
    EXPECT_EQ(run_script_case(GetParam().run, folder.path()), GetParam().run.expected);
}

INSTANTIATE_TEST_SUITE_P(Movies, LoadMovie, testing::ValuesIn(load_cases()), [](auto const& info) { return info.param.run.name; });

}
}
