// The default lesson set as built: what each lesson teaches, that every page plays to its end,
// that clicks are heard, and how each lesson opens.

#include "content/builder/kk_phonemes.h"
#include "content/builder/lesson_source.h"
#include "flash/player/player.h"
#include "flash/render/tests/reference_image.h"
#include "flash/swf/swf.h"
#include "test_movies.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace content {
namespace {

namespace fs = std::filesystem;
using flash::Player;
using flash::PlayerState;
namespace player_test = flash::player::test;

// Both folders are fixed when the test is built: the lesson sources in the source tree, and the
// built SWFs in the build tree.
fs::path const sources = YINBIAO_SOURCE_DIR "/content/lessons";
fs::path const movies = YINBIAO_BINARY_DIR "/content/lessons";

// Places on the 535 × 443 stage, as the lessons lay their pages out.
constexpr double next_x = 470, next_y = 420;
constexpr double symbol_card_x = 85, symbol_card_y = 120;
constexpr double first_word_x = 258, first_word_y = 243;

// The fifteen lessons, pron, stress and unit1 to unit13. Each one becomes an instance of every
// DefaultLesson test.
std::vector<std::string> lesson_names()
{
    std::vector<std::string> names { "pron", "stress" };
    for (int unit = 1; unit <= 13; ++unit)
        names.push_back("unit" + std::to_string(unit));
    return names;
}

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> read_bytes(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The pointer moves to the point first, then presses and releases there, so the whole click
// happens at one spot.
void click(Player& player, double x, double y)
{
    player.mouse_move(x, y);
    player.mouse_down(x, y, flash::MouseButton::Left);
    player.mouse_up(x, y, flash::MouseButton::Left);
}

// Ticks until the root timeline stops (each page ends with a stop); the frame it stopped on.
int play_page_to_its_stop(Player& player)
{
    // The 2000-tick cap keeps a page that never stops from hanging the test. Each tick pulls one
    // tick's worth of left-channel audio, so the sound advances with the frames.
    for (int tick = 0; tick < 2000 && player.state() == PlayerState::Playing; ++tick) {
        player.tick();
        player_test::pull_left(player, player_test::frames_per_tick(player.frame_rate()));
    }
    return player.current_frame();
}

// Root-mean-square level of what the player mixes over `ticks` frames.
double level_over(Player& player, int ticks)
{
    double sum = 0;
    std::size_t count = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        player.tick();
        for (float s : player_test::pull_left(player, player_test::frames_per_tick(player.frame_rate()))) {
            sum += double(s) * s;
            ++count;
        }
    }
    return std::sqrt(sum / double(count));
}

struct Unit {
    int number;
    std::vector<std::string> symbols;
};

TEST(DefaultLessons, EachUnitTeachesItsSymbolsWithFourWordsEach)
{
    // The expected symbols of each unit, in page order. The comparison covers both the order and
    // the count, so a page without a symbol, which adds an empty string, would also fail it.
    std::vector<Unit> const units {
        { 1, { "i", "ɪ", "ɛ", "æ" } },   { 2, { "ɑr", "ɑ", "ɔ" } },      { 3, { "ɔr", "ʊ", "u", "ʌ" } },
        { 4, { "ɝ", "ə", "ɚ" } },        { 5, { "e", "aɪ", "au", "o" } }, { 6, { "ɔɪ", "ɪr", "ɛr", "ʊr" } },
        { 7, { "p", "b", "t", "d" } },   { 8, { "k", "g", "tʃ", "dʒ" } }, { 9, { "f", "v", "θ", "ð" } },
        { 10, { "s", "z", "ʃ", "ʒ" } },  { 11, { "h", "m", "n", "ŋ" } }, { 12, { "l", "r" } },
        { 13, { "j", "w", "hw" } },
    };
    for (Unit const& unit : units) {
        Lesson const lesson = read_lesson(sources / ("unit" + std::to_string(unit.number) + ".lesson"));
        std::vector<std::string> symbols;
        for (Page const& page : lesson.pages) {
            symbols.push_back(page.symbol);
            EXPECT_EQ(page.words.size(), 4u) << lesson.name << " " << page.symbol;
        }
        EXPECT_EQ(symbols, unit.symbols) << lesson.name;
    }
}

class DefaultLesson : public testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { player_test::ensure_gui_app(); }

    Lesson source() const { return read_lesson(sources / (GetParam() + ".lesson")); }
    fs::path movie() const { return movies / (GetParam() + ".swf"); }
};

TEST_P(DefaultLesson, HoldsTheSoundOfEverySymbolAndWord)
{
    // A symbol is said more slowly than a word, so "ear" the word and ɪr the symbol are two sounds.
    std::set<std::string> utterances;
    for (Page const& page : source().pages) {
        // Pages with no sound, such as rule pages, add no symbol utterance.
        if (!page.sound.empty())
            utterances.insert("symbol " + page.sound);
        for (Word const& word : page.words)
            utterances.insert("word " + kk_to_phonemes(word.kk));
        if (page.pair) {
            utterances.insert("word " + kk_to_phonemes(page.pair->first.kk));
            utterances.insert("word " + kk_to_phonemes(page.pair->second.kk));
        }
    }
    auto const bytes = read_bytes(movie());
    auto parsed = flash::swf::read_movie(bytes);
    ASSERT_FALSE(parsed.is_error()) << parsed.error().to_string();
    EXPECT_TRUE(parsed.value().warnings.empty());
    std::size_t sounds = 0, stream_blocks = 0;
    for (auto const& tag : parsed.value().movie.tags) {
        sounds += std::holds_alternative<flash::swf::DefineSound>(tag.body) ? 1 : 0;
        stream_blocks += std::holds_alternative<flash::swf::SoundStreamBlock>(tag.body) ? 1 : 0;
    }
    // The built movie must hold one DefineSound per distinct utterance, which is what the
    // SoundBank cache yields.
    EXPECT_EQ(sounds, utterances.size()) << "one event sound per distinct symbol and word";
    // A lower bound only, computed in integers: with 40 utterances, 12 × 40 / 2 = 240, so more
    // than 240 blocks are needed.
    EXPECT_GT(stream_blocks, 12 * utterances.size() / 2) << "narration streams through the pages";
}

