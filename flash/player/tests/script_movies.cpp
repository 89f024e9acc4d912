/*
 * Turns assembler text into action bytecode and builds the 200 × 100 grey movie at script version
 * 6 that the tables use. It also writes assembler text for method calls, traces and filled clips
 * that cases glue together. It then runs one ScriptCase: the player's trace, url and cursor
 * callbacks all append to one log, the movie is loaded and rendered once, and the case's drive
 * function runs before the log is returned.
 */
#include "script_movies.h"

#include "flash/avm1/assembler.h"

#include <gtest/gtest.h>

namespace flash::player::test {

swf::Bytes code(std::string_view source, int version)
{
    // If the text does not assemble, a test failure records the error and the source. Empty bytes
    // are returned, so the case still runs and then fails on its log.
    auto assembled = avm1::assemble(source, version);
    if (assembled.is_error()) {
        ADD_FAILURE() << "does not assemble: " << assembled.error().to_string() << "\n" << source;
        return {};
    }
    return assembled.release_value();
}

swf::DoAction action(std::string_view source, int version)
{
    return swf::DoAction { code(source, version) };
}

swf::MovieBuilder new_movie(int version)
{
    // 10 frames a second makes each tick 100 ms, which is what
    // get_timer_counts_frame_time_headless expects.
    return swf::MovieBuilder({ .width = 200, .height = 100, .frame_rate = 10, .background = grey, .version = static_cast<std::uint8_t>(version) });
}

namespace {

// Pushes the arguments in reverse order and their count, then the method, and calls it.
std::string method_call(std::string_view object, std::string_view method, std::string_view arguments)
{
    // Arguments are split at every comma, so a literal must not contain one. "10, 20" gives {"10",
    // "20"} and so "push 20, 10, 2, …". Empty arguments give no literals and a count of 0.
    std::vector<std::string> literals;
    for (std::size_t begin = 0; begin < arguments.size();) {
        auto end = std::min(arguments.find(',', begin), arguments.size());
        auto literal = arguments.substr(begin, end - begin);
        // Only leading spaces are removed. An all-space piece has no non-space character, so npos
        // is clamped to the size and the literal becomes empty.
        literal.remove_prefix(std::min(literal.find_first_not_of(' '), literal.size()));
        literals.emplace_back(literal);
        begin = end + 1;
    }
    std::string text = "push ";
    for (auto literal = literals.rbegin(); literal != literals.rend(); ++literal)
        text += *literal + ", ";
    // The count goes after the reversed arguments and before the object, so callMethod finds the
    // method name, object, count and first argument in that order from the top of the stack.
    text += std::to_string(literals.size()) + ", \"" + std::string(object) + "\"; getVariable; push \"" + std::string(method)
        + "\"; callMethod";
    return text;
}

}

std::string call(std::string_view object, std::string_view method, std::string_view arguments)
{
    // pop drops the result. The closing newline lets several of these texts be concatenated into
    // one script.
    return method_call(object, method, arguments) + "; pop\n";
}

std::string trace_call(std::string_view object, std::string_view method, std::string_view arguments)
{
    return method_call(object, method, arguments) + "; trace\n";
}

std::string drawn_clip(std::string_view name, int depth, std::uint32_t rgb, double x, double y, double width, double height)
{
    auto point = [](double px, double py) { return std::to_string(px) + ", " + std::to_string(py); };
    // The clip name is pushed as a quoted string and the depth as a bare number.
    std::string create_arguments = "\"";
    create_arguments.append(name).append("\", ").append(std::to_string(depth));
    // std::to_string writes doubles with six decimals, for example "50.000000", and rgb in
    // decimal, so 0xFF0000 becomes 16711680. The four lineTo calls trace the rectangle's outline
    // clockwise from (x, y).
    return call("_root", "createEmptyMovieClip", create_arguments)
        + call(name, "beginFill", std::to_string(rgb)) + call(name, "moveTo", point(x, y)) + call(name, "lineTo", point(x + width, y))
        + call(name, "lineTo", point(x + width, y + height)) + call(name, "lineTo", point(x, y + height)) + call(name, "endFill");
}

std::string trace_value(std::string_view path)
{
    return "push \"" + std::string(path) + "\"; getVariable; trace\n";
}

std::uint16_t square_sprite(swf::MovieBuilder& movie)
{
    auto square = movie.define_shape(rectangle(0, 0, 40, 40, red));
    swf::SpriteBuilder sprite;
    sprite.place(1, square);
    sprite.show_frame();
    return movie.define_sprite(sprite);
}

swf::PlaceObject placed(std::uint16_t depth, std::uint16_t character, std::string name, double x, double y)
{
    swf::PlaceObject place;
    place.depth = depth;
    place.character_id = character;
    place.name = std::move(name);
    place.matrix = swf::translate_px(x, y);
    return place;
}

void click(Player& player, double x, double y)
{
    player.mouse_move(x, y);
    player.mouse_down(x, y, MouseButton::Left);
    player.mouse_up(x, y, MouseButton::Left);
}

void ticks(Player& player, int count)
{
    for (int i = 0; i < count; ++i)
        player.tick();
}

std::vector<std::string> run_script_case(ScriptCase const& c, std::filesystem::path const& folder)
{
    std::vector<std::string> log;
    Player player;
    PlayerCallbacks callbacks;
    // Every callback captures log by reference, and log outlives the player, which is declared
    // after it.
    callbacks.trace = [&](std::string const& line) { log.push_back(line); };
    callbacks.get_url = [&](std::string const& url, std::string const& window) { log.push_back("url " + url + " " + window); };
    callbacks.cursor = [&](bool hand) { log.push_back(hand ? "cursor hand" : "cursor arrow"); };
    player.set_callbacks(std::move(callbacks));
    player.load_bytes(c.movie(), folder);
    // A movie that stopped on its own has also loaded. Any other state fails with the player's
    // reason and returns the log gathered so far.
    bool const playing = player.state() == PlayerState::Playing || player.state() == PlayerState::Stopped;
    EXPECT_TRUE(playing) << player.failure_reason();
    if (!playing)
        return log;
    // The rendered image is not kept.
    render(player, 200, 100);
    c.drive(player);
    return log;
}

}
