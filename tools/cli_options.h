#pragma once
// The command line of yinbiao-swf.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace yinbiao {

inline constexpr char const* cli_usage
    = "yinbiao-swf [--ticks N] [--png OUT.png [--size WxH]] [--trace] [--dump] [--wav OUT.wav] [--click X,Y@T ...] FILE.swf";

// A click of the left button at viewport pixel (x, y), once frame `frame` (counted from 1) shows.
struct Click {
    double x { 0 };
    double y { 0 };
    int frame { 1 };
    friend bool operator==(Click const&, Click const&) = default;
};

struct CliOptions {
    int ticks { 1 };                  // frames to play, the first one included
    std::filesystem::path png;
    std::optional<int> width;         // the image size; the stage's own size when not given
    std::optional<int> height;
    bool trace { false };
    bool dump { false };
    std::filesystem::path wav;
    std::vector<Click> clicks;
    std::filesystem::path movie;
};

struct ParsedCli {
    CliOptions options;
    std::string error;                // empty when the command line was valid
};

ParsedCli parse_cli_options(int argc, char const* const* argv);

}
