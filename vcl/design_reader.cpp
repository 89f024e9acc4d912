/*
 * Turns the text form of a window's design into a tree of DesignObject values, each holding its
 * properties and nested objects. One Parser walks the text with a single cursor and a line
 * counter. read_root reads one object, and read_object recurses into child objects. Each property
 * value goes to read_value, which picks a reader by the value's first character. Readers skip
 * whitespace before they read, and that skipping is where lines are counted. Any malformed input
 * stops the walk at once by throwing EParserError with the current line.
 */
#include "vcl/design_reader.h"

#include "vcl/exception.h"

#include <cctype>

namespace vcl {

namespace {

// Limits that keep a damaged design from asking for unbounded work.
constexpr int deepest_nesting = 32;
// Caps a {...} value at 1,048,576 bytes, that is 2,097,152 hexadecimal digits.
constexpr qsizetype largest_binary = 1 << 20;

class Parser {
public:
    explicit Parser(QString const& text)
        : m_text(text)
    {
    }

    // The whole text must be one object. Whitespace may follow its final end; anything else, such
    // as a second top-level object, fails.
    DesignObject read_root()
    {
        skip_space();
        DesignObject root = read_object(0);
        skip_space();
        if (!at_end())
            fail(QStringLiteral("text after the end of the design"));
        return root;
    }

private:
    [[noreturn]] void fail(QString const& what) const
    {
        // m_line is where the cursor stands when the error is found, which can be later than the
        // start of the faulty construct.
        throw EParserError(QStringLiteral("Line %1: %2").arg(m_line).arg(what));
    }

    bool at_end() const { return m_at >= m_text.size(); }
    // At the end this returns a null QChar, which matches none of the characters tested for, so
    // scanning loops stop and expectations fail there.
    QChar peek() const { return at_end() ? QChar() : m_text[m_at]; }

    void skip_space()
    {
        while (!at_end()) {
            QChar const c = peek();
            // A newline is counted as it is stepped over. Quoted texts reject newlines, so this is
            // where lines advance.
            if (c == QLatin1Char('\n'))
                ++m_line;
            if (!c.isSpace())
                return;
            ++m_at;
        }
    }

    void expect(QChar c)
    {
        skip_space();
        if (peek() != c)
            fail(QStringLiteral("'%1' expected").arg(c));
        ++m_at;
    }

    QString read_identifier()
    {
        skip_space();
        qsizetype const start = m_at;
        // Any run of letters, digits and underscores counts, including one that starts with a
        // digit.
        while (!at_end() && (peek().isLetterOrNumber() || peek() == QLatin1Char('_')))
            ++m_at;
        if (start == m_at)
            fail(QStringLiteral("name expected"));
        return m_text.mid(start, m_at - start);
    }

    QString read_dotted_name()
    {
        QString name = read_identifier();
        // A dot must follow a name with no space before it, as in Font.Style. With "Font .Style",
        // only Font is read, and the '=' check then fails.
        while (peek() == QLatin1Char('.')) {
            ++m_at;
            name += QLatin1Char('.') + read_identifier();
        }
        return name;
    }

    DesignObject read_object(int depth)
    {
        // The root is depth 0, so a design can nest 33 levels of objects; the 34th fails.
        if (depth > deepest_nesting)
            fail(QStringLiteral("objects nested too deeply"));
        DesignObject object;
        object.line = m_line;
        // Callers have already skipped the whitespace before the keyword, so the recorded line is
        // the line of 'object' itself.
        if (read_identifier() != QStringLiteral("object"))
            fail(QStringLiteral("'object' expected"));
        object.name = read_identifier();
        expect(QLatin1Char(':'));
        object.class_name = read_identifier();
        for (;;) {
            skip_space();
            if (at_end())
                fail(QStringLiteral("'end' expected"));
            // Saves the cursor and line so that, if the word is 'object', read_object can restart
            // at the keyword and record its line.
            qsizetype const mark = m_at;
            int const line = m_line;
            QString const word = read_dotted_name();
            // The same word decides between a property and 'end', so no property can be named end.
            if (word == QStringLiteral("end"))
                return object;
            if (word == QStringLiteral("object")) {
                m_at = mark;
                m_line = line;
                object.children.push_back(read_object(depth + 1));
                continue;
            }
            expect(QLatin1Char('='));
            // The property keeps the line of its name, not of its value.
            object.properties.push_back({ word, read_value(), line });
        }
    }

    DesignValue read_value()
    {
        skip_space();
        QChar const c = peek();
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return { DesignValue::Kind::String, 0, read_string(), {}, {} };
        // A sign or digit starts a number. Anything unmatched is read as a bare identifier, so an
        // empty value or a punctuation start fails there with "name expected".
        if (c == QLatin1Char('-') || c.isDigit())
            return read_integer();
        if (c == QLatin1Char('['))
            return read_set();
        if (c == QLatin1Char('('))
            return read_list();
        if (c == QLatin1Char('{'))
            return read_binary();
        return { DesignValue::Kind::Identifier, 0, read_identifier(), {}, {} };
    }

