/*
 * Turns the text of a lesson source into a checked Lesson, reading it line by line. Each line that
 * is not blank and not a '#' comment is split into a keyword and the rest of the line, and `take`
 * handles it. Title and intro lines fill the lesson itself and must come before any page; every
 * other statement fills the page being built in `m_page`. A new 'page' statement, or the end of
 * input, calls `finish_page`, which checks that page's limits and moves it into the lesson. Any
 * broken rule throws SourceError naming the lesson and, while lines are still being read, the line
 * number.
 */
#include "content/builder/lesson_source.h"

#include <QString>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace content {

namespace {

// The parser's limits: pages per lesson, paragraphs per page, words on a symbol page, words on a
// rule page (a page with no symbol), and characters in a tab label.
constexpr std::size_t max_pages = 16;
constexpr std::size_t max_texts = 3;
constexpr std::size_t max_symbol_page_words = 4;
constexpr std::size_t max_rule_page_words = 8;
constexpr qsizetype max_tab_characters = 4;

// Strips spaces, tabs and carriage returns from both ends, so lines from CRLF files lose their
// '\r' here. A blank input gives an empty view; for example, " ab \r" gives "ab".
std::string_view trimmed(std::string_view text)
{
    auto const first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    auto const last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Each pass trims the remainder, takes the text up to the next blank, and goes on from that blank.
// So "a  b" gives {"a", "b"}, and blank text gives no words. The views point into `text`'s storage
// and are valid only while it lives.
std::vector<std::string_view> split_words(std::string_view text)
{
    std::vector<std::string_view> words;
    while (!(text = trimmed(text)).empty()) {
        auto const end = text.find_first_of(" \t");
        words.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end);
    }
    return words;
}

class Parser {
public:
    Parser(std::string name) { m_lesson.name = std::move(name); }

    Lesson run(std::string_view text)
    {
        std::istringstream lines { std::string(text) };
        std::string line;
        while (std::getline(lines, line)) {
            // Blank and comment lines are counted too, so the numbers in messages match the file's
            // lines.
            ++m_line;
            auto const statement = trimmed(line);
            if (statement.empty() || statement.front() == '#')
                continue;
            // The keyword runs up to the first blank. With no blank, `rest` is empty, and
            // `required` rejects it wherever a value is needed.
            auto const space = statement.find_first_of(" \t");
            auto const keyword = statement.substr(0, space);
            auto const rest = space == std::string_view::npos ? std::string_view {} : trimmed(statement.substr(space));
            take(keyword, rest);
        }
        // Reset so that errors from the final checks name only the lesson, without a line.
        m_line = 0;
        // The last page has no following 'page' statement to close it, so it is finished here.
        finish_page();
        if (m_lesson.title.empty())
            fail("the lesson has no title");
        if (m_lesson.pages.empty())
            fail("the lesson has no page");
        if (m_lesson.pages.size() > max_pages)
            fail("more than " + std::to_string(max_pages) + " pages");
        return std::move(m_lesson);
    }

private:
    // Produces "name:line: message" while a line is current, and "name: message" once `m_line` is
    // 0.
    [[noreturn]] void fail(std::string const& message) const
    {
        std::string where = m_lesson.name;
        if (m_line > 0)
            where += ":" + std::to_string(m_line);
        throw SourceError(where + ": " + message);
    }

    std::string required(std::string_view keyword, std::string_view rest) const
    {
        if (rest.empty())
            fail("'" + std::string(keyword) + "' needs a value");
        return std::string(rest);
    }

    // Statements that belong to a page fail if no 'page' line has come yet.
    Page& page(std::string_view keyword)
    {
        if (!m_page)
            fail("'" + std::string(keyword) + "' comes before the first page");
        return *m_page;
    }

    void take(std::string_view keyword, std::string_view rest)
    {
        if (keyword == "title") {
            if (m_page)
                fail("'title' belongs before the first page");
            m_lesson.title = required(keyword, rest);
        } else if (keyword == "intro") {
            if (m_page)
                fail("'intro' belongs before the first page");
            m_lesson.intro.push_back(required(keyword, rest));
        } else if (keyword == "page") {
            // The previous page is checked and stored before the new one replaces it.
            finish_page();
            m_page = Page {};
            m_page->tab = required(keyword, rest);
            // Counted in UTF-16 units, not bytes, so four CJK characters pass even though their
            // UTF-8 form is twelve bytes.
            if (QString::fromStdString(m_page->tab).size() > max_tab_characters)
                fail("a tab label has at most " + std::to_string(max_tab_characters) + " characters");
        } else if (keyword == "heading") {
            page(keyword).heading = required(keyword, rest);
        } else if (keyword == "symbol") {
            page(keyword).symbol = required(keyword, rest);
        } else if (keyword == "sound") {
            page(keyword).sound = required(keyword, rest);
        } else if (keyword == "mouth") {
            // Accepts "o s r" for a fixed shape, or "o s r -> o s r" for a glide; each number must
            // be a fraction from 0 to 1.
            page(keyword).mouth = movement<MouthShape>(rest, [this](std::vector<std::string_view> const& values) {
                if (values.size() != 3)
                    fail("a mouth shape is three numbers: opening, spread, rounding");
                return MouthShape { fraction(values[0]), fraction(values[1]), fraction(values[2]) };
            });
        } else if (keyword == "tongue") {
            page(keyword).tongue = movement<TonguePlace>(rest, [this](std::vector<std::string_view> const& values) {
                if (values.size() != 2)
                    fail("a tongue place is two words: front/central/back and high/mid/low");
                // Each tongue word maps to 0, 0.5 or 1 on its axis, so "back low" gives {1, 1}.
                return TonguePlace { named(values[0], { { "front", 0 }, { "central", 0.5 }, { "back", 1 } }),
                                     named(values[1], { { "high", 0 }, { "mid", 0.5 }, { "low", 1 } }) };
            });
        } else if (keyword == "text") {
            page(keyword).texts.push_back(required(keyword, rest));
        } else if (keyword == "word") {
            page(keyword).words.push_back(word(rest));
        } else if (keyword == "pair") {
            // Splits at the first '|'. Each side is a full word with its own transcription. A
            // second 'pair' statement replaces the first.
            auto const bar = rest.find('|');
            if (bar == std::string_view::npos)
                fail("a pair is two words separated by '|'");
            page(keyword).pair = std::pair { word(trimmed(rest.substr(0, bar))), word(trimmed(rest.substr(bar + 1))) };
        } else {
            fail("unknown statement '" + std::string(keyword) + "'");
        }
    }

