/*
 * Checks parse_cli_options directly with three kinds of input: one line with every option set, a
 * bare movie path for the defaults, and a table of bad lines, each of which must give an error
 * containing a given fragment. Matching a fragment rather than the whole text lets the messages
 * state their limits without the tests depending on those numbers.
 */
#include "tools/cli_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace yinbiao {
namespace {

// parse_cli_options skips argv[0], so a program name is put in front; the vector is taken by
// value, so the caller's list is left unchanged.
ParsedCli parse(std::vector<char const*> arguments)
{
    arguments.insert(arguments.begin(), "yinbiao-swf");
    return parse_cli_options(static_cast<int>(arguments.size()), arguments.data());
}

// The two --click options must keep their command-line order in clicks, and "10.5,20@3" shows that
// coordinates accept fractions.
TEST(CliOptions, TakesEveryOption)
{
    auto parsed = parse({ "--ticks", "12", "--png", "out.png", "--size", "535x443", "--trace", "--dump", "--wav", "out.wav",
                          "--click", "10.5,20@3", "--click", "1,2@1", "movie.swf" });
    ASSERT_EQ(parsed.error, "");
    auto const& options = parsed.options;
    EXPECT_EQ(options.ticks, 12);
    EXPECT_EQ(options.png, "out.png");
    EXPECT_EQ(options.width, 535);
    EXPECT_EQ(options.height, 443);
    EXPECT_TRUE(options.trace);
    EXPECT_TRUE(options.dump);
    EXPECT_EQ(options.wav, "out.wav");
    EXPECT_EQ(options.clicks, (std::vector<Click> { { 10.5, 20, 3 }, { 1, 2, 1 } }));
    EXPECT_EQ(options.movie, "movie.swf");
}

TEST(CliOptions, DefaultsToOneFrameAndTheStageSize)
{
    auto parsed = parse({ "movie.swf" });
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.ticks, 1);
    EXPECT_FALSE(parsed.options.width);
    EXPECT_TRUE(parsed.options.png.empty());
    EXPECT_FALSE(parsed.options.trace);
}

struct BadLine {
    std::vector<char const*> arguments;
    char const* error;
};

class CliOptionsRefuse : public testing::TestWithParam<BadLine> { };

TEST_P(CliOptionsRefuse, SaysWhatIsWrong)
{
    auto parsed = parse(GetParam().arguments);
    EXPECT_NE(parsed.error.find(GetParam().error), std::string::npos) << parsed.error;
}

// "--ticks a.swf" consumes the movie path as the tick count and fails there, while "--png" alone
// has no value to take and so reaches the unknown-or-incomplete branch.
INSTANTIATE_TEST_SUITE_P(Lines, CliOptionsRefuse,
                         testing::Values(BadLine { {}, "no movie file" },
                                         BadLine { { "a.swf", "b.swf" }, "only one movie" },
                                         BadLine { { "--ticks", "-1", "a.swf" }, "--ticks" },
                                         BadLine { { "--ticks", "ten", "a.swf" }, "--ticks" },
                                         BadLine { { "--ticks", "a.swf" }, "--ticks" },
                                         BadLine { { "--size", "100", "--png", "o.png", "a.swf" }, "--size" },
                                         BadLine { { "--size", "0x10", "--png", "o.png", "a.swf" }, "--size" },
                                         BadLine { { "--size", "9000x10", "--png", "o.png", "a.swf" }, "--size" },
                                         BadLine { { "--size", "10x10", "a.swf" }, "--size goes with --png" },
                                         BadLine { { "--click", "1,2", "a.swf" }, "--click" },
                                         BadLine { { "--click", "1@2,3", "a.swf" }, "--click" },
                                         BadLine { { "--click", "1,2@0", "a.swf" }, "--click" },
                                         BadLine { { "--png" }, "incomplete option --png" },
                                         BadLine { { "--fast", "a.swf" }, "unknown" }));

}
}
