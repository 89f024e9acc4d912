// Movies that break the rules: nothing crashes, limits hold, and what cannot be done is warned about.

#include "recording_canvas.h"
#include "test_movies.h"

#include <gtest/gtest.h>

#include <climits>

namespace flash::display::test {
namespace {

// The button's records place the button itself, twice at depth 1, in both the up and hit states.
swf::DefineButton self_placing_button(std::uint16_t id)
{
    swf::DefineButton button;
    button.id = id;
    swf::ButtonRecord record;
    record.character_id = id;
    record.depth = 1;
    record.state_up = true;
    record.state_hit_test = true;
    button.records = { record, record };
    return button;
}

// The text refers to font 77, which no tag defines, and to glyph 9999.
swf::DefineText text_with_bad_references(std::uint16_t id)
{
    swf::DefineText text;
    text.id = id;
    swf::TextRecord missing_font;
    missing_font.font_id = 77;
    missing_font.height = 200;
    missing_font.glyphs = { { 9999, 100 } };
    text.records = { missing_font };
    return text;
}

// Sprites 10 and 11 place each other, the button places itself, and the texts point at missing
// fonts and glyphs. The field's bounds have min above max, and its HTML has bad attributes, a
// stray closing tag and out-of-range character references. The last placement is at depth 65535
// with the largest ratio and a clip depth below its own depth.
TEST(HostileMovies, mutual_recursion_self_placing_buttons_and_bad_references_stay_within_limits)
{
    StageLimits limits;
    limits.max_objects = 5000;
    swf::DefineEditText field;
    field.id = 30;
    field.bounds = { Twips(500), Twips(-500), Twips(0), Twips(-100) };
    field.font_id = 88;
    field.use_outlines = true;
    field.html = true;
    field.initial_text = "<p><font size=\"-99999\" color=\"#zz\">x</font></b></p>&#0;&#xFFFFFFFF;";
    swf::PlaceObject huge_ratio;
    huge_ratio.depth = 65535;
    huge_ratio.character_id = 1;
    huge_ratio.ratio = 65535;
    huge_ratio.clip_depth = 1;
    TestStage test(movie({
        { rectangle(1, 0, 0, 100, 100) },
        sprite(10, { place(1, 11), place(2, 11), show_frame() }),
        sprite(11, { place(1, 10), place(2, 10), remove(7), show_frame() }),
        { self_placing_button(20) },
        { text_with_bad_references(21) },
        { field },
        place(1, 10), place(2, 20), place(3, 21), place(4, 30), { huge_ratio }, remove(9), show_frame(),
        show_frame(),
    }), limits);
    auto& root = test.stage->root();
    for (int i = 0; i < 3; ++i)
        test.stage->advance_frame();
    // Gotos to INT_MAX and INT_MIN must not step outside the root's frames.
    root.goto_frame(INT_MAX, AfterGoto::Stop);
    root.goto_frame(INT_MIN, AfterGoto::Play);
    test.stage->advance_frame();
    EXPECT_LE(test.stage->object_count(), limits.max_objects);
    EXPECT_TRUE(test.stage->warnings().contains("objects"));
    EXPECT_TRUE(test.stage->warnings().contains("nest"));
    EXPECT_TRUE(test.library->warnings().contains("font 77"));

    RecordingCanvas canvas;
    // Rendering must still open and close the frame whatever was placed.
    render_stage(*test.stage, canvas, {}, render::Quality::High);
    EXPECT_EQ(canvas.calls.front(), "begin 255,255,255");
    EXPECT_EQ(canvas.calls.back(), "end");
}

TEST(HostileMovies, a_collapsed_matrix_hits_nothing_and_bounds_stay_finite)
{
    // The first placement maps everything to the point (5, 5), and the second scales by 1e300.
    TestStage test(movie({ { rectangle(1, 0, 0, 100, 100) }, place(1, 1, Matrix { 0, 0, 0, 0, 5, 5 }),
                           place(2, 1, Matrix { 1e300, 0, 0, 1e300, 0, 0 }), show_frame() }));
    test.stage->advance_frame();
    auto const& list = test.stage->root().display_list();
    EXPECT_FALSE(list.at_depth(1)->hit_test(5, 5, HitTestMode::Shape, HitVisibility::SkipInvisible));
    // Even at a scale of 1e300 the bounds must keep min below max.
    auto bounds = list.at_depth(2)->bounds_in(nullptr);
    EXPECT_LT(bounds.x_min, bounds.x_max);
    auto is_shape = [](DisplayObject const& object) { return object.kind() == ObjectKind::Shape; };
    EXPECT_EQ(test.stage->pick(5, 5, is_shape), nullptr) << "neither a collapsed nor an uninvertible placement is hit";
}

}
}
