/*
 * Reads one drawable character out of a tag input and then drives the renderer with it, using the
 * bytes left after the tag's records. read_and_prepare picks a shape, morph-shape or font reader
 * by tag code and prepares the result, with bitmap_for standing in for the movie's bitmaps.
 * prepare_character must come first: its Character carries the rest span, from which the caller
 * builds the FuzzedDataProvider. query_character, draw_character, any_stage_view and any_quality
 * then each take their values from that one provider, so the order of the calls decides which
 * bytes each one reads.
 */
#include "fuzz/character.h"

#include "fuzz/fuzz_values.h"

#include "flash/swf/tag_io.h"

namespace flash::fuzz {

namespace {

// Bitmap fills find a small bitmap for most ids and none for every third, as a movie whose
// bitmap tag failed to decode would.
std::shared_ptr<render::Bitmap const> bitmap_for(std::uint16_t id)
{
    // Ids 0, 3, 6 and so on get no bitmap, so the preparers also meet fills whose lookup comes
    // back empty.
    if (id % 3 == 0)
        return nullptr;
    // Sizes stay between 1×1 and 7×5. For example, id 10 gives width 10 % 7 + 1 = 4 and height 10
    // % 5 + 1 = 1.
    int const width = id % 7 + 1;
    int const height = id % 5 + 1;
    // The width is widened to size_t before the multiply, so the product is computed in size_t.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 2 ? 0xFF204080u : 0x80402000u;
    return std::make_shared<render::Bitmap const>(width, height, std::move(pixels));
}

// Each TRY returns the read or prepare error at once. A code outside the three families is
// reported as Unsupported, so it yields no Character.
Result<Character> read_and_prepare(TagInput const& input)
{
    swf::ReadContext context;
    // The readers take the movie's version from the context, and the body version from the input,
    // because a tag's layout depends on both.
    context.swf_version = input.swf_version;
    auto reader = input.reader();
    Character character;
    // prepare_shape and prepare_morph resolve the ids of bitmap fills through this lookup.
    render::BitmapLookup const lookup = bitmap_for;
    if (input.is_one_of({ codes::DefineShape, codes::DefineShape2, codes::DefineShape3, codes::DefineShape4 })) {
        auto shape = TRY(swf::read_shape_def(reader, input.body_version(), context));
        character.shape = TRY(render::prepare_shape(shape, lookup));
    } else if (input.is_one_of({ codes::DefineMorphShape, codes::DefineMorphShape2 })) {
        auto morph = TRY(swf::read_morph_shape_def(reader, input.body_version(), context));
        character.morph = TRY(render::prepare_morph(morph, lookup));
    } else if (input.is_one_of({ codes::DefineFont, codes::DefineFont2, codes::DefineFont3 })) {
        auto font = TRY(swf::read_define_font(reader, input.body_version(), context));
        // A single glyph that fails to prepare fails the whole font. A font with no glyphs still
        // gives a Character, but one that has nothing to draw.
        for (auto const& glyph : font.glyphs)
            character.glyphs.push_back(TRY(render::prepare_glyph(glyph)));
    } else {
        return make_error(ErrorKind::Unsupported, "not a character the target draws");
    }
    // This runs only after a successful read, so rest starts where the records ended.
    character.rest = reader.read_rest();
    return character;
}

}

std::optional<Character> prepare_character(TagInput const& input)
{
    auto character = read_and_prepare(input);
    // The error's kind and text are dropped, because callers only need to know whether a character
    // exists.
    if (character.is_error())
        return std::nullopt;
    return character.release_value();
}

void query_character(Character const& character, FuzzedDataProvider& provider)
{
    // Between zero and three queries are made. Each one takes x, y and a ratio even when the
    // character is glyphs only, so byte use does not depend on the character's kind.
    for (int i = provider.ConsumeIntegralInRange(0, 3); i > 0; --i) {
        double const x = any_double(provider);
        double const y = any_double(provider);
        auto const ratio = provider.ConsumeIntegral<std::uint16_t>();
        if (character.shape) {
            (void)render::hit_test(*character.shape, x, y);
            (void)render::bounds(*character.shape);
        }
        if (character.morph) {
            (void)render::hit_test(*character.morph, ratio, x, y);
            (void)render::bounds(*character.morph, ratio);
        }
    }
}

void draw_character(Character const& character, render::Canvas& canvas, FuzzedDataProvider& provider)
{
    // One matrix and one colour transform are consumed up front and shared by all three kinds of
    // draw.
    auto const matrix = any_matrix(provider);
    auto const transform = any_color_transform(provider);
    if (character.shape)
        canvas.draw_shape(*character.shape, matrix, transform);
    if (character.morph)
        canvas.draw_morph(*character.morph, provider.ConsumeIntegral<std::uint16_t>(), matrix, transform);
    if (!character.glyphs.empty()) {
        std::vector<render::Canvas::GlyphPlacement> placements;
        // The glyph scale runs from 1/1024 up to about 3.9. For example, 1024 gives exactly 1.0.
        double const scale = provider.ConsumeIntegralInRange(1, 4000) / 1024.0;
        double advance = 0;
        for (int i = provider.ConsumeIntegralInRange(1, 8); i > 0; --i) {
            // glyphs is known to be non-empty here, so size() - 1 cannot wrap around.
            auto const index = provider.ConsumeIntegralInRange<std::size_t>(0, character.glyphs.size() - 1);
            placements.push_back({ character.glyphs[index].get(), Matrix { scale, 0, 0, scale, advance, 0 } });
            // The pen can move backwards. For example, steps of -200 and then 1500 put the third
            // glyph at 1300.
            advance += provider.ConsumeIntegralInRange(-200, 2000);
        }
        canvas.draw_glyphs(placements, any_color(provider), matrix, transform);
    }
}

render::StageView any_stage_view(FuzzedDataProvider& provider)
{
    render::StageView view;
    // The scale runs from 1/256 to 16 in steps of 1/256. The offsets run from -125 to 125 in steps
    // of 1/16.
    view.scale_x = provider.ConsumeIntegralInRange(1, 4096) / 256.0;
    // When the bool is true, the scale is uniform, as when the stage keeps its aspect ratio.
    view.scale_y = provider.ConsumeBool() ? view.scale_x : provider.ConsumeIntegralInRange(1, 4096) / 256.0;
    view.offset_x = provider.ConsumeIntegralInRange(-2000, 2000) / 16.0;
    view.offset_y = provider.ConsumeIntegralInRange(-2000, 2000) / 16.0;
    return view;
}

render::Quality any_quality(FuzzedDataProvider& provider)
{
    // Only the values 0 to 3 are produced.
    return static_cast<render::Quality>(provider.ConsumeIntegralInRange(0, 3));
}

}
