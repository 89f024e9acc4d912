// The text form of the assembler (see assembler.h).

#include "flash/avm1/assembler.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace flash::avm1 {

namespace {

// Word also carries the literal "-Infinity". Punctuation is one of ( ) { } , :. The lexer drops
// semicolons, and End is a single trailing sentinel.
enum class TokenKind { Word, Number, String, Punctuation, End };

struct Token {
    TokenKind kind { TokenKind::End };
    std::string text;
    // Counts from 1 and is the line the lexer was on when the token was produced; the parser
    // reports errors with it.
    int line { 0 };
};

// Turns source text into a flat token list in one pass. Whitespace and comments are skipped, and
// the first bad character stops everything.
class Lexer {
public:
    explicit Lexer(std::string_view source) : m_source(source) { }

    // The branch order matters. A sign counts as a number only when a digit follows it, so "-5" is
    // one Number while "-Infinity" reaches its own branch. "-.5" matches neither and is reported
    // as an unexpected '-'.
    Result<std::vector<Token>> tokens()
    {
        std::vector<Token> result;
        while (true) {
            skip_space();
            if (m_offset >= m_source.size())
                break;
            char c = m_source[m_offset];
            if (c == '"') {
                result.push_back(TRY(string()));
            } else if (std::isdigit(static_cast<unsigned char>(c)) || ((c == '-' || c == '+') && next_is_digit())) {
                result.push_back(number());
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
                std::size_t start = m_offset;
                while (m_offset < m_source.size()
                    && (std::isalnum(static_cast<unsigned char>(m_source[m_offset])) || m_source[m_offset] == '_' || m_source[m_offset] == '$'))
                    ++m_offset;
                // Later characters may be digits, so "r1" is one word and its ':' is a separate
                // token.
                result.push_back({ TokenKind::Word, std::string(m_source.substr(start, m_offset - start)), m_line });
            } else if (c == '-' && m_source.compare(m_offset, 9, "-Infinity") == 0) {
                m_offset += 9;
                result.push_back({ TokenKind::Word, "-Infinity", m_line });
            } else if (std::string_view("(){},:;").find(c) != std::string_view::npos) {
                ++m_offset;
                // Semicolons separate nothing for the parser: each action reads its own operands,
                // so "a; b" and two lines tokenize the same.
                if (c != ';')
                    result.push_back({ TokenKind::Punctuation, std::string(1, c), m_line });
            } else {
                return error("unexpected character '" + std::string(1, c) + "'");
            }
        }
        // The End sentinel lets the parser's peek and next clamp to it instead of reading past the
        // vector.
        result.push_back({ TokenKind::End, "", m_line });
        return result;
    }

private:
    Error error(std::string message) const
    {
        return make_error(ErrorKind::Invalid, "line " + std::to_string(m_line) + ": " + message);
    }

    bool next_is_digit() const
    {
        return m_offset + 1 < m_source.size() && std::isdigit(static_cast<unsigned char>(m_source[m_offset + 1]));
    }

    // This is the only place that advances m_line. A "//" comment stops before its newline, so the
    // next pass still counts it.
    void skip_space()
    {
        while (m_offset < m_source.size()) {
            char c = m_source[m_offset];
            if (c == '\n') {
                ++m_line;
                ++m_offset;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++m_offset;
            } else if (m_source.compare(m_offset, 2, "//") == 0) {
                while (m_offset < m_source.size() && m_source[m_offset] != '\n')
                    ++m_offset;
            } else {
                break;
            }
        }
    }

    // The first character, a digit or sign, is taken unchecked. Letters and dots follow, so
    // "0x2A", "1.5f" and "1e3" each stay whole and are judged by the parser. A sign is taken only
    // right after e or E, and only when the token does not start with "0x". "1e-3" is therefore
    // one token, but "0x1e-3" stops before the '-' because e is a hex digit there.
    Token number()
    {
        std::size_t start = m_offset++;
        while (m_offset < m_source.size()) {
            char c = m_source[m_offset];
            bool exponent_sign = (c == '-' || c == '+') && (m_source[m_offset - 1] == 'e' || m_source[m_offset - 1] == 'E')
                && m_source.compare(start, 2, "0x") != 0;
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || exponent_sign)
                ++m_offset;
            else
                break;
        }
        return { TokenKind::Number, std::string(m_source.substr(start, m_offset - start)), m_line };
    }

