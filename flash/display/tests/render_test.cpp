// The canvas calls made for a frame: order, concatenated transforms, masks, layers.

#include "recording_canvas.h"
#include "test_movies.h"

#include <gtest/gtest.h>

namespace flash::display::test {
namespace {

using Calls = std::vector<std::string>;

// Squares of 100, 200 and 300 twips under ids 1, 2 and 3, so the width in each "shape N" line
// tells which id was drawn.
std::vector<swf::Tag> shapes()
{
    return { { rectangle(1, 0, 0, 100, 100) }, { rectangle(2, 0, 0, 200, 200) }, { rectangle(3, 0, 0, 300, 300) } };
}

// A fresh canvas on each call, so the result holds exactly one frame's calls.
Calls draw(TestStage& test)
{
    RecordingCanvas canvas;
    render_stage(*test.stage, canvas, render::StageView {}, render::Quality::High);
    return canvas.calls;
}

// Sets the colour transform on the PlaceObject body that place returns, since place itself takes
// none.
swf::Tag place_with(std::uint16_t depth, std::uint16_t id, std::optional<Matrix> matrix, std::optional<ColorTransform> color)
{
    auto tag = place(depth, id, matrix);
    std::get<swf::PlaceObject>(tag.body).color_transform = color;
    return tag;
}

TEST(Render, nested_clips_concatenate_matrices_and_colour_transforms)
{
    ColorTransform half;
    half.a_mult = 128;
    auto tags = shapes();
    tags.push_back(sprite(10, { place(1, 2, Matrix::translate(10, 0)), show_frame() }));
    tags.push_back({ swf::SetBackgroundColor { { 0, 0, 255, 255 } } });
    tags.push_back(place(1, 1, Matrix::translate(20, 40)));
    tags.push_back(place_with(2, 10, Matrix { 2, 0, 0, 2, 1000, 0 }, half));
    tags.push_back(show_frame());
    TestStage test(movie(std::move(tags)));
    test.stage->advance_frame();
    // The clip is scaled by 2 and moved by 1000, so its child's 10-twip shift becomes 20 and lands
    // at 1020,0; the clip's alpha 128 reaches the shape inside it.
    EXPECT_EQ(draw(test), (Calls { "begin 0,0,255", "shape 100 at 20,40", "shape 200 at 1020,0 x2 alpha 128", "end" }));
}

// The root mask at depth 1 clips depths 2 and 3. Depth 3 is sprite 10, whose own mask clips its
// depth 2, so that push/pop pair nests inside the outer one. The outer mask pops before depth 4,
// which lies past the clip depth and draws unmasked.
TEST(Render, clipping_layers_mask_the_depths_up_to_their_clip_depth)
{
    auto tags = shapes();
    tags.push_back(sprite(10, { place_mask(1, 1, 2), place(2, 3), show_frame() }));
    for (auto tag : { place_mask(1, 1, 3), place(2, 2), place(3, 10), place(4, 3), show_frame() })
        tags.push_back(tag);
    TestStage test(movie(std::move(tags)));
    test.stage->advance_frame();
    EXPECT_EQ(draw(test), (Calls {
        "begin 255,255,255",
        "push_mask", "shape 100 at 0,0", "activate_mask",
        "shape 200 at 0,0",
        "push_mask", "shape 100 at 0,0", "activate_mask", "shape 300 at 0,0", "pop_mask",
        "pop_mask",
        "shape 300 at 0,0",
        "end",
    }));
}

// Depth 1, the mask, is hidden yet still drawn into the mask; hidden depth 3 leaves no call, so
// the mask pops right after the 200-twip shape.
TEST(Render, invisible_objects_are_skipped_but_an_invisible_mask_still_masks)
{
    auto tags = shapes();
    for (auto tag : { place_mask(1, 1, 2), place(2, 2), place(3, 3), show_frame() })
        tags.push_back(tag);
    TestStage test(movie(std::move(tags)));
    test.stage->advance_frame();
    auto const& list = test.stage->root().display_list();
    list.at_depth(1)->set_visible(false);
    list.at_depth(3)->set_visible(false);
    EXPECT_EQ(draw(test), (Calls { "begin 255,255,255", "push_mask", "shape 100 at 0,0", "activate_mask", "shape 200 at 0,0",
                                   "pop_mask", "end" }));
}

// The blend mode and one blur filter wrap only depth 1 in a layer, recorded as the enum's integer
// and the filter count; depth 2 draws straight to the canvas.
TEST(Render, blend_modes_and_filters_draw_into_a_layer)
{
    auto tags = shapes();
    auto blended = place(1, 1);
    auto& tag = std::get<swf::PlaceObject>(blended.body);
    tag.version = 3;
    tag.blend_mode = swf::BlendMode::Multiply;
    tag.filters = std::vector<swf::Filter> { swf::BlurFilter {} };
    tags.push_back(blended);
    tags.push_back(place(2, 2));
    tags.push_back(show_frame());
    TestStage test(movie(std::move(tags)));
    test.stage->advance_frame();
    EXPECT_EQ(draw(test), (Calls { "begin 255,255,255", "push_layer 3 filters 1", "shape 100 at 0,0", "pop_layer",
                                   "shape 200 at 0,0", "end" }));
}

// A morph from a 100-twip square to a 300-twip one, going from red to blue. The end outline
// repeats the start's moves without selecting a fill style, so only the start edges select one.
swf::MorphShapeDef morph_square(std::uint16_t id)
{
    swf::MorphShapeDef morph;
    morph.id = id;
    morph.start_bounds = { Twips(0), Twips(100), Twips(0), Twips(100) };
    morph.end_bounds = { Twips(0), Twips(300), Twips(0), Twips(300) };
    swf::MorphFillStyle fill;
    fill.start.color = { 255, 0, 0, 255 };
    fill.end.color = { 0, 0, 255, 255 };
    morph.fills.push_back(fill);
    auto square = [](int size) {
        swf::ShapeOutline outline;
        swf::StyleChange start;
        start.move_to = Point { Twips(0), Twips(0) };
        start.fill_style1 = 1;
        outline.records.emplace_back(start);
        outline.records.emplace_back(swf::StraightEdge { Twips(size), Twips(0) });
        outline.records.emplace_back(swf::StraightEdge { Twips(0), Twips(size) });
        outline.records.emplace_back(swf::StraightEdge { Twips(-size), Twips(0) });
        outline.records.emplace_back(swf::StraightEdge { Twips(0), Twips(-size) });
        return outline;
    };
    morph.start_edges = square(100);
    morph.end_edges = square(300);
    swf::ShapeOutline end_moves = square(300);
    std::get<swf::StyleChange>(end_moves.records[0]).fill_style1.reset();
    morph.end_edges = end_moves;
    return morph;
}

// Ratio 32768 is half of 65536, so the bounds land halfway between the start and end squares: an
// x_max of 200, between 100 and 300.
TEST(Render, morphs_draw_at_their_ratio_and_bound_by_it)
{
    auto placed = place(1, 5);
    std::get<swf::PlaceObject>(placed.body).ratio = 32768;
    TestStage test(movie({ { morph_square(5) }, placed, show_frame(), move(1, Matrix::translate(0, 0)), show_frame() }));
    test.stage->advance_frame();
    EXPECT_EQ(draw(test), (Calls { "begin 255,255,255", "morph 32768 at 0,0", "end" }));
    auto bounds = test.stage->root().display_list().at_depth(1)->local_bounds();
    EXPECT_EQ(bounds.x_max, Twips(200));
}

// The border produces one rect with both fill and outline before the text. FixedMetrics returns
// 0.8 of the size first, 160 for size 200, and the expected baseline of 200 is 40 beyond that, the
// same 40 as the x offset.
TEST(Render, edit_text_draws_border_background_and_device_text)
{
    swf::DefineEditText field;
    field.id = 20;
    field.bounds = { Twips(0), Twips(2000), Twips(0), Twips(400) };
    field.border = true;
    field.font_height = 200;
    field.color = Rgba { 0, 128, 0, 255 };
    field.initial_text = "Hi";
    TestStage test(movie({ { field }, place(1, 20, Matrix::translate(100, 100)), show_frame() }));
    test.stage->advance_frame();
    EXPECT_EQ(draw(test), (Calls {
        "begin 255,255,255",
        "rect 0,0 2000x400 fill outline at 100,100",
        "text 'Hi' Times New Roman 200 x 40 base 200 at 100,100",
        "end",
    }));
}

// Under FixedMetrics each of the 11 characters advances 100 twips, 1100 in all, which is wider
// than the 400-twip field, so the text is drawn inside a mask the shape of the field's box.
TEST(Render, text_that_overflows_its_field_is_clipped_to_the_box)
{
    swf::DefineEditText field;
    field.id = 20;
    field.bounds = { Twips(0), Twips(400), Twips(0), Twips(300) };
    field.font_height = 200;
    field.initial_text = "A long line";
    TestStage test(movie({ { field }, place(1, 20), show_frame() }));
    test.stage->advance_frame();
    EXPECT_EQ(draw(test), (Calls {
        "begin 255,255,255", "push_mask", "rect 0,0 400x300 fill at 0,0", "activate_mask",
        "text 'A long line' Times New Roman 200 x 40 base 200 at 0,0", "pop_mask", "end",
    }));
}

}
}
