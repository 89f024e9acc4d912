// Bounds and hit tests through transforms and masks, and picking the object under a point.

#include "test_movies.h"

#include <gtest/gtest.h>

namespace flash::display::test {
namespace {

// These are the expected results for the same point in shape mode and in bounds mode, given in
// root coordinates.
struct HitCase {
    char const* name;
    double x;
    double y;
    bool shape_hit;
    bool bounds_hit;
};

// A clip at (1000, 1000), scaled 2, holding a 100-twip square masked by a 60-twip square, and
// a 300-twip square at (400, 0) outside the mask.
class HitTests : public testing::TestWithParam<HitCase> {
protected:
    HitTests()
        : test(movie({
            { rectangle(1, 0, 0, 100, 100) },
            { rectangle(2, 0, 0, 60, 60) },
            { rectangle(3, 0, 0, 300, 300) },
            sprite(10, { place_mask(1, 2, 2), place(2, 1), place(3, 3, Matrix::translate(400, 0)), show_frame() }),
            place(1, 10, Matrix { 2, 0, 0, 2, 1000, 1000 }, std::string("clip")), show_frame(),
        }))
    {
        // One advance places the clip and its children, so every test starts on frame 1.
        test.stage->advance_frame();
    }
    DisplayObject const& clip() const { return *test.stage->root().display_list().at_depth(1); }

    TestStage test;
};

TEST_P(HitTests, point_against_the_clip)
{
    auto const& param = GetParam();
    EXPECT_EQ(clip().hit_test(param.x, param.y, HitTestMode::Shape, HitVisibility::SkipInvisible), param.shape_hit);
    EXPECT_EQ(clip().hit_test(param.x, param.y, HitTestMode::Bounds, HitVisibility::SkipInvisible), param.bounds_hit);
}

// With scale 2 at (1000, 1000), square 1 covers 1000 to 1200, the mask 1000 to 1120, and square 3
// covers x 1800 to 2400 and y 1000 to 1600. (1150, 1150) is in square 1 but outside the mask, and
// (1500, 1100) lies in the gap inside the clip's bounds.
INSTANTIATE_TEST_SUITE_P(Display, HitTests, testing::Values(
    HitCase { "inside_mask_and_square", 1050, 1050, true, true },
    HitCase { "inside_square_outside_mask", 1150, 1150, false, true },
    HitCase { "unmasked_square", 1900, 1100, true, true },
    HitCase { "between_the_squares", 1500, 1100, false, true },
    HitCase { "left_of_the_clip", 900, 1050, false, false },
    HitCase { "below_everything", 1050, 1700, false, false }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(HitTests, bounds_include_every_child_in_the_parents_coordinates)
{
    auto bounds = clip().bounds_in(&test.stage->root());
    // Local bounds run from 0 to 400 + 300 = 700 wide and 300 tall. Scaled by 2 and moved by 1000,
    // they become 1000 to 2400 and 1000 to 1600.
    EXPECT_EQ(bounds, (Rect { Twips(1000), Twips(2400), Twips(1000), Twips(1600) }));
    auto local = clip().bounds_in(&clip());
    EXPECT_EQ(local, (Rect { Twips(0), Twips(700), Twips(0), Twips(300) }));
}

TEST_F(HitTests, invisible_objects_hit_only_when_asked)
{
    auto& object = *test.stage->root().display_list().at_depth(1);
    object.set_visible(false);
    // The point is inside the masked square, so only visibility decides the result.
    EXPECT_FALSE(object.hit_test(1050, 1050, HitTestMode::Shape, HitVisibility::SkipInvisible));
    EXPECT_TRUE(object.hit_test(1050, 1050, HitTestMode::Shape, HitVisibility::IncludeInvisible));
}

TEST_F(HitTests, pick_returns_the_outermost_accepted_container_or_the_frontmost_leaf)
{
    // The parent check keeps the root from counting as an accepted clip.
    auto is_clip = [](DisplayObject const& object) { return object.kind() == ObjectKind::MovieClip && object.parent(); };
    auto is_shape = [](DisplayObject const& object) { return object.kind() == ObjectKind::Shape; };
    EXPECT_EQ(test.stage->pick(1050, 1050, is_clip), &clip());
    // (1150, 1150) is outside the mask, so nothing under it is hit and no clip is returned.
    EXPECT_EQ(test.stage->pick(1150, 1150, is_clip), nullptr) << "masked away";
    auto* shape = test.stage->pick(1900, 1100, is_shape);
    ASSERT_NE(shape, nullptr);
    // (1900, 1100) lies only in square 3, so the picked leaf has character id 3.
    EXPECT_EQ(shape->character_id(), 3);
}

}
}