    DesignValue read_integer()
    {
        qsizetype const start = m_at;
        if (peek() == QLatin1Char('-'))
            ++m_at;
        while (!at_end() && peek().isDigit())
            ++m_at;
        bool ok = false;
        // "-12" gives -12. A lone '-' or a value outside the 64-bit range makes toLongLong fail.
        std::int64_t const value = m_text.mid(start, m_at - start).toLongLong(&ok);
        if (!ok)
            fail(QStringLiteral("number expected"));
        return { DesignValue::Kind::Integer, value, {}, {}, {} };
    }

    // One text: quoted parts and #character codes next to each other, parts joined by '+'.
    QString read_string()
    {
        QString text;
        for (;;) {
            QChar const c = peek();
            if (c == QLatin1Char('\'')) {
                ++m_at;
                for (;;) {
                    if (at_end() || peek() == QLatin1Char('\n'))
                        fail(QStringLiteral("unterminated text"));
                    QChar const t = m_text[m_at++];
                    if (t != QLatin1Char('\'')) {
                        text += t;
                        continue;
                    }
                    // Inside quotes, a doubled quote stands for one quote, so 'it''s' gives it's.
                    // A quote followed by anything else ends this part.
                    if (peek() != QLatin1Char('\''))
                        break;
                    text += QLatin1Char('\'');
                    ++m_at;
                }
            } else if (c == QLatin1Char('#')) {
                ++m_at;
                qsizetype const start = m_at;
                while (!at_end() && peek().isDigit())
                    ++m_at;
                bool ok = false;
                uint const code = m_text.mid(start, m_at - start).toUInt(&ok);
                // The code must be decimal digits that fit one UTF-16 unit. #65 gives A, while a
                // bare # or #70000 fails.
                if (!ok || code > 0xFFFF)
                    fail(QStringLiteral("character code expected"));
                text += QChar(char16_t(code));
            } else {
                // Parts written side by side join directly, so 'a'#66 gives aB. Past whitespace, a
                // '+' joins another part: 'ab' + #67 gives abC. Without a '+', the cursor and line
                // are restored, so the caller's skip_space counts those newlines once, not twice.
                qsizetype const mark = m_at;
                int const line = m_line;
                skip_space();
                if (peek() == QLatin1Char('+')) {
                    ++m_at;
                    skip_space();
                    if (peek() != QLatin1Char('\'') && peek() != QLatin1Char('#'))
                        fail(QStringLiteral("text expected after '+'"));
                    continue;
                }
                m_at = mark;
                m_line = line;
                return text;
            }
        }
    }

    DesignValue read_set()
    {
        DesignValue value { DesignValue::Kind::Set, 0, {}, {}, {} };
        expect(QLatin1Char('['));
        skip_space();
        // [] gives an empty set. Otherwise names are separated by commas, and a trailing comma
        // fails because a name must follow it.
        if (peek() == QLatin1Char(']')) {
            ++m_at;
            return value;
        }
        for (;;) {
            value.items.append(read_identifier());
            skip_space();
            if (peek() == QLatin1Char(']')) {
                ++m_at;
                return value;
            }
            expect(QLatin1Char(','));
        }
    }

    DesignValue read_list()
    {
        DesignValue value { DesignValue::Kind::List, 0, {}, {}, {} };
        expect(QLatin1Char('('));
        for (;;) {
            skip_space();
            if (peek() == QLatin1Char(')')) {
                ++m_at;
                return value;
            }
            // Texts are separated only by whitespace, and each may join parts with '+'. () gives
            // an empty list.
            if (peek() != QLatin1Char('\'') && peek() != QLatin1Char('#'))
                fail(QStringLiteral("text expected in the list"));
            value.items.append(read_string());
        }
    }

    DesignValue read_binary()
    {
        DesignValue value { DesignValue::Kind::Binary, 0, {}, {}, {} };
        expect(QLatin1Char('{'));
        QByteArray hex;
        for (;;) {
            skip_space();
            if (at_end())
                fail(QStringLiteral("'}' expected"));
            // Whitespace between digits is skipped, so { 0A 1B } and {0A1B} both give the bytes 0A
            // 1B.
            QChar const c = m_text[m_at++];
            if (c == QLatin1Char('}'))
                break;
            if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7F)
                fail(QStringLiteral("hexadecimal digit expected"));
            // Checked before appending, so no more than 2 * largest_binary digits are ever kept.
            if (hex.size() >= 2 * largest_binary)
                fail(QStringLiteral("binary data too large"));
            hex.append(c.toLatin1());
        }
        // fromHex pairs digits from the start, so an odd count is refused here instead.
        if (hex.size() % 2 != 0)
            fail(QStringLiteral("odd number of hexadecimal digits"));
        value.bytes = QByteArray::fromHex(hex);
        return value;
    }

    // The parser reads the caller's text in place and must not outlive it. ReadDesign keeps it
    // only for one call.
    QString const& m_text;
    // An index into m_text in UTF-16 units. m_line starts at 1 and counts the newlines passed.
    qsizetype m_at = 0;
    int m_line = 1;
};

}

DesignObject ReadDesign(QString const& text)
{
    return Parser(text).read_root();
}

}
