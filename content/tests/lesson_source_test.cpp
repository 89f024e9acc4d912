// The lesson source format and the KK transcriptions' speech form.

#include "content/builder/kk_phonemes.h"
#include "content/builder/lesson_source.h"

#include <gtest/gtest.h>

#include <string>

namespace content {
namespace {

// A comment line, a title, an intro, a symbol page using every page statement, and a rule page
// whose tab is "1", which has no symbol and whose word's spelling holds a space.
constexpr char const* two_pages = R"(# a comment
title 第一单元
intro 这一单元学习前元音。

page i
  heading 前元音
  symbol i
  sound 'i:
  mouth 0.1 0.9 0 -> 0.2 0.8 0.1
  tongue front high
  text 嘴角向两边展开。
  word sh[ee]p ʃip
  pair sh[ee]p ʃip | sh[i]p ʃɪp

page 1
  heading 规则
  word [green] house ˈgrinˌhaus
)";

TEST(LessonSource, ReadsLessonAndPages)
{
    // The second argument becomes the lesson's name, which error messages also begin with.
    Lesson const lesson = parse_lesson(two_pages, "unit1");
    EXPECT_EQ(lesson.name, "unit1");
    EXPECT_EQ(lesson.title, "第一单元");
    // The intro is a list of lines; one intro statement gives one entry.
    EXPECT_EQ(lesson.intro, std::vector<std::string> { "这一单元学习前元音。" });
    ASSERT_EQ(lesson.pages.size(), 2u);
    Page const& symbol = lesson.pages[0];
    EXPECT_EQ(symbol.tab, "i");
    EXPECT_EQ(symbol.symbol, "i");
    EXPECT_EQ(symbol.sound, "'i:");
    // "a -> b" gives the mouth a start and an end, while the tongue, given one place, has no end.
    ASSERT_TRUE(symbol.mouth && symbol.mouth->end);
    EXPECT_EQ(symbol.mouth->start, (MouthShape { 0.1, 0.9, 0 }));
    EXPECT_EQ(*symbol.mouth->end, (MouthShape { 0.2, 0.8, 0.1 }));
    ASSERT_TRUE(symbol.tongue);
    // "front high" reads as {0, 0}.
    EXPECT_EQ(symbol.tongue->start, (TonguePlace { 0, 0 }));
    EXPECT_FALSE(symbol.tongue->end);
    EXPECT_EQ(symbol.words, (std::vector<Word> { { "sh[ee]p", "ʃip" } }));
    ASSERT_TRUE(symbol.pair);
    EXPECT_EQ(symbol.pair->second, (Word { "sh[i]p", "ʃɪp" }));
    // plain() drops the brackets, so "sh[ee]p" becomes "sheep".
    EXPECT_EQ(symbol.words[0].plain(), "sheep");
    Page const& rule = lesson.pages[1];
    EXPECT_TRUE(rule.symbol.empty());
    EXPECT_EQ(rule.words, (std::vector<Word> { { "[green] house", "ˈgrinˌhaus" } })) << "the transcription is the last part";
}

struct BadSource {
    std::string name;
    std::string text;
    std::string message;   // what the error says, after the lesson's name
};

// Lets gtest print a failing case by its name.
void PrintTo(BadSource const& c, std::ostream* out) { *out << c.name; }

class LessonSourceErrors : public testing::TestWithParam<BadSource> { };

TEST_P(LessonSourceErrors, NameTheLineAndTheFault)
{
    try {
        (void)parse_lesson(GetParam().text, "unit9");
        // Reached only when parsing succeeds; FAIL ends the test there.
        FAIL() << "no error";
    } catch (SourceError const& error) {
        // The message is the lesson name followed by ":line:" for a fault on one line or ": " for
        // a fault of the whole lesson, for example "unit9:4: unknown statement 'symbl'".
        EXPECT_EQ(std::string(error.what()), "unit9" + GetParam().message);
    }
}

// Each case breaks one rule; the last argument names the instance after the case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, LessonSourceErrors, testing::Values(
    BadSource { "unknown_statement", "title t\npage a\nheading h\nsymbl i\n", ":4: unknown statement 'symbl'" },
    BadSource { "no_title", "page a\nheading h\n", ": the lesson has no title" },
    BadSource { "no_pages", "title t\n", ": the lesson has no page" },
    BadSource { "page_statement_before_a_page", "title t\nword c[a]t kæt\n", ":2: 'word' comes before the first page" },
    BadSource { "word_without_brackets", "title t\npage a\nheading h\nword cat kæt\n", ":4: 'cat' marks no letters with brackets" },
    BadSource { "unpaired_brackets", "title t\npage a\nheading h\nword c[a[t kæt\n", ":4: the brackets of 'c[a[t' do not pair up" },
    BadSource { "word_without_transcription", "title t\npage a\nheading h\nword c[a]t\n", ":4: a word is its spelling and its KK transcription" },
    BadSource { "mouth_out_of_range", "title t\npage a\nheading h\nmouth 0.5 1.5 0\n", ":4: '1.5' is not a number from 0 to 1" },
    BadSource { "tongue_place_unknown", "title t\npage a\nheading h\ntongue front up\n", ":4: 'up' is not a place on the vowel chart" },
    BadSource { "symbol_without_sound", "title t\npage a\nheading h\nsymbol i\n", ": page 'a' has a symbol but no sound" },
    BadSource { "too_many_words", "title t\npage a\nheading h\nsymbol i\nsound i:\nword [a] a\nword [a] a\nword [a] a\nword [a] a\nword [a] a\n",
                ": page 'a' has more than 4 words" },
    BadSource { "tab_too_long", "title t\npage abcde\n", ":2: a tab label has at most 4 characters" }),
    [](auto const& info) { return info.param.name; });

struct Transcription {
    char const* kk;
    char const* phonemes;
};

class KkPhonemes : public testing::TestWithParam<Transcription> { };

TEST_P(KkPhonemes, SpeakTheTranscription)
{
    EXPECT_EQ(kk_to_phonemes(GetParam().kk), GetParam().phonemes);
}

// The cases cover stress moved onto the vowel, secondary stress written as a comma, syllabic l, r
// that colours the vowel before it, and r that begins a syllable.
INSTANTIATE_TEST_SUITE_P(Words, KkPhonemes, testing::Values(
    Transcription { "ʃip", "S'i:p" },                       // one syllable: stressed on its vowel
    Transcription { "ˈtaɪgɚ", "t'aIg3" },                   // the mark moves to the vowel
    Transcription { "bəˈnænə", "b@n'an@" },
    Transcription { "ˈtebl̩", "t'eIb@L" },                   // syllabic l
    Transcription { "ˌjunəˈvɝsətɪ", "j,u:n@v'3:s@tI" },
    Transcription { "kɑr", "k'A@" },                         // r after a vowel colours it
    Transcription { "ˈkærət", "k'ar@t" },                   // r before a vowel begins a syllable
    Transcription { "ˈvɛrɪ", "v'ErI" },
    Transcription { "tʃɛr", "tS'e@" },
    Transcription { "hwel", "hw'eIl" },
    Transcription { "ˈmjuzɪk", "mj'u:zIk" }));

TEST(KkPhonemes, RefusesSymbolsOutsideTheSet)
{
    // Punctuation and IPA symbols outside the KK set both throw SourceError.
    EXPECT_THROW(kk_to_phonemes("kæt!"), SourceError);
    EXPECT_THROW(kk_to_phonemes("ʁ"), SourceError);
}

}
}