TEST_P(DefaultLesson, PlaysEveryPageToItsEndWithoutComplaint)
{
    Player player;
    player.load_file(movie());
    ASSERT_EQ(player.state(), PlayerState::Playing) << player.failure_reason();
    // The first stop is the opening page, reached before any click.
    std::vector<int> stops { play_page_to_its_stop(player) };
    for (;;) {
        ASSERT_EQ(player.state(), PlayerState::Stopped) << "page " << stops.size() << " never stops";
        click(player, next_x, next_y);
        int const stop = play_page_to_its_stop(player);
        // A click on "next" at the last page moves nowhere, so playing stops on the same frame
        // again, and that ends the loop.
        if (stop == stops.back())
            break;   // the last page: "next" leads nowhere
        EXPECT_GT(stop, stops.back()) << "pages follow each other";
        stops.push_back(stop);
    }
    EXPECT_EQ(stops.size(), source().pages.size() + 1) << "the opening page and every page of the source";
    // gtest builds the streamed message only when the check fails, so front() is reached only when
    // there is at least one warning.
    EXPECT_TRUE(player.warnings().empty()) << player.warnings().front();
}

TEST_P(DefaultLesson, OpensAsItsReferencePictureShows)
{
    Player player;
    player.load_file(movie());
    ASSERT_EQ(player.state(), PlayerState::Playing) << player.failure_reason();
    // One tick shows the first frame. The image is rendered at 268 × 222, about half the 535 × 443
    // stage, and compared with the lesson's reference PNG.
    player.tick();
    QImage const image = player_test::render(player, 268, 222);
    flash::test::expect_matches_reference(image, QString::fromStdString(YINBIAO_SOURCE_DIR "/content/tests/reference/" + GetParam() + ".png"),
                                          QStringLiteral(YINBIAO_BINARY_DIR), { 3, 40 });
}

// The name generator names each instance after its lesson, for example
// Lessons/DefaultLesson.PlaysEveryPageToItsEndWithoutComplaint/unit7.
INSTANTIATE_TEST_SUITE_P(Lessons, DefaultLesson, testing::ValuesIn(lesson_names()), [](auto const& info) { return info.param; });

TEST(DefaultLessons, ClickingASymbolOrAWordIsHeard)
{
    player_test::ensure_gui_app();
    Player player;
    player.load_file(movies / "unit7.swf");
    ASSERT_EQ(player.state(), PlayerState::Playing) << player.failure_reason();
    // Unit 7's opening page plays out, then "next" leads to its first symbol page, which also
    // plays to its stop.
    play_page_to_its_stop(player);
    click(player, next_x, next_y);
    play_page_to_its_stop(player);
    EXPECT_LT(level_over(player, 12), 0.001) << "a page is quiet once its narration is over";
    click(player, symbol_card_x, symbol_card_y);
    EXPECT_GT(level_over(player, 12), 0.01) << "the symbol's sound";
    // These 24 ticks let the symbol's sound die away, so the next measurement holds the word
    // alone.
    level_over(player, 24);
    click(player, first_word_x, first_word_y);
    EXPECT_GT(level_over(player, 12), 0.02) << "the word's sound";
}

// The headless tool's recording: a click on the first symbol of unit 7's opening page, once its
// narration is over, is in the WAV the tool writes, and nowhere without the click.
TEST(DefaultLessons, TheToolRecordsAClickedSymbol)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Each run writes its own file: arg(extra.size()) gives out0.wav with no extra arguments and
    // out2.wav with the click's two.
    auto const record = [&](QStringList extra) {
        QString const wav = folder.filePath(QStringLiteral("out%1.wav").arg(extra.size()));
        QProcess tool;
        tool.start(QStringLiteral(YINBIAO_SWF_TOOL), QStringList { QStringLiteral("--ticks"), QStringLiteral("110"),
                                                                   QStringLiteral("--wav"), wav }
                                                         + extra + QStringList { QString::fromStdString((movies / "unit7.swf").string()) });
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // The level of the last 20 frames (at 12 frames a second) of the left channel.
        SF_INFO info {};
        SNDFILE* file = sf_open(wav.toLocal8Bit().constData(), SFM_READ, &info);
        EXPECT_NE(file, nullptr);
        if (!file)
            return 0.0;
        // The samples are interleaved; only index frame × channels, the left channel, is summed
        // below.
        std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
        sf_readf_float(file, samples.data(), info.frames);
        sf_close(file);
        // At 22050 Hz the window is 22050 × 20 / 12 = 36750 samples.
        auto const window = static_cast<std::size_t>(info.samplerate * 20 / 12);
        double sum = 0;
        for (std::size_t frame = static_cast<std::size_t>(info.frames) - window; frame < static_cast<std::size_t>(info.frames); ++frame)
            sum += double(samples[frame * info.channels]) * samples[frame * info.channels];
        return std::sqrt(sum / double(window));
    };
    EXPECT_LT(record({}), 0.001) << "the opening page is quiet after its narration";
    // The same run with one click added must be audible in that final window.
    EXPECT_GT(record({ QStringLiteral("--click"), QStringLiteral("108,300@91") }), 0.01);
}

}
}
