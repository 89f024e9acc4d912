#pragma once
// What the tests of scripts in whole movies share: scripts written in the assembler's text
// form, a 200 × 100 movie on grey, a clip of a red square, input, and the run of one case of a
// table — the movie built, the player driven, what the movie said collected.

#include "test_movies.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace flash::player::test {

inline constexpr int script_version = 6;

swf::Bytes code(std::string_view source, int version = script_version);
swf::DoAction action(std::string_view source, int version = script_version);
swf::MovieBuilder new_movie(int version = script_version);

// Assembler text that calls a method and drops its result: `object` is a variable or path
// ("d", "_root.box"), `arguments` push literals in call order ("10, 20", "\"name\", 1").
std::string call(std::string_view object, std::string_view method, std::string_view arguments = "");
// The same, tracing the result.
std::string trace_call(std::string_view object, std::string_view method, std::string_view arguments = "");
// Assembler text that makes the empty clip `name` in _root at `depth` and fills a rectangle in it.
std::string drawn_clip(std::string_view name, int depth, std::uint32_t rgb, double x, double y, double width, double height);
// Assembler text that traces a variable or path ("d._width").
std::string trace_value(std::string_view path);

// A sprite of one red 40 × 40 square.
std::uint16_t square_sprite(swf::MovieBuilder&);
swf::PlaceObject placed(std::uint16_t depth, std::uint16_t character, std::string name, double x, double y);

void click(Player&, double x, double y);
void ticks(Player&, int count);

struct ScriptCase {
    std::string name;
    std::function<swf::Bytes()> movie;
    std::function<void(Player&)> drive;
    std::vector<std::string> expected;
};

// The fixture of a table of cases; each table derives one of its own name.
class ScriptMovieTest : public testing::TestWithParam<ScriptCase> {
protected:
    static void SetUpTestSuite() { ensure_gui_app(); }
};

// Trace lines, pages asked for ("url …") and cursor changes ("cursor hand"), in order. The
// movie is loaded from `folder` when one is given, else from memory, and rendered once at
// 200 × 100 before `drive` runs.
std::vector<std::string> run_script_case(ScriptCase const&, std::filesystem::path const& folder = {});

}
