/*
 * Checks dump_movie's text form of a movie: a summary line, then one line per tag of the form
 * "[code] name" with selected fields, and the tags inside a DefineSprite indented two spaces.
 */
#include "flash/swf/swf.h"
#include "tag_samples.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace flash;
using namespace flash::swf;

TEST(Dump, ListsTagsWithKeyFieldsAndIndentsSprites)
{
    MovieBuilder movie({ .width = 200, .height = 100, .frame_rate = 24, .background = { 255, 204, 0, 255 }, .version = 5 });
    auto box = movie.define_shape(ShapeBuilder().fill(solid_fill({ 255, 0, 0, 255 })).rectangle(0, 0, 40, 30));
    SpriteBuilder sprite;
    sprite.place(1, box).show_frame();
    auto clip = movie.define_sprite(sprite);
    movie.export_asset(clip, "clip");
    // Version 5 labels are GBK bytes; the dump shows them as UTF-8.
    movie.label("\xD2\xF4").place(1, clip, { .matrix = translate_px(10, 20), .name = "ball" }).show_frame();
    auto built = movie.build();
    // The header's file_length is set by hand so that the summary line's byte count is a fixed
    // 321.
    built.header.file_length = 321;

    EXPECT_EQ(dump_movie(built),
              "FWS version 5, 200x100 px, 24 fps, 1 frames, 321 bytes\n"
              "[9] SetBackgroundColor color=#FFCC00\n"
              "[32] DefineShape3 id=1 bounds=(0,0)-(40,30) fills=1 lines=0 records=5\n"
              "[39] DefineSprite id=2 frames=1\n"
              "  [26] PlaceObject2 depth=1 id=1\n"
              "  [1] ShowFrame\n"
              "  [0] End\n"
              "[56] ExportAssets 2:\"clip\"\n"
              "[43] FrameLabel name=\"\xE9\x9F\xB3\"\n"
              "[26] PlaceObject2 depth=1 id=2 name=\"ball\" matrix=[1 0 0 1 10 20]\n"
              "[1] ShowFrame\n"
              "[0] End\n");
}

TEST(Dump, EveryTagKindGetsOneLineWithItsName)
{
    for (auto const& sample : samples::tag_samples()) {
        Movie movie;
        movie.tags = { Tag { sample.body } };
        auto text = dump_movie(movie);
        // Drops the summary line, which dump_movie prints first even for a default Movie.
        auto second_line = text.substr(text.find('\n') + 1);
        std::ostringstream expected_start;
        expected_start << '[' << sample.code << "] " << tag_name(sample.code);
        // rfind with position 0 only matches at the start, so this checks that the line begins
        // with the expected text.
        EXPECT_EQ(second_line.rfind(expected_start.str(), 0), 0u) << second_line;
        auto lines = std::count(text.begin(), text.end(), '\n');
        auto const* sprite = std::get_if<DefineSprite>(&sample.body);
        // One summary line and one line for the sample tag, plus one indented line for each tag a
        // DefineSprite sample holds.
        EXPECT_EQ(lines, 2 + (sprite ? static_cast<long>(sprite->tags.size()) : 0)) << text;
    }
}
