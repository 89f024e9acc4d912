// setMask in whole movies: a blue clip covering the stage masked by a red clip drawn in another
// part of it; the pixels say what shows, the trace lines what the pointer reached.

#include "script_movies.h"

#include <gtest/gtest.h>

namespace flash::player::test {
namespace {

constexpr std::uint32_t blue_rgb = 0x0000FF;
constexpr std::uint32_t red_rgb = 0xFF0000;

// "content" fills the stage in blue at depth 1; "m", red, covers (50, 20)–(100, 60) above it.
std::string const content_and_mask = drawn_clip("content", 1, blue_rgb, 0, 0, 200, 100) + drawn_clip("m", 2, red_rgb, 50, 20, 50, 40);

swf::Bytes mask_movie(std::string const& script)
{
    auto movie = new_movie();
    movie.add(action(content_and_mask + script));
    movie.show_frame();
    return movie.write();
}

// Checks the colour at each point, with the stage as it was at the end of `drive`.
std::function<void(Player&)> expect_pixels(std::vector<std::pair<std::pair<int, int>, Rgba>> expected)
{
    return [expected](Player& player) {
        auto image = render(player, 200, 100);
        for (auto const& [at, colour] : expected)
            EXPECT_EQ(pixel(image, at.first, at.second), colour) << "at " << at.first << ", " << at.second;
    };
}

std::vector<ScriptCase> mask_cases()
{
    std::vector<ScriptCase> cases;

    cases.push_back({ "a_clip_shows_only_inside_its_mask_which_is_not_drawn",
                      [] { return mask_movie(call("content", "setMask", "\"m\"")); },
                      expect_pixels({ { { 75, 40 }, blue }, { { 20, 20 }, grey }, { { 150, 80 }, grey } }), {} });

    cases.push_back({ "set_mask_null_takes_the_mask_away",
                      [] { return mask_movie(call("content", "setMask", "\"m\"") + call("content", "setMask", "null")); },
                      expect_pixels({ { { 75, 40 }, red }, { { 20, 20 }, blue } }), {} });

    cases.push_back({ "the_mask_masks_from_where_it_is",
                      [] { return mask_movie(call("content", "setMask", "\"m\"") + "push \"m\"; getVariable; push \"_x\", 100; setMember\n"); },
                      expect_pixels({ { { 175, 40 }, blue }, { { 75, 40 }, grey } }), {} });

    cases.push_back({ "a_mask_given_to_another_clip_leaves_the_first",
                      [] { return mask_movie(drawn_clip("other", 3, 0x00FF00, 0, 0, 200, 100) + call("content", "setMask", "\"m\"")
                                             + call("other", "setMask", "\"m\"")); },
                      expect_pixels({ { { 20, 20 }, blue }, { { 75, 40 }, Rgba { 0, 255, 0, 255 } } }), {} });

    cases.push_back({ "removing_the_mask_unmasks_the_clip",
                      [] { return mask_movie(call("content", "setMask", "\"m\"") + call("m", "removeMovieClip")); },
                      expect_pixels({ { { 20, 20 }, blue }, { { 75, 40 }, blue } }), {} });

    cases.push_back({ "a_masked_clip_takes_the_pointer_only_inside_its_mask", [] {
        return mask_movie(call("content", "setMask", "\"m\"")
                          + R"(push "content"; getVariable; push "onPress"; function "" () { push "pressed"; trace }; setMember)");
    }, [](Player& player) {
        click(player, 20, 20);
        click(player, 75, 40);
    }, { "cursor hand", "pressed" } });

    return cases;
}

class SetMask : public ScriptMovieTest { };

TEST_P(SetMask, ShowsWhatTheMaskLetsThrough)
{
    EXPECT_EQ(run_script_case(GetParam()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Movies, SetMask, testing::ValuesIn(mask_cases()), [](auto const& info) { return info.param.name; });

}
}