    Result<Token> string()
    {
        ++m_offset;
        std::string text;
        while (m_offset < m_source.size() && m_source[m_offset] != '"') {
            char c = m_source[m_offset++];
            if (c != '\\') {
                text.push_back(c);
                continue;
            }
            // A backslash as the last character ends the loop, and the check below then reports an
            // unclosed string.
            if (m_offset >= m_source.size())
                break;
            char escaped = m_source[m_offset++];
            switch (escaped) {
            case 'n':
                text.push_back('\n');
                break;
            case 'r':
                text.push_back('\r');
                break;
            case 't':
                text.push_back('\t');
                break;
            case 'x': {
                if (m_offset + 2 > m_source.size())
                    return error("a \\x escape needs two hex digits");
                text.push_back(static_cast<char>(std::strtol(std::string(m_source.substr(m_offset, 2)).c_str(), nullptr, 16)));
                m_offset += 2;
                break;
            }
            default:
                text.push_back(escaped);
            }
        }
        if (m_offset >= m_source.size())
            return error("a string is not closed");
        ++m_offset;
        return Token { TokenKind::String, text, m_line };
    }

    std::string_view m_source;
    std::size_t m_offset { 0 };
    int m_line { 1 };
};

// ASCII-only folding, used so action words and catch/finally match in any case. Labels and pushed
// words such as true are compared exactly.
std::string lower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// Calls the matching Assembler method as each statement is read, so bytes come out in source
// order. m_blocks mirrors the Assembler's begin/end nesting so each '}' knows which end to call.
// Labels may be jumped to before they are bound, since finish resolves them.
class Parser {
public:
    Parser(std::vector<Token> tokens, int version) : m_tokens(std::move(tokens)), m_assembler(version) { }

    Result<std::vector<std::uint8_t>> run()
    {
        while (peek().kind != TokenKind::End)
            TRY(statement());
        // This is checked before finish, so an unclosed block is reported here with the last line.
        if (!m_blocks.empty())
            return error("a block is not closed");
        return m_assembler.finish();
    }

private:
    enum class Block { Function, With, Try, Catch, Finally };

    Token const& peek(std::size_t ahead = 0) const
    {
        std::size_t index = std::min(m_position + ahead, m_tokens.size() - 1);
        return m_tokens[index];
    }
    // Still increments past the end, but the clamp means further reads keep returning End.
    Token const& next() { return m_tokens[std::min(m_position++, m_tokens.size() - 1)]; }
    bool accept(std::string_view punctuation)
    {
        if (peek().kind == TokenKind::Punctuation && peek().text == punctuation) {
            ++m_position;
            return true;
        }
        return false;
    }
    // Uses the line of the token about to be read. Where a caller already consumed the offending
    // token, that is the line of the token after it.
    Error error(std::string message) const
    {
        return make_error(ErrorKind::Invalid, "line " + std::to_string(peek().line) + ": " + message);
    }
    Result<void> expect(std::string_view punctuation)
    {
        if (!accept(punctuation))
            return error("expected '" + std::string(punctuation) + "'");
        return {};
    }

    Result<std::string> string_token()
    {
        if (peek().kind != TokenKind::String)
            return error("expected a string");
        return next().text;
    }

