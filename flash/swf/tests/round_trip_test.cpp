// Every tag kind written and read back: the movie that comes back equals the one written.

#include "flash/swf/swf.h"
#include "tag_samples.h"
#include "test_printers.h"

#include <gtest/gtest.h>

#include <set>

using namespace flash;
using namespace flash::swf;
using samples::TagSample;

namespace {

// Builds a movie of the given tags and version on a fixed 11000 by 8000 twip stage at 24 frames
// per second. An End tag is appended unless the list already ends with one, so passing the End
// sample alone still gives a single End.
Movie movie_with(std::vector<Tag> tags, std::uint8_t version)
{
    Movie movie;
    movie.header.version = version;
    movie.header.frame_size = { Twips(0), Twips(11000), Twips(0), Twips(8000) };
    movie.header.frame_rate = 24;
    movie.tags = std::move(tags);
    if (movie.tags.empty() || !std::holds_alternative<End>(movie.tags.back().body))
        movie.tags.push_back(Tag { End {} });
    return movie;
}

// Writes the movie and reads it back, turning any read error or warning into a test failure. On
// error it returns a default ParsedMovie so the caller's comparisons fail against an empty movie.
// The header's file_length must equal the number of bytes written, which holds here because the
// default is no compression.
ParsedMovie write_and_read(Movie const& movie, Compression compression = Compression::None)
{
    auto bytes = write_movie(movie, compression);
    auto read = read_movie(bytes);
    EXPECT_FALSE(read.is_error()) << read.error().to_string();
    if (read.is_error())
        return {};
    for (auto const& warning : read.value().warnings)
        ADD_FAILURE() << warning.to_string();
    EXPECT_EQ(read.value().movie.header.file_length, bytes.size());
    return read.release_value();
}

class TagRoundTrip : public testing::TestWithParam<TagSample> { };

// gtest parameter names may only hold letters, digits and underscores, so every other character
// becomes an underscore, e.g. "PlaceObject2 moving" becomes "PlaceObject2_moving".
std::string sample_name(testing::TestParamInfo<TagSample> const& info)
{
    std::string name;
    for (char c : std::string_view(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}

TEST_P(TagRoundTrip, WrittenWithItsCode)
{
    // tag_code works from the body alone, so samples sharing a body type, like the four
    // DefineShape versions, must each map to the code listed for them.
    EXPECT_EQ(tag_code(GetParam().body), GetParam().code);
}

TEST_P(TagRoundTrip, ReadsBackEqual)
{
    auto const& sample = GetParam();
    // Each sample sits alone in a movie of its listed version, and the whole tag list, including
    // the appended End, must come back equal.
    auto movie = movie_with({ Tag { sample.body } }, sample.swf_version);
    auto read = write_and_read(movie);
    EXPECT_EQ(read.movie.tags, movie.tags);
}

INSTANTIATE_TEST_SUITE_P(EveryTag, TagRoundTrip, testing::ValuesIn(samples::tag_samples()), sample_name);

TEST(RoundTrip, SamplesCoverEveryParsedTagCode)
{
    // Gathers every code in the table; the X-macro below expands one check per tag kind the parser
    // knows, using only its code and name, so a parsed tag with no sample fails here.
    std::set<std::uint16_t> sampled;
    for (auto const& sample : samples::tag_samples())
        sampled.insert(sample.code);
#define FLASH_SWF_EXPECT_SAMPLE(code_, name_, Body_, version_, stem_) \
    EXPECT_TRUE(sampled.contains(code_)) << "no sample of " #name_;
    FLASH_SWF_PARSED_TAGS(FLASH_SWF_EXPECT_SAMPLE)
#undef FLASH_SWF_EXPECT_SAMPLE
}

TEST(RoundTrip, EveryCompressionGivesTheSameMovie)
{
    std::vector<Tag> tags;
    for (auto const& sample : samples::tag_samples()) {
        // End samples are skipped because movie_with appends the single End itself.
        if (!std::holds_alternative<End>(sample.body))
            tags.push_back(Tag { sample.body });
    }
    auto movie = movie_with(tags, 10);
    auto uncompressed = write_movie(movie, Compression::None);
    for (auto compression : { Compression::None, Compression::Zlib, Compression::Lzma }) {
        auto bytes = write_movie(movie, compression);
        auto read = read_movie(bytes);
        ASSERT_FALSE(read.is_error()) << read.error().to_string();
        EXPECT_TRUE(read.value().warnings.empty());
        auto const& header = read.value().movie.header;
        EXPECT_EQ(header.compression, compression);
        EXPECT_EQ(header.version, 10);
        // file_length is the uncompressed size whatever the compression, so it is compared with
        // the None output, not with bytes.
        EXPECT_EQ(header.file_length, uncompressed.size());
        // Only one top-level ShowFrame sample exists; the ShowFrames inside the DefineSprite
        // sample do not add to the movie's frames.
        EXPECT_EQ(header.frame_count, 1);
        EXPECT_EQ(header.frame_size, movie.header.frame_size);
        EXPECT_EQ(header.frame_rate, 24);
        EXPECT_EQ(read.value().movie.tags, movie.tags);
        if (compression != Compression::None) {
            // Compressed output must be strictly smaller than the uncompressed bytes.
            EXPECT_LT(bytes.size(), uncompressed.size());
        }
    }
}

TEST(RoundTrip, WriterComputesFrameCounts)
{
    DefineSprite sprite;
    sprite.id = 3;
    // Both stored counts, 99 here and 7 below, disagree with the tags; the reader must see 2
    // top-level ShowFrames and 3 inside the sprite, so the writer counts ShowFrame tags instead of
    // keeping the fields.
    sprite.frame_count = 99;
    sprite.tags = { Tag { ShowFrame {} }, Tag { ShowFrame {} }, Tag { ShowFrame {} }, Tag { End {} } };
    auto movie = movie_with({ Tag { sprite }, Tag { ShowFrame {} }, Tag { ShowFrame {} } }, 6);
    movie.header.frame_count = 7;
    auto read = write_and_read(movie);
    EXPECT_EQ(read.movie.header.frame_count, 2);
    EXPECT_EQ(std::get<DefineSprite>(read.movie.tags.at(0).body).frame_count, 3);
}

TEST(RoundTrip, EdgesTooLongForOneRecordAreSplitWithoutMovingTheirEnds)
{
    ShapeDef shape;
    shape.id = 1;
    StyleChange start;
    start.move_to = Point {};
    shape.records = { start, StraightEdge { Twips(200000), Twips(-70000) },
                      CurvedEdge { Twips(100000), Twips(0), Twips(0), Twips(150000) } };
    auto read = write_and_read(movie_with({ Tag { shape } }, 6));
    auto const& records = std::get<ShapeDef>(read.movie.tags.at(0).body).records;
    EXPECT_GT(records.size(), 3u);
    // The summed deltas must land where the original edges end: x = 200000 + 100000 + 0 = 300000
    // and y = -70000 + 0 + 150000 = 80000, however many pieces the split made.
    std::int64_t x = 0, y = 0;
    for (auto const& record : records) {
        if (auto const* edge = std::get_if<StraightEdge>(&record)) {
            x += edge->dx.value;
            y += edge->dy.value;
        } else if (auto const* curve = std::get_if<CurvedEdge>(&record)) {
            x += curve->control_dx.value + curve->anchor_dx.value;
            y += curve->control_dy.value + curve->anchor_dy.value;
        }
    }
    EXPECT_EQ(x, 300000);
    EXPECT_EQ(y, 80000);
}

TEST(RoundTrip, LargeFontsUseWideOffsets)
{
    DefineFont font;
    font.id = 1;
    font.version = 3;
    // 400 glyphs of one move and 60 curves each push the font past 0x10000 bytes; the assertion
    // below makes sure the test really reaches that size.
    for (int i = 0; i < 400; ++i) {
        ShapeOutline glyph;
        StyleChange start;
        start.move_to = Point {};
        start.fill_style1 = 1;
        glyph.records.push_back(start);
        for (int j = 0; j < 60; ++j)
            glyph.records.push_back(CurvedEdge { Twips(1000 + i), Twips(j), Twips(-j), Twips(1000) });
        font.glyphs.push_back(glyph);
        font.codes.push_back(static_cast<std::uint16_t>(0x4E00 + i));
    }
    auto bytes = write_movie(movie_with({ Tag { font } }, 8), Compression::None);
    ASSERT_GT(bytes.size(), 0x10000u);
    auto read = read_movie(bytes);
    ASSERT_FALSE(read.is_error());
    EXPECT_EQ(read.value().movie.tags.at(0), Tag { font });
}

TEST(RoundTrip, ClipEventsBeforeSwf6KeepTheirFirstSixteenFlags)
{
    PlaceObject place;
    place.depth = 1;
    place.character_id = 1;
    // In a SWF 5 movie the test expects Construct and DragOut to be lost: the first action keeps
    // only MouseDown and Data, and the second, left with no events, is dropped, leaving one
    // action.
    place.clip_actions = { { clip_event::MouseDown | clip_event::Data | clip_event::Construct, 0, { 0x00 } },
                           { clip_event::DragOut, 0, { 0x00 } } };
    auto read = write_and_read(movie_with({ Tag { place } }, 5));
    auto const& actions = std::get<PlaceObject>(read.movie.tags.at(0).body).clip_actions;
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].events, clip_event::MouseDown | clip_event::Data);
}
