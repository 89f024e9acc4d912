// Lessons made to hurt: each is built here, played for a few frames, and must end in the failed
// state or play on with a warning that says what was refused. None may crash, hang or take
// memory without bound.

#include "flash/avm1/assembler.h"
#include "flash/swf/compression.h"
#include "test_movies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

namespace flash::player::test {
namespace {

swf::Bytes script(char const* source, int version = 7)
{
    auto bytes = avm1::assemble(source, version);
    EXPECT_FALSE(bytes.is_error()) << bytes.error().to_string();
    return bytes.is_error() ? swf::Bytes {} : bytes.release_value();
}

// A one-frame movie whose scripts may run for one second at most.
swf::MovieBuilder lesson()
{
    swf::MovieBuilder movie({ .width = 100, .height = 100, .frame_rate = 12, .version = 7 });
    movie.add(swf::ScriptLimits { 256, 1 });
    return movie;
}

swf::Bytes with_script(char const* source)
{
    auto movie = lesson();
    movie.do_action(script(source)).show_frame();
    return movie.write();
}

// A zlib movie of ten megabytes of nothing: a thousandfold expansion, within the size allowed.
swf::Bytes zlib_thousandfold()
{
    auto movie = lesson();
    movie.show_frame();
    auto bytes = movie.write(swf::Compression::None);
    swf::Bytes body(bytes.begin() + 8, bytes.end());
    body.resize(10 * 1024 * 1024, 0);
    auto packed = swf::deflate_zlib(body);
    swf::Bytes file { 'C', 'W', 'S', bytes[3] };
    auto const length = static_cast<std::uint32_t>(body.size() + 8);
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

swf::Bytes huge_bitmap()
{
    auto movie = lesson();
    swf::DefineBitsLossless bitmap;
    bitmap.version = 2;
    bitmap.width = bitmap.height = 60000;
    swf::Bytes const pixels(4096, 0xFF);
    bitmap.zlib_data = swf::deflate_zlib(pixels);
    auto const id = movie.define(bitmap);
    swf::ShapeBuilder shape;
    shape.fill(swf::bitmap_fill(id, 0, 0)).rectangle(0, 0, 100, 100);
    movie.place(1, movie.define_shape(shape)).show_frame();
    return movie.write();
}

// Sprites inside sprites, 100000 deep, written by hand (the writer would recurse as deep): the
// sprite k levels from the inside is a 12k-byte tag — its header, id and frame count, the
// sprite inside it and its End.
swf::Bytes deeply_nested_sprites()
{
    constexpr std::uint32_t depth = 100000;
    swf::Bytes tags;
    for (std::uint32_t k = depth; k >= 1; --k) {
        std::uint32_t const length = 12 * k - 6;
        tags.insert(tags.end(), { 0xFF, 0x09, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                  static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24), 1, 0, 1, 0 });
    }
    tags.insert(tags.end(), 2 * depth, 0);
    auto movie = lesson();
    movie.show_frame();
    auto bytes = movie.write(swf::Compression::None);
    bytes.insert(bytes.end() - 2, tags.begin(), tags.end());
    auto const length = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    return bytes;
}

swf::Bytes sound_claiming_four_billion_samples()
{
    auto movie = lesson();
    auto sound = tone(440, 4410);
    sound.sample_count = 0xFFFFFFFF;
    auto const id = movie.define(sound);
    movie.add(start_sound(id)).show_frame();
    return movie.write();
}

struct HostileLesson {
    std::string name;
    std::function<swf::Bytes()> movie;
    bool fails;               // the failed state; else the movie plays on
    std::string said;         // a part of the failure reason or of a warning
};

std::vector<HostileLesson> hostile_lessons()
{
    return {
        { "zlib_thousandfold", zlib_thousandfold, false, "" },
        { "bitmap_of_60000_by_60000", huge_bitmap, false, "larger than 8191 pixels a side" },
        { "sprites_nested_100000_deep", deeply_nested_sprites, true, "sprites nested too deeply" },
        { "endless_loop", [] { return with_script("top: jump top"); }, false, "a script ran longer than 1.00 s" },
        { "endless_recursion", [] { return with_script(R"(function "f" () { push 0, "f"; callFunction })"
                                                       "\npush 0, \"f\"; callFunction"); }, false,
          "scripts called each other deeper than 256 levels" },
        { "a_million_clips", [] { return with_script(R"(push "i", 0; defineLocal
            loop: push "i"; getVariable; push 1000000; less2; not; if done
            push "i"; getVariable; push "c", "i"; getVariable; add2; push 2, "_root"; getVariable
            push "createEmptyMovieClip"; callMethod; pop
            push "i", "i"; getVariable; increment; setVariable; jump loop
            done:)"); }, false, "a script was stopped" },
        { "sound_claiming_four_billion_samples", sound_claiming_four_billion_samples, false, "is too long" },
    };
}

void PrintTo(HostileLesson const& c, std::ostream* out) { *out << c.name; }

class HostileLessons : public testing::TestWithParam<HostileLesson> {
protected:
    static void SetUpTestSuite() { ensure_gui_app(); }
};

TEST_P(HostileLessons, FailOrPlayOnWithAWarning)
{
    auto const& c = GetParam();
    Player player;
    auto const started = std::chrono::steady_clock::now();
    player.load_bytes(c.movie());
    for (int frame = 0; frame < 3 && player.state() != PlayerState::Failed; ++frame) {
        player.tick();
        pull_left(player, frames_per_tick(12));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "stopped by its limits, not by time";
    if (c.fails) {
        EXPECT_EQ(player.state(), PlayerState::Failed);
        EXPECT_NE(player.failure_reason().find(c.said), std::string::npos) << player.failure_reason();
        return;
    }
    ASSERT_NE(player.state(), PlayerState::Failed) << player.failure_reason();
    std::string warnings;
    for (auto const& warning : player.warnings())
        warnings += warning + "\n";
    EXPECT_NE(warnings.find(c.said), std::string::npos) << warnings;
    QImage const image = render(player, 100, 100);
    EXPECT_FALSE(image.isNull()) << "the movie still draws";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileLessons, testing::ValuesIn(hostile_lessons()), [](auto const& info) { return info.param.name; });

}
}
