#pragma once
// Command line of yinbiao-swf.

#include <filesystem>
#include <string>

namespace yinbiao {

inline constexpr char const* cli_usage
    = "yinbiao-swf [--ticks N] [--png OUT.png --size WxH] [--trace] [--dump] [--wav OUT.wav] FILE.swf";

struct CliOptions {
    int ticks { 1 };
    std::filesystem::path png;
    int width { 535 };
    int height { 443 };
    bool trace { false };
    bool dump { false };
    std::filesystem::path wav;
    std::filesystem::path movie;
};

struct ParsedCli {
    CliOptions options;
    std::string error; // empty when the command line was valid
};

ParsedCli parse_cli_options(int argc, char const* const* argv);

}
