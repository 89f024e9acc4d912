// The drawing API in whole movies: each case draws into a clip from a frame script, then checks
// what scripts see (sizes, bounds, hit tests, handlers) in its trace lines and what shows on the
// 200 × 100 stage in its pixels.

#include "script_movies.h"

#include <gtest/gtest.h>

namespace flash::player::test {
namespace {

// Pixels that no drawing covers are expected to equal this exactly.
constexpr Rgba stage_grey = grey;
// The fills below use colour 255, which is 0x0000FF, so a covered pixel is expected to match this
// blue exactly.
constexpr Rgba drawn_blue = blue;

// A one-frame movie whose script first makes the empty clip "d" at depth 1, then runs `script`.
swf::Bytes drawing_movie(std::string const& script)
{
    auto movie = new_movie();
    // The clip is made in the same action as `script`, so "d" already exists when the script's
    // first call looks it up.
    movie.add(action(call("_root", "createEmptyMovieClip", "\"d\", 1") + script));
    movie.show_frame();
    return movie.write();
}

// A blue 50 × 30 rectangle from (10, 10), its last side left for the fill to close.
std::string const open_blue_rectangle = call("d", "beginFill", "255, 100") + call("d", "moveTo", "10, 10")
    + call("d", "lineTo", "60, 10") + call("d", "lineTo", "60, 40") + call("d", "lineTo", "10, 40");

// A square from (20, 0) to (120, 100) filled with a linear gradient from red to blue, the
// gradient matrix left on the stack by `matrix`.
swf::Bytes gradient_movie(std::string const& matrix)
{
    // beginGradientFill("linear", [red, blue], [100, 100], [0, 255], matrix)
    return drawing_movie(matrix + R"(
                            push 255, 0, 2; initArray
                            push 100, 100, 2; initArray
                            push 255, 16711680, 2; initArray
                            push "linear", 5, "d"; getVariable; push "beginGradientFill"; callMethod; pop
                            )" + call("d", "moveTo", "20, 0") + call("d", "lineTo", "120, 0") + call("d", "lineTo", "120, 100")
                         + call("d", "lineTo", "20, 100") + call("d", "endFill"));
}

// Both gradient cases must leave the square from x 20 to 120 red at its left edge and blue at its
// right. The pixels at 22 and 118 lie two pixels inside those edges, and x 150 lies outside the
// square.
void expect_red_to_blue(Player& player)
{
    auto image = render(player, 200, 100);
    auto left = pixel(image, 22, 50);
    auto right = pixel(image, 118, 50);
    EXPECT_GT(left.r, 230);
    EXPECT_LT(left.b, 25);
    EXPECT_GT(right.b, 230);
    EXPECT_LT(right.r, 25);
    EXPECT_EQ(pixel(image, 150, 50), stage_grey);
}

void expect_pixel(Player& player, int x, int y, Rgba expected)
{
    // Each call renders the whole stage again, so a case with three expectations renders three
    // times.
    auto image = render(player, 200, 100);
    EXPECT_EQ(pixel(image, x, y), expected) << "at " << x << ", " << y;
}

std::vector<ScriptCase> drawing_cases()
{
    std::vector<ScriptCase> cases;

    cases.push_back({ "end_fill_closes_and_fills_the_path", [] {
        // The rectangle spans x 10 to 60 and y 10 to 40, so its size is 50 by 30. No line style is
        // set, so no stroke widens it.
        return drawing_movie(open_blue_rectangle + call("d", "endFill") + trace_value("d._width") + trace_value("d._height"));
    }, [](Player& player) {
        expect_pixel(player, 30, 20, drawn_blue);
        expect_pixel(player, 55, 35, drawn_blue);
        // x 80 lies right of the rectangle's edge at 60.
        expect_pixel(player, 80, 20, stage_grey);
    }, { "50", "30" } });

    cases.push_back({ "move_to_closes_the_fill_and_begins_another_part", [] {
        // The first triangle is (10, 10), (50, 10), (10, 50). The second moveTo closes it and
        // starts the triangle (110, 10), (150, 10), (110, 50).
        return drawing_movie(call("d", "beginFill", "255") + call("d", "moveTo", "10, 10") + call("d", "lineTo", "50, 10")
                             + call("d", "lineTo", "10, 50") + call("d", "moveTo", "110, 10") + call("d", "lineTo", "150, 10")
                             + call("d", "lineTo", "110, 50") + call("d", "endFill"));
    }, [](Player& player) {
        expect_pixel(player, 15, 15, drawn_blue);
        expect_pixel(player, 115, 15, drawn_blue);
        // (45, 45) lies past the first triangle's long side, where x + y = 60, because 45 + 45 =
        // 90.
        expect_pixel(player, 45, 45, stage_grey);
        // x 80 lies between the two parts, so it must stay unfilled.
        expect_pixel(player, 80, 15, stage_grey);
    }, {} });

    cases.push_back({ "a_line_is_as_thick_as_asked_and_widens_the_bounds", [] {
        // The line is 10 thick along y 50 from x 20 to 120. The bounds grow by half the thickness
        // on each side: 15, 125, 45 and 55.
        return drawing_movie(call("d", "lineStyle", "10, 16711680, 100") + call("d", "moveTo", "20, 50") + call("d", "lineTo", "120, 50")
                             + R"(push "b", 0, "d"; getVariable; push "getBounds"; callMethod; setVariable
                                  push "b"; getVariable; push "xMin"; getMember; trace
                                  push "b"; getVariable; push "xMax"; getMember; trace
                                  push "b"; getVariable; push "yMin"; getMember; trace
                                  push "b"; getVariable; push "yMax"; getMember; trace)");
    }, [](Player& player) {
        expect_pixel(player, 70, 47, red);
        expect_pixel(player, 70, 53, red);
        // y 57 lies two pixels beyond the line's lower edge at 55.
        expect_pixel(player, 70, 57, stage_grey);
    }, { "15", "125", "45", "55" } });

    cases.push_back({ "a_hairline_is_one_pixel_wide", [] {
        // Thickness 0 asks for a hairline. At y 50.5 it runs through the middle of pixel row 50,
        // so it should cover only that row and leave rows 48 and 52 grey.
        return drawing_movie(call("d", "lineStyle", "0, 16711680") + call("d", "moveTo", "20, 50.5") + call("d", "lineTo", "120, 50.5"));
    }, [](Player& player) {
        expect_pixel(player, 70, 50, red);
        expect_pixel(player, 70, 52, stage_grey);
        expect_pixel(player, 70, 48, stage_grey);
    }, {} });

    cases.push_back({ "line_alpha_is_a_percentage", [] {
        // An alpha of 50 means half cover: the black line lets half of the grey through, which the
        // test expects to come to 64 ± 2 in red and green.
        return drawing_movie(call("d", "lineStyle", "10, 0, 50") + call("d", "moveTo", "20, 50") + call("d", "lineTo", "120, 50"));
    }, [](Player& player) {
        auto image = render(player, 200, 100);
        auto half = pixel(image, 70, 50);
        EXPECT_NEAR(half.r, 64, 2);
        EXPECT_NEAR(half.g, 64, 2);
    }, {} });

    cases.push_back({ "a_curve_bends_towards_its_control_point", [] {
        // The quadratic's midpoint at t = 0.5 is 0.25·80 + 0.5·(−40) + 0.25·80 = 20 in y. The top
        // of the fill therefore lies at y 20, with (100, 30) below it and (100, 15) above it.
        return drawing_movie(call("d", "beginFill", "255") + call("d", "moveTo", "20, 80") + call("d", "curveTo", "100, -40, 180, 80")
                             + call("d", "endFill"));
    }, [](Player& player) {
        expect_pixel(player, 100, 30, drawn_blue);
        expect_pixel(player, 100, 15, stage_grey);
        expect_pixel(player, 30, 40, stage_grey);
    }, {} });

    cases.push_back({ "clear_removes_everything_drawn", [] {
        // After clear the width is 0. The later lineTo has no line style, so it adds nothing and
        // the width stays 0.
        return drawing_movie(open_blue_rectangle + call("d", "endFill") + call("d", "clear") + trace_value("d._width")
                             + call("d", "lineTo", "100, 100") + trace_value("d._width"));
    }, [](Player& player) { expect_pixel(player, 30, 20, stage_grey); }, { "0", "0" } });

    cases.push_back({ "the_drawing_lies_beneath_the_clip_children", [] {
        auto movie = new_movie();
        movie.export_asset(square_sprite(movie), "square");
        // The child "sq" is attached before the rectangle is drawn. Its red square still covers
        // (20, 20), while (50, 20) lies beyond the square but inside the rectangle.
        movie.add(action(call("_root", "createEmptyMovieClip", "\"d\", 1") + call("d", "attachMovie", "\"square\", \"sq\", 1")
                         + open_blue_rectangle + call("d", "endFill")));
        movie.show_frame();
        return movie.write();
    }, [](Player& player) {
        expect_pixel(player, 20, 20, red);
        expect_pixel(player, 50, 20, drawn_blue);
    }, {} });

    cases.push_back({ "hit_tests_follow_the_drawn_shape", [] {
        // The triangle's long side runs where x + y = 100. (20, 20) lies inside the shape, and
        // (80, 80) lies outside it but inside the 10–90 bounding box. A shape-flag test therefore
        // says false there, while a bounds test says true.
        return drawing_movie(call("d", "beginFill", "255") + call("d", "moveTo", "10, 10") + call("d", "lineTo", "90, 10")
                             + call("d", "lineTo", "10, 90") + call("d", "endFill")
                             + trace_call("d", "hitTest", "20, 20, true") + trace_call("d", "hitTest", "80, 80, true")
                             + trace_call("d", "hitTest", "80, 80, false"));
    }, [](Player&) {}, { "true", "false", "true" } });

    cases.push_back({ "a_drawn_clip_with_on_press_is_a_button", [] {
        // Giving the drawn clip an onPress handler makes it react to the mouse. The first click,
        // at (150, 80), misses the rectangle. The second, at (30, 20), hits it, so the expected
        // lines are a hand cursor followed by the handler's trace.
        return drawing_movie(open_blue_rectangle + call("d", "endFill")
                             + R"(push "d"; getVariable; push "onPress"; function "" () { push "pressed"; trace }; setMember)");
    }, [](Player& player) {
        click(player, 150, 80);
        click(player, 30, 20);
    }, { "cursor hand", "pressed" } });

    cases.push_back({ "a_linear_gradient_runs_across_its_box",
                      [] { return gradient_movie(R"(push "matrixType", "box", "x", 20, "y", 0, "w", 100, "h", 100, "r", 0, 6; initObject)"); },
                      expect_red_to_blue, {} });

    cases.push_back({ "a_three_by_three_gradient_matrix_sizes_the_box_in_pixels",
                      [] { return gradient_movie(R"(push "a", 100, "b", 0, "c", 0, "d", 0, "e", 100, "f", 0, "g", 70, "h", 50, "i", 1, 9; initObject)"); },
                      expect_red_to_blue, {} });

    cases.push_back({ "a_later_fill_covers_earlier_lines", [] {
        // The red line runs 6 thick across the whole stage at y 30. lineStyle with no arguments
        // turns strokes off, so the rectangle that follows has no outline.
        return drawing_movie(call("d", "lineStyle", "6, 16711680") + call("d", "moveTo", "0, 30") + call("d", "lineTo", "200, 30")
                             + call("d", "lineStyle") + open_blue_rectangle + call("d", "endFill"));
    }, [](Player& player) {
        expect_pixel(player, 30, 30, drawn_blue);
        // x 100 lies outside the rectangle, so the line still shows there.
        expect_pixel(player, 100, 30, red);
    }, {} });

    cases.push_back({ "a_duplicate_shows_the_drawing", [] {
        // The copy goes to depth 2 and moves 100 pixels right, so its rectangle spans x 110 to
        // 160. Its width of 50 shows that the drawing came along.
        return drawing_movie(open_blue_rectangle + call("d", "endFill") + call("d", "duplicateMovieClip", "\"copy\", 2")
                             + "push \"copy\"; getVariable; push \"_x\", 100; setMember\n" + trace_value("copy._width"));
    }, [](Player& player) { expect_pixel(player, 130, 20, drawn_blue); }, { "50" } });

    return cases;
}

class Drawing : public ScriptMovieTest { };

TEST_P(Drawing, ShowsAndSaysWhatWasDrawn)
{
    // Each case's trace lines must equal its expected list. The pixel checks run through the
    // case's own checking function.
    EXPECT_EQ(run_script_case(GetParam()), GetParam().expected);
}

// The test names come from the case names, which are valid identifiers.
INSTANTIATE_TEST_SUITE_P(Movies, Drawing, testing::ValuesIn(drawing_cases()), [](auto const& info) { return info.param.name; });

}
}