    // strtoll with base 0 takes decimal, 0x hex and leading-zero octal, so "010" is 8. Leftover
    // characters, as in "1.5" or "2f", are rejected, and both bounds are inclusive.
    Result<long long> integer_token(long long lowest, long long highest)
    {
        if (peek().kind != TokenKind::Number)
            return error("expected a number");
        std::string text = next().text;
        char* end = nullptr;
        long long value = std::strtoll(text.c_str(), &end, 0);
        if (*end != '\0' || value < lowest || value > highest)
            return error("'" + text + "' is not a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
        return value;
    }

    // A name gets its Label on first mention, whether from a jump, an if or a binding, so forward
    // references share one label.
    Label label(std::string const& name)
    {
        auto it = m_labels.find(name);
        if (it != m_labels.end())
            return it->second;
        Label created = m_assembler.label();
        m_labels.emplace(name, created);
        return created;
    }

    // "r:1" after the word "r" was read.
    Result<std::uint8_t> register_suffix()
    {
        TRY(expect(":"));
        return static_cast<std::uint8_t>(TRY(integer_token(0, 255)));
    }

    // Numbers are classified in order. A trailing f without x gives Float ("1.5f"), while "0xff"
    // stays the integer 255 because f is a hex digit. A '.', e or E without x gives Double ("1e3"
    // is 1000.0). Otherwise an int32-range value gives Integer, and an out-of-range one falls
    // through to strtod, so 3000000000 becomes a double. Words are matched case-sensitively.
    Result<PushValue> push_value()
    {
        Token const& token = peek();
        if (token.kind == TokenKind::String)
            return PushValue(next().text);
        if (token.kind == TokenKind::Number) {
            std::string text = next().text;
            if (!text.empty() && (text.back() == 'f' || text.back() == 'F') && text.find('x') == std::string::npos)
                return PushValue(push::Float { std::strtof(text.c_str(), nullptr) });
            bool is_double = text.find_first_of(".eE") != std::string::npos && text.find('x') == std::string::npos;
            char* end = nullptr;
            if (!is_double) {
                long long value = std::strtoll(text.c_str(), &end, 0);
                if (*end == '\0' && value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
                    return PushValue(static_cast<std::int32_t>(value));
            }
            double value = std::strtod(text.c_str(), &end);
            if (*end != '\0')
                return error("'" + text + "' is not a number");
            return PushValue(value);
        }
        if (token.kind == TokenKind::Word) {
            std::string word = next().text;
            if (word == "true" || word == "false")
                return PushValue(word == "true");
            if (word == "null")
                return PushValue(push::Null {});
            if (word == "undefined")
                return PushValue(push::Undefined {});
            if (word == "NaN")
                return PushValue(std::numeric_limits<double>::quiet_NaN());
            if (word == "Infinity")
                return PushValue(std::numeric_limits<double>::infinity());
            if (word == "-Infinity")
                return PushValue(-std::numeric_limits<double>::infinity());
            if (word == "r")
                return PushValue(push::Register { TRY(register_suffix()) });
            // "c:N" takes a constant-pool index from 0 to 65535.
            if (word == "c") {
                TRY(expect(":"));
                return PushValue(push::Constant { static_cast<std::uint16_t>(TRY(integer_token(0, 65535))) });
            }
            return error("'" + word + "' is no value to push");
        }
        return error("expected a value to push");
    }

    // Closing a Try looks ahead for catch or finally, and closing a Catch looks ahead for finally.
    // If either follows, the try continues, so "try { } catch { } finally { }" calls begin_try,
    // begin_catch, begin_finally and end_try once each. Otherwise the try ends at this brace.
    Result<void> close_block()
    {
        if (m_blocks.empty())
            return error("'}' without a block");
        Block block = m_blocks.back();
        m_blocks.pop_back();
        switch (block) {
        case Block::Function:
            m_assembler.end_function();
            return {};
        case Block::With:
            m_assembler.end_with();
            return {};
        case Block::Try:
        case Block::Catch:
            if (block == Block::Try && peek().kind == TokenKind::Word && lower(peek().text) == "catch") {
                next();
                TRY(expect("{"));
                m_assembler.begin_catch();
                m_blocks.push_back(Block::Catch);
                return {};
            }
            if (peek().kind == TokenKind::Word && lower(peek().text) == "finally") {
                next();
                TRY(expect("{"));
                m_assembler.begin_finally();
                m_blocks.push_back(Block::Finally);
                return {};
            }
            m_assembler.end_try();
            return {};
        case Block::Finally:
            m_assembler.end_try();
            return {};
        }
        return {};
    }

    // function2 reads the register count and then the flags before the parameter list, as in
    // "function2 "f" 4 0x2A (r1:a, b)". Parameters are comma-separated words.
    Result<void> function(bool function2)
    {
        std::string name = TRY(string_token());
        std::uint8_t registers = 0;
        std::uint16_t flags = 0;
        if (function2) {
            registers = static_cast<std::uint8_t>(TRY(integer_token(0, 255)));
            flags = static_cast<std::uint16_t>(TRY(integer_token(0, 65535)));
        }
        TRY(expect("("));
        std::vector<FunctionParameter> parameters;
        while (!accept(")")) {
            if (!parameters.empty())
                TRY(expect(","));
            if (peek().kind != TokenKind::Word)
                return error("expected a parameter name");
            FunctionParameter parameter;
            std::string word = next().text;
            // "r1:name" puts the parameter in register 1.
            if (function2 && word.size() > 1 && word[0] == 'r' && std::isdigit(static_cast<unsigned char>(word[1])) && accept(":")) {
                parameter.register_index = static_cast<std::uint8_t>(std::min(255, std::atoi(word.c_str() + 1)));
                if (peek().kind != TokenKind::Word)
                    return error("expected a parameter name");
                word = next().text;
            }
            parameter.name = word;
            parameters.push_back(parameter);
        }
        TRY(expect("{"));
        if (function2) {
            m_assembler.begin_function2(name, registers, flags, parameters);
        } else {
            std::vector<std::string> names;
            for (auto const& parameter : parameters)
                names.push_back(parameter.name);
            m_assembler.begin_function(name, names);
        }
        m_blocks.push_back(Block::Function);
        return {};
    }

    Result<void> statement()
    {
        if (accept("}"))
            return close_block();
        if (peek().kind != TokenKind::Word)
            return error("expected an action");
        // "name:" binds a label.
        if (peek(1).kind == TokenKind::Punctuation && peek(1).text == ":" && peek().text != "r" && peek().text != "c") {
            std::string name = next().text;
            next();
            m_assembler.bind(label(name));
            return {};
        }
        // Action names are case-insensitive: "getVariable" and "GETVARIABLE" both match.
        std::string word = lower(next().text);
        if (word == "push") {
            std::vector<PushValue> values;
            // push needs at least one value. Further values follow commas.
            do
                values.push_back(TRY(push_value()));
            while (accept(","));
            m_assembler.push(values);
        } else if (word == "constants") {
            std::vector<std::string> strings;
            // "constants" with no strings writes an empty pool.
            if (peek().kind == TokenKind::String) {
                do
                    strings.push_back(TRY(string_token()));
                while (accept(","));
            }
            m_assembler.constant_pool(strings);
        } else if (word == "jump" || word == "if") {
            if (peek().kind != TokenKind::Word)
                return error("expected a label");
            Label target = label(next().text);
            if (word == "jump")
                m_assembler.jump(target);
            else
                m_assembler.branch_if(target);
        } else if (word == "storeregister") {
            m_assembler.store_register(static_cast<std::uint8_t>(TRY(integer_token(0, 255))));
        } else if (word == "gotoframe") {
            m_assembler.goto_frame(static_cast<std::uint16_t>(TRY(integer_token(0, 65535))));
        } else if (word == "gotolabel") {
            m_assembler.goto_label(TRY(string_token()));
        } else if (word == "gotoframe2") {
            if (peek().kind != TokenKind::Word)
                return error("expected play or stop");
            // Any word other than play, in any case, means stop. A bias is read only if a number
            // follows.
            bool play = lower(next().text) == "play";
            std::optional<std::uint16_t> bias;
            if (peek().kind == TokenKind::Number)
                bias = static_cast<std::uint16_t>(TRY(integer_token(0, 65535)));
            m_assembler.goto_frame2(play, bias);
        } else if (word == "geturl") {
            // The URL is read before the target, since the two string tokens come in that order.
            std::string url = TRY(string_token());
            TRY(expect(","));
            m_assembler.get_url(url, TRY(string_token()));
        } else if (word == "geturl2") {
            m_assembler.get_url2(static_cast<std::uint8_t>(TRY(integer_token(0, 255))));
        } else if (word == "settarget") {
            m_assembler.set_target(TRY(string_token()));
        } else if (word == "waitforframe") {
            auto frame = static_cast<std::uint16_t>(TRY(integer_token(0, 65535)));
            TRY(expect(","));
            m_assembler.wait_for_frame(frame, static_cast<std::uint8_t>(TRY(integer_token(0, 255))));
        } else if (word == "waitforframe2") {
            m_assembler.wait_for_frame2(static_cast<std::uint8_t>(TRY(integer_token(0, 255))));
        } else if (word == "function" || word == "function2") {
            TRY(function(word == "function2"));
        } else if (word == "with") {
            TRY(expect("{"));
            m_assembler.begin_with();
            m_blocks.push_back(Block::With);
        } else if (word == "try") {
            // A string names a catch variable. The word "r" (lowercase only) is consumed by the
            // comma expression and then ":N" picks a register. Anything else means no catch
            // target.
            std::optional<CatchTarget> target;
            if (peek().kind == TokenKind::String)
                target = CatchTarget(TRY(string_token()));
            else if (peek().kind == TokenKind::Word && peek().text == "r" && (next(), true))
                target = CatchTarget(push::Register { TRY(register_suffix()) });
            TRY(expect("{"));
            m_assembler.begin_try(target);
            m_blocks.push_back(Block::Try);
        } else if (word == "call") {
            m_assembler.call();
        } else if (word == "raw") {
            // Reads bytes until a non-number. "raw" alone appends nothing.
            std::vector<std::uint8_t> bytes;
            while (peek().kind == TokenKind::Number)
                bytes.push_back(static_cast<std::uint8_t>(TRY(integer_token(0, 255))));
            m_assembler.raw(bytes);
        } else if (auto info = action_info(word); info && !info->has_payload) {
            m_assembler.action(info->code);
        } else {
            return error("'" + word + "' is no action this assembler knows");
        }
        return {};
    }

    std::vector<Token> m_tokens;
    std::size_t m_position { 0 };
    Assembler m_assembler;
    std::map<std::string, Label> m_labels;
    std::vector<Block> m_blocks;
};

}

// All input is tokenized before any parsing, so a lexical error anywhere fails before a single
// byte is built. Each call uses a fresh Assembler for the given version.
Result<std::vector<std::uint8_t>> assemble(std::string_view source, int swf_version)
{
    auto tokens = TRY(Lexer(source).tokens());
    return Parser(std::move(tokens), swf_version).run();
}

}
