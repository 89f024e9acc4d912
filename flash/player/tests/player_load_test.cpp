/*
 * Exercises the player's lifecycle: loading from files or bytes, failing with a readable reason,
 * and the states Empty, Playing, Stopped and Failed. A parameterised suite feeds broken files and
 * then drives every control to show a failed player stays inert and renders white. Other tests
 * walk `tick`, `stop`, `play`, `rewind`, `goto_frame`, reloads and `unload`. A fixed-seed loop
 * mutates a movie with a button, sprite, sound and script, and plays each variant. A last check
 * shows uncompressed, zlib and LZMA movies render alike.
 */
#include "test_movies.h"

#include <gtest/gtest.h>

#include <random>

namespace flash::player::test {
namespace {

class PlayerLoad : public testing::Test {
protected:
    static void SetUpTestSuite() { ensure_gui_app(); }
};

struct BadFile {
    std::string name;
    // `reason` is searched as a substring; an empty one, as in header_only, matches any message,
    // so that case only demands that some reason exists.
    std::function<swf::Bytes()> bytes;   // no function: the file does not exist
    std::string reason;                  // a part of the failure reason
};

// `bytes` is taken by value, so the caller's copy is untouched. `std::min` keeps a `keep` past the
// end from growing the file.
swf::Bytes cut(swf::Bytes bytes, std::size_t keep)
{
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

// The FileAttributes tag is taken to be the first tag; `std::get` throws if its body holds another
// type. The movie is written uncompressed so the flag is read directly.
swf::Bytes actionscript3_movie()
{
    swf::MovieBuilder builder({ .version = 9 });
    builder.show_frame();
    auto movie = builder.build();
    std::get<swf::FileAttributes>(movie.tags.front().body).actionscript3 = true;
    return swf::write_movie(movie, swf::Compression::None);
}

// A zlib movie whose header promises four gigabytes.
swf::Bytes compression_bomb()
{
    // The zlib body still inflates to the small still movie; only the length in the header
    // changes, and the reader is expected to reject it with a reason containing "larger".
    auto bytes = still_movie(swf::Compression::Zlib);
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0xFF;
    return bytes;
}

std::vector<BadFile> bad_files()
{
    return {
        { "missing", nullptr, "not found" },
        { "empty", [] { return swf::Bytes {}; }, "empty" },
        { "header_only", [] { return cut(still_movie(), 5); }, "" },
        { "truncated", [] { auto movie = still_movie(); return cut(movie, movie.size() / 2); }, "cut off" },
        { "truncated_compressed", [] { auto movie = still_movie(swf::Compression::Zlib); return cut(movie, movie.size() / 2); }, "cut off" },
        { "garbage", [] { return swf::Bytes { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n' }; }, "not a SWF file" },
        { "actionscript3", actionscript3_movie, "not supported" },
        { "compression_bomb", compression_bomb, "larger" },
    };
}

class PlayerBadFile : public PlayerLoad, public testing::WithParamInterface<BadFile> { };

// Without a byte function nothing is written, so the load targets a path that does not exist
// inside the fresh folder.
TEST_P(PlayerBadFile, EndsInTheFailedStateWithAReason)
{
    auto const& bad = GetParam();
    TemporaryFolder folder;
    auto path = folder.path() / "movie.swf";
    if (bad.bytes)
        path = folder.write("movie.swf", bad.bytes());

    Player player;
    player.load_file(path);
    EXPECT_EQ(player.state(), PlayerState::Failed);
    EXPECT_FALSE(player.failure_reason().empty());
    EXPECT_NE(player.failure_reason().find(bad.reason), std::string::npos) << player.failure_reason();

    // Nothing plays, and nothing breaks when the host carries on.
    player.play();
    player.tick();
    EXPECT_EQ(player.advance(std::chrono::seconds(1)), 0);
    player.rewind();
    player.mouse_down(10, 10, MouseButton::Left);
    player.key_down(65, U'a');
    EXPECT_EQ(player.state(), PlayerState::Failed);
    EXPECT_EQ(player.current_frame(), 0);
    auto image = render(player, 20, 20);
    EXPECT_EQ(pixel(image, 10, 10), (Rgba { 255, 255, 255, 255 }));

    // The same file as bytes fails alike.
    if (bad.bytes) {
        Player from_bytes;
        from_bytes.load_bytes(bad.bytes());
        EXPECT_EQ(from_bytes.state(), PlayerState::Failed);
        EXPECT_EQ(from_bytes.failure_reason(), player.failure_reason());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PlayerBadFile, testing::ValuesIn(bad_files()),
                         [](auto const& info) { return info.param.name; });

TEST_F(PlayerLoad, StartsEmptyAndIgnoresControlWithoutAMovie)
{
    Player player;
    EXPECT_EQ(player.state(), PlayerState::Empty);
    player.rewind();
    player.play();
    player.tick();
    EXPECT_EQ(player.state(), PlayerState::Empty);
    EXPECT_EQ(player.frame_count(), 0);
}

// A load starts Playing at frame 0 without a tick, and frame numbers count from 0.
TEST_F(PlayerLoad, AMovieStartsPlayingAtItsFirstFrame)
{
    Player player;
    player.load_bytes(counting_movie(5, 24));
    EXPECT_EQ(player.state(), PlayerState::Playing);
    EXPECT_TRUE(player.failure_reason().empty());
    EXPECT_EQ(player.current_frame(), 0);
    EXPECT_EQ(player.frame_count(), 5);
    EXPECT_EQ(player.frame_rate(), 24);
    EXPECT_EQ(player.stage_width(), 200);
    EXPECT_EQ(player.stage_height(), 40);
    EXPECT_EQ(player.background_rgb(), 0x808080u);
    EXPECT_EQ(player.swf_version(), 6);
}

// With 4 frames, two ticks reach 2; stopped ticks hold there; after play, two ticks pass 3 and
// wrap to 0.
TEST_F(PlayerLoad, TicksStepStopHoldsPlayGoesOnAndTheEndLoops)
{
    Player player;
    player.load_bytes(counting_movie(4));
    player.tick();
    player.tick();
    EXPECT_EQ(player.current_frame(), 2);
    player.stop();
    EXPECT_EQ(player.state(), PlayerState::Stopped);
    player.tick();
    EXPECT_EQ(player.current_frame(), 2);
    player.play();
    EXPECT_EQ(player.state(), PlayerState::Playing);
    player.tick();
    player.tick();
    EXPECT_EQ(player.current_frame(), 0);
}

// Rewind stops as well as resets, so the next tick stays on frame 0 until `play`.
TEST_F(PlayerLoad, RewindGoesBackToTheFirstFrameAndStops)
{
    Player player;
    player.load_bytes(counting_movie(5));
    for (int i = 0; i < 3; ++i)
        player.tick();
    player.rewind();
    EXPECT_EQ(player.state(), PlayerState::Stopped);
    EXPECT_EQ(player.current_frame(), 0);
    player.tick();
    EXPECT_EQ(player.current_frame(), 0);
    // Only the first frame's square shows.
    auto image = render(player, 200, 40);
    EXPECT_EQ(pixel(image, 10, 20), yellow);
    EXPECT_EQ(pixel(image, 25, 20), grey);
    player.play();
    player.tick();
    EXPECT_EQ(player.current_frame(), 1);
}

// An out-of-range target is clamped to the last frame index: 99 becomes 4 for 5 frames.
TEST_F(PlayerLoad, GotoKeepsThePlayState)
{
    Player player;
    player.load_bytes(counting_movie(5));
    player.goto_frame(3);
    EXPECT_EQ(player.current_frame(), 3);
    EXPECT_EQ(player.state(), PlayerState::Playing);
    player.stop();
    player.goto_frame(1);
    EXPECT_EQ(player.current_frame(), 1);
    EXPECT_EQ(player.state(), PlayerState::Stopped);
    player.goto_frame(99);
    EXPECT_EQ(player.current_frame(), 4);
}

// Loading the same file again restarts it at frame 0 rather than keeping its position.
TEST_F(PlayerLoad, AnotherMovieReplacesTheFirstAndTheSameOneStartsAgain)
{
    TemporaryFolder folder;
    auto counting = folder.write("counting.swf", counting_movie(5));
    auto still = folder.write("still.swf", still_movie());

    Player player;
    player.load_file(counting);
    player.tick();
    player.tick();
    player.load_file(still);
    EXPECT_EQ(player.state(), PlayerState::Playing);
    EXPECT_EQ(player.frame_count(), 1);
    EXPECT_EQ(player.stage_width(), 100);
    EXPECT_EQ(pixel(render(player, 100, 80), 20, 20), red);

    player.load_file(counting);
    player.tick();
    player.load_file(counting);
    EXPECT_EQ(player.current_frame(), 0);
    EXPECT_EQ(player.frame_count(), 5);
}

// A successful load clears the earlier failure reason; `unload` returns the player to Empty with
// no frames.
TEST_F(PlayerLoad, AFailureGivesWayToTheNextMovieAndUnloadEmpties)
{
    TemporaryFolder folder;
    Player player;
    player.load_file(folder.path() / "absent.swf");
    ASSERT_EQ(player.state(), PlayerState::Failed);
    player.load_bytes(still_movie());
    EXPECT_EQ(player.state(), PlayerState::Playing);
    EXPECT_TRUE(player.failure_reason().empty());
    player.unload();
    EXPECT_EQ(player.state(), PlayerState::Empty);
    EXPECT_EQ(player.frame_count(), 0);
}

// A movie with a little of everything the player drives: a button, a sprite, a sound, a script.
swf::Bytes busy_movie()
{
    // The sprite places a shape and starts a sound on its first frame, then removes the shape on
    // its second. The name "mc" lets the root script reach it, and the root shows two frames.
    swf::MovieBuilder movie({ .width = 100, .height = 100, .frame_rate = 10 });
    auto parts = define_button_parts(movie);
    auto button = movie.define(three_state_button(parts.up, parts.over, parts.down, parts.hit));
    auto sound = movie.define(tone(441, 441));
    swf::SpriteBuilder sprite;
    sprite.place(1, parts.up);
    sprite.add(start_sound(sound));
    sprite.show_frame();
    sprite.remove(1);
    sprite.show_frame();
    auto sprite_id = movie.define_sprite(sprite);
    movie.place(1, button);
    movie.place(2, sprite_id, { .matrix = swf::translate_px(40, 40), .name = "mc" });
    // trace(mc._x): push "mc"; getVariable; push "_x"; getMember; trace
    movie.do_action({ 0x96, 0x04, 0x00, 0x00, 'm', 'c', 0x00, 0x1C, 0x96, 0x04, 0x00, 0x00, '_', 'x', 0x00, 0x4E, 0x26, 0x00 });
    movie.show_frame();
    movie.show_frame();
    return movie.write();
}

// Bytes of a movie changed here and there, each variant loaded and played with the mouse and
// keys: whatever the reader lets through, nothing breaks (run under the sanitizers).
TEST_F(PlayerLoad, MutatedMoviesNeverBreakThePlayer)
{
    auto const original = busy_movie();
    // A fixed seed gives the same 300 variants on every run. Variants make 1 to 4 changes, cycling
    // through `variant % 4`.
    std::mt19937 random(20240601);
    for (int variant = 0; variant < 300; ++variant) {
        auto bytes = original;
        int const changes = 1 + variant % 4;
        for (int i = 0; i < changes; ++i) {
            // Positions start at 8, leaving the eight-byte SWF header (signature, version, length)
            // intact so the reader gets past it.
            auto const at = std::uniform_int_distribution<std::size_t>(8, bytes.size() - 1)(random);
            bytes[at] = static_cast<std::uint8_t>(random());
        }
        Player player;
        player.load_bytes(std::move(bytes));
        // Three rounds of tick, pointer, key and one frame of audio reach the timeline, the
        // button, the script and the mixer of each variant, whatever state the load ended in.
        for (int frame = 0; frame < 3; ++frame) {
            player.tick();
            player.mouse_move(50, 50);
            player.mouse_down(50, 50, MouseButton::Left);
            player.mouse_up(60, 60, MouseButton::Left);
            player.key_down(65, U'a');
            pull_left(player, 4410);
        }
        auto image = render(player, 50, 50);
        EXPECT_FALSE(image.isNull());
    }
}

TEST_F(PlayerLoad, CompressedMoviesPlayLikePlainOnes)
{
    // Each compression must give the same pixels for the red square, the blue shape and the grey
    // background.
    for (auto compression : { swf::Compression::None, swf::Compression::Zlib, swf::Compression::Lzma }) {
        Player player;
        player.load_bytes(still_movie(compression));
        ASSERT_EQ(player.state(), PlayerState::Playing) << player.failure_reason();
        auto image = render(player, 100, 80);
        EXPECT_EQ(pixel(image, 20, 20), red);
        EXPECT_EQ(pixel(image, 50, 65), blue);
        EXPECT_EQ(pixel(image, 90, 40), grey);
    }
}

}
}
