// Building definitions from a parsed movie: fonts, exports, bitmaps, duplicates, background.

#include "test_movies.h"

#include <gtest/gtest.h>

namespace flash::display::test {
namespace {

// A version 1 font takes its name, bold flag and codes from the DefineFontInfo with the same font
// id. In a version 5 movie the name bytes are read in a code page and come back as UTF-8, and the
// codes follow glyph order, so 'a' is glyph 0 and the wide code 0xC4E3 becomes U+4F60 at glyph 1.
TEST(Library, a_swf5_font_takes_name_and_ansi_codes_from_its_font_info)
{
    swf::DefineFont font;
    font.id = 3;
    font.version = 1;
    font.glyphs = { swf::ShapeOutline {}, swf::ShapeOutline {} };
    swf::DefineFontInfo info;
    info.font_id = 3;
    info.name = "\xCB\xCE\xCC\xE5";   // 宋体 in code page 936
    info.bold = true;
    info.wide_codes = true;
    info.codes = { 'a', 0xC4E3 };     // 你
    auto library = Library::create(movie({ { font }, { info } }, 5));
    auto loaded = library->font(3);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name(), "\xE5\xAE\x8B\xE4\xBD\x93");
    EXPECT_TRUE(loaded->bold());
    EXPECT_EQ(loaded->glyph_index(U'a'), 0u);
    EXPECT_EQ(loaded->glyph_index(U'\u4F60'), 1u);
    EXPECT_EQ(loaded->code_point(1), U'\u4F60');
    // A version 1 font uses a 1024 em square; the version 3 font in the next test expects 20480,
    // twenty times as large.
    EXPECT_EQ(loaded->em_square(), 1024);
}

TEST(Library, fonts_from_swf6_on_use_unicode_codes_and_drop_a_stored_terminator)
{
    swf::DefineFont font;
    font.id = 3;
    font.version = 3;
    // Five bytes with a trailing NUL, which the loaded name drops.
    font.name = std::string("Sans\0", 5);
    font.glyphs = { swf::ShapeOutline {} };
    font.codes = { 0x4F60 };
    auto library = Library::create(movie({ { font } }, 8));
    auto loaded = library->font(3);
    EXPECT_EQ(loaded->name(), "Sans");
    EXPECT_EQ(loaded->glyph_index(U'\u4F60'), 0u);
    EXPECT_EQ(loaded->em_square(), 20480);
    // "SANS" finds the font stored as "Sans", so this lookup ignores case.
    EXPECT_EQ(library->font_by_name("SANS", false, false), loaded);
}

TEST(Library, exports_are_found_exactly_or_without_ascii_case)
{
    swf::ExportAssets exports;
    exports.assets = { { 10, "WordClip" }, { 11, "wordclip2" } };
    auto library = Library::create(movie({ sprite(10, { show_frame() }), sprite(11, { show_frame() }), { exports } }));
    // The exact spelling and an upper-cased one both resolve; export_name gives back the stored
    // spelling.
    EXPECT_EQ(library->exported_id("WordClip"), 10);
    EXPECT_EQ(library->exported_id("WORDCLIP2"), 11);
    EXPECT_EQ(library->exported_id("missing"), std::nullopt);
    ASSERT_NE(library->export_name(11), nullptr);
    EXPECT_EQ(*library->export_name(11), "wordclip2");
}

TEST(Library, a_bitmap_that_does_not_decode_keeps_its_id_with_nothing_to_draw)
{
    swf::DefineBitsLossless lossless;
    lossless.id = 4;
    lossless.width = 2;
    lossless.height = 2;
    // Three bytes are not a valid zlib stream, so the entry exists with a null bitmap and a
    // warning that names "bitmap 4".
    lossless.zlib_data = { 1, 2, 3 };
    auto library = Library::create(movie({ { lossless } }));
    auto bitmap = library->bitmap(4);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->bitmap, nullptr);
    EXPECT_TRUE(library->warnings().contains("bitmap 4"));
}

TEST(Library, the_first_definition_of_an_id_counts)
{
    // Both tags define id 1; the 100-twip one comes first and is kept, and the repeat is reported.
    auto library = Library::create(movie({ { rectangle(1, 0, 0, 100, 100) }, { rectangle(1, 0, 0, 500, 500) } }));
    EXPECT_EQ(library->shape(1)->bounds.x_max, Twips(100));
    EXPECT_TRUE(library->warnings().contains("twice"));
}

TEST(Library, background_is_the_first_background_tag_and_opaque)
{
    // The first tag wins and its zero alpha is raised to 255; a movie without the tag gets opaque
    // white.
    auto library = Library::create(movie({ { swf::SetBackgroundColor { { 1, 2, 3, 0 } } },
                                           { swf::SetBackgroundColor { { 9, 9, 9, 255 } } } }));
    EXPECT_EQ(library->background(), (Rgba { 1, 2, 3, 255 }));
    EXPECT_EQ(Library::create(movie({}))->background(), (Rgba { 255, 255, 255, 255 }));
}

TEST(Library, characters_that_cannot_be_placed_are_refused_with_a_warning)
{
    swf::DefineSound sound;
    sound.id = 8;
    // Character 8 is a sound and 99 is never defined, so both placements are refused and the root
    // list stays empty, while the sound stays in the library.
    TestStage test(movie({ { sound }, place(1, 8), place(2, 99), show_frame() }));
    test.stage->advance_frame();
    EXPECT_EQ(test.root_list(), "");
    EXPECT_TRUE(test.stage->warnings().contains("character 8 is not a display character"));
    EXPECT_TRUE(test.stage->warnings().contains("character 99 is not defined"));
    EXPECT_NE(test.library->sound(8), nullptr);
}

TEST(Library, sprites_keep_their_frames_labels_and_stream_head)
{
    swf::SoundStreamHead head;
    head.samples_per_block = 1470;
    auto library = Library::create(movie({
        sprite(10, { { head }, label("start"), action("a"), show_frame(), place(1, 1), show_frame(), remove(1) }),
    }));
    auto const& timeline = *library->sprite(10)->timeline;
    // The sprite helper counts only ShowFrame tags and stores a frame_count of 2, yet the timeline
    // reports 3.
    EXPECT_EQ(timeline.frame_count(), 3) << "tags after the last ShowFrame make a frame";
    // Only one of the three tags before the first ShowFrame stays in frame 1's list; the label and
    // the stream head are read back through their own accessors, and the label lookup ignores
    // case.
    EXPECT_EQ(timeline.frame(1).tags.size(), 1u);
    EXPECT_EQ(timeline.frame_of_label("START"), 1);
    EXPECT_EQ(timeline.label_of(1), "start");
    ASSERT_NE(timeline.stream_head(), nullptr);
    EXPECT_EQ(timeline.stream_head()->samples_per_block, 1470);
}

}
}