    template<typename T, typename ReadOne>
    Movement<T> movement(std::string_view rest, ReadOne read_one)
    {
        // Text before "->" is the start shape and text after it is the end. With no arrow,
        // substr(0, npos) takes all of `rest`, and `end` stays empty.
        auto const arrow = rest.find("->");
        Movement<T> result { read_one(split_words(rest.substr(0, arrow))), std::nullopt };
        if (arrow != std::string_view::npos)
            result.end = read_one(split_words(rest.substr(arrow + 2)));
        return result;
    }

    double fraction(std::string_view text) const
    {
        double value = 0;
        // The whole text must be consumed and the value must lie in [0, 1], so "1.5" and "0.5x"
        // both fail.
        auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc {} || end != text.data() + text.size() || value < 0 || value > 1)
            fail("'" + std::string(text) + "' is not a number from 0 to 1");
        return value;
    }

    double named(std::string_view text, std::map<std::string_view, double> const& names) const
    {
        auto const found = names.find(text);
        if (found == names.end())
            fail("'" + std::string(text) + "' is not a place on the vowel chart");
        return found->second;
    }

    Word word(std::string_view rest) const
    {
        auto const parts = split_words(rest);
        if (parts.size() < 2)
            fail("a word is its spelling and its KK transcription");
        // A spelling may hold spaces ("green house"); the transcription is the last part.
        auto const kk = parts.back();
        // The spelling is `rest` with the last part cut off and then trimmed. This holds because
        // `rest` arrives trimmed, so the last part sits at its very end.
        Word result { std::string(trimmed(rest.substr(0, rest.size() - kk.size()))), std::string(kk) };
        // Brackets may not nest or close early (the depth stays 0 or 1), all must close, and at
        // least one '[' must appear. So "b[oo]k" passes, while "b[o[o]]k" and "book" fail.
        int depth = 0;
        bool marked = false;
        for (char c : result.spelling) {
            depth += c == '[' ? 1 : c == ']' ? -1 : 0;
            marked = marked || c == '[';
            if (depth < 0 || depth > 1)
                fail("the brackets of '" + result.spelling + "' do not pair up");
        }
        if (depth != 0 || !marked)
            fail("'" + result.spelling + "' marks no letters with brackets");
        return result;
    }

    void finish_page()
    {
        // Does nothing when no page is open, so `run` can call it unconditionally.
        if (!m_page)
            return;
        Page& done = *m_page;
        if (done.heading.empty())
            fail("page '" + done.tab + "' has no heading");
        if (!done.symbol.empty() && done.sound.empty())
            fail("page '" + done.tab + "' has a symbol but no sound");
        if (done.texts.size() > max_texts)
            fail("page '" + done.tab + "' has more than " + std::to_string(max_texts) + " paragraphs");
        // Rule pages (no symbol) allow up to 8 words and symbol pages 4. Only a symbol page may
        // have a pair.
        auto const max_words = done.symbol.empty() ? max_rule_page_words : max_symbol_page_words;
        if (done.words.size() > max_words)
            fail("page '" + done.tab + "' has more than " + std::to_string(max_words) + " words");
        if (done.symbol.empty() && done.pair)
            fail("page '" + done.tab + "' has a pair but no symbol");
        m_lesson.pages.push_back(std::move(done));
        // Afterwards `m_page` is empty, so page statements fail until the next 'page' line.
        m_page.reset();
    }

    Lesson m_lesson;
    std::optional<Page> m_page;
    int m_line { 0 };
};

}

// For example, "b[oo]k" gives "book".
std::string Word::plain() const
{
    std::string result;
    for (char c : spelling)
        if (c != '[' && c != ']')
            result += c;
    return result;
}

Lesson parse_lesson(std::string_view text, std::string name)
{
    // A fresh Parser for each call, so no state carries over between lessons.
    return Parser(std::move(name)).run(text);
}

Lesson read_lesson(std::filesystem::path const& path)
{
    // Binary mode keeps the bytes exactly as written. The file stem becomes the lesson name, so
    // "unit7.lesson" gives "unit7".
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SourceError(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parse_lesson(text.str(), path.stem().string());
}

}
