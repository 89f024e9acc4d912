/*
 * Turns the tool's argv into a CliOptions value plus an error text, scanning the arguments left to
 * right and stopping at the first error. An option that takes a value consumes the next argument
 * through take_value, and any argument not starting with "--" is the movie path. The number
 * parsers require the whole text to be consumed, and each value is checked against the limits
 * below before it is kept. After the scan, two rules that span options are checked: a movie is
 * required, and --size needs --png.
 */
#include "tools/cli_options.h"

#include <charconv>
#include <string_view>

namespace yinbiao {

namespace {

constexpr int max_ticks = 1'000'000;
constexpr int max_side = 8192;
constexpr std::size_t max_clicks = 10'000;

// Succeeds only if from_chars reads the entire text: "12" passes, while "12x", "" and " 12" fail,
// as does a leading '+', which from_chars does not accept; values outside int's range fail too.
bool parse_int(std::string_view text, int& out)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc {} && end == text.data() + text.size();
}

bool parse_double(std::string_view text, double& out)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc {} && end == text.data() + text.size();
}

// Splits at the first 'x': "535x443" gives 535 and 443, "100" has no 'x', and "0x10" fails the
// 1..max_side range; width and height are written only on success.
bool parse_size(std::string_view text, std::optional<int>& width, std::optional<int>& height)
{
    auto const x = text.find('x');
    int w = 0;
    int h = 0;
    if (x == std::string_view::npos || !parse_int(text.substr(0, x), w) || !parse_int(text.substr(x + 1), h))
        return false;
    if (w <= 0 || h <= 0 || w > max_side || h > max_side)
        return false;
    width = w;
    height = h;
    return true;
}

// "X,Y@T"
bool parse_click(std::string_view text, Click& click)
{
    // The comma must come before the '@', so "1@2,3" is refused, and "1,2" fails for lack of an
    // '@'.
    auto const comma = text.find(',');
    auto const at = text.find('@');
    if (comma == std::string_view::npos || at == std::string_view::npos || at < comma)
        return false;
    return parse_double(text.substr(0, comma), click.x) && parse_double(text.substr(comma + 1, at - comma - 1), click.y)
        && parse_int(text.substr(at + 1), click.frame) && click.frame >= 1 && click.frame <= max_ticks;
}

}

ParsedCli parse_cli_options(int argc, char const* const* argv)
{
    ParsedCli parsed;
    auto& options = parsed.options;
    for (int i = 1; i < argc; ++i) {
        std::string_view const argument = argv[i];
        // When an option that needs a value is the last argument, has_value is false, so the
        // option falls through to the "--" branch and is reported as unknown or incomplete.
        bool const has_value = i + 1 < argc;
        auto take_value = [&]() { return std::string_view(argv[++i]); };
        if (argument == "--trace") {
            options.trace = true;
        } else if (argument == "--dump") {
            options.dump = true;
        } else if (argument == "--ticks" && has_value) {
            if (!parse_int(take_value(), options.ticks) || options.ticks < 0 || options.ticks > max_ticks)
                parsed.error = "--ticks needs a number from 0 to " + std::to_string(max_ticks);
        } else if (argument == "--size" && has_value) {
            if (!parse_size(take_value(), options.width, options.height))
                parsed.error = "--size needs WxH, each from 1 to " + std::to_string(max_side);
        } else if (argument == "--png" && has_value) {
            options.png = take_value();
        } else if (argument == "--wav" && has_value) {
            options.wav = take_value();
        } else if (argument == "--click" && has_value) {
            Click click;
            if (!parse_click(take_value(), click) || options.clicks.size() >= max_clicks)
                parsed.error = "--click needs X,Y@FRAME with a frame from 1 to " + std::to_string(max_ticks);
            else
                options.clicks.push_back(click);
        } else if (argument.starts_with("--")) {
            parsed.error = "unknown or incomplete option " + std::string(argument);
        } else if (options.movie.empty()) {
            options.movie = argument;
        } else {
            parsed.error = "only one movie file may be given";
        }
        if (!parsed.error.empty())
            return parsed;
    }
    if (options.movie.empty())
        parsed.error = "no movie file given";
    else if ((options.width || options.height) && options.png.empty())
        parsed.error = "--size goes with --png";
    return parsed;
}

}
