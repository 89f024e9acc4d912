/*
 * Turns a buffer of action bytecode into the assembler's text, one line per action, in two passes.
 * run first splits the bytes into actions and records every jump target that lands on an action
 * boundary as a label. An action is a code byte, plus a little-endian 16-bit length and payload
 * for codes 0x80 and up. emit then prints each action, keeping function, with and try bodies
 * inside braces on the m_blocks stack. An action is printed as text only when its payload reads
 * fully; other actions, and any bytes after the last whole action, are printed raw.
 */
#include "flash/avm1/disassembler.h"

#include "flash/avm1/ansi_codec.h"
#include "flash/avm1/assembler.h"
#include "flash/avm1/opcodes.h"
#include "flash/avm1/payload_reader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

namespace flash::avm1 {

namespace {

// One parsed action: start is its offset in the buffer, next the offset just past its payload, and
// payload a view into the caller's bytes, empty for codes below 0x80.
struct Action {
    std::size_t start;
    std::size_t next;
    std::uint8_t code;
    std::span<std::uint8_t const> payload;
};

// Wraps text in double quotes, escaping quote, backslash, newline, CR and tab by name and other
// bytes below 0x20 as \xNN, so 0x01 becomes \x01; bytes from 0x20 up, including those above 0x7f,
// pass through unchanged.
std::string quote(std::string_view text)
{
    std::string result = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            result += "\\\"";
            break;
        case '\\':
            result += "\\\\";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
                result += buffer;
            } else {
                result.push_back(static_cast<char>(c));
            }
        }
    }
    return result + "\"";
}

// Seventeen significant digits give back the exact double; when the result has neither '.' nor
// 'e', ".0" is added, so 3 prints as "3.0" and stays apart from the plain "3" an Integer push
// prints.
std::string format_double(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    std::string text = buffer;
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

// Label text for a byte offset: 15 gives "L15".
std::string label_name(std::size_t offset)
{
    std::string name = "L";
    name += std::to_string(offset);
    return name;
}

// Bytes as "raw" followed by each byte in hex, so {0x96, 0x02} gives "raw 0x96 0x02".
std::string raw(std::span<std::uint8_t const> bytes)
{
    std::string text = "raw";
    for (auto byte : bytes) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, " 0x%02x", byte);
        text += buffer;
    }
    return text;
}

// Holds the state of one disassembly; run appends to m_actions, m_starts and m_text without
// clearing them, so it is meant to run once per object.
class Disassembler {
public:
    // Below version 6, strings are decoded through AnsiCodec; from 6 on m_ansi stays null and
    // string bytes are taken verbatim.
    Disassembler(std::span<std::uint8_t const> bytes, int version) : m_bytes(bytes), m_version(version)
    {
        if (version < 6)
            m_ansi = std::make_unique<AnsiCodec>();
    }

    std::string run()
    {
        std::size_t offset = 0;
        // First pass: split the whole buffer into actions, without reading payloads.
        while (offset < m_bytes.size()) {
            std::uint8_t code = m_bytes[offset];
            std::size_t next = offset + 1;
            std::span<std::uint8_t const> payload;
            if (code >= 0x80) {
                // A long action whose three-byte header or payload runs past the buffer stops the
                // scan; everything from its offset on is printed raw at the end.
                if (offset + 3 > m_bytes.size())
                    break;
                // For example the bytes 0x96 0x05 0x00 give length 5, so next is offset + 8.
                std::size_t length = m_bytes[offset + 1] | (m_bytes[offset + 2] << 8);
                if (offset + 3 + length > m_bytes.size())
                    break;
                payload = m_bytes.subspan(offset + 3, length);
                next = offset + 3 + length;
            }
            m_actions.push_back({ offset, next, code, payload });
            m_starts.insert(offset);
            offset = next;
        }
        // m_complete_end must be set before jump_target runs below, since it bounds targets;
        // inserting it as a start lets a jump to the end of the parsed code get a label.
        m_complete_end = offset;
        m_starts.insert(offset);
        // Only targets on an action boundary get labels; a jump into the middle of an action gets
        // none and emit prints it raw.
        for (auto const& action : m_actions) {
            if (auto target = jump_target(action); target && m_starts.count(*target))
                m_labels.insert(*target);
        }
        // The final action is flagged so emit can drop a zero byte that ends the buffer.
        for (std::size_t i = 0; i < m_actions.size(); ++i)
            emit(m_actions[i], i + 1 == m_actions.size());
        // fits keeps every block and transition end at or before m_complete_end, so this closes
        // all of them, with braces before the end label as in emit.
        close_blocks(m_complete_end);
        if (m_labels.count(m_complete_end))
            line(label_name(m_complete_end) + ":");
        // Bytes after the last whole action come out as one raw line.
        if (m_complete_end < m_bytes.size())
            line(raw(m_bytes.subspan(m_complete_end)));
        return m_text;
    }

private:
    // An open braced body: end is the offset before which its "}" is printed; a try's transitions
    // are in ascending offset order and are consumed from the front.
    struct Block {
        std::size_t end;
        std::vector<std::pair<std::size_t, std::string>> transitions;  // try: where "} catch {" goes
    };

    // A Jump or If with a two-byte payload holds a signed 16-bit offset added to next. For an
    // action at 10 with payload 0xFB 0xFF, next is 15 and the offset -5, so the target is 10.
    // Targets below 0 or past m_complete_end give nothing.
    std::optional<std::size_t> jump_target(Action const& action) const
    {
        if (action.code != static_cast<std::uint8_t>(ActionCode::Jump) && action.code != static_cast<std::uint8_t>(ActionCode::If))
            return std::nullopt;
        if (action.payload.size() != 2)
            return std::nullopt;
        auto offset = static_cast<std::int16_t>(action.payload[0] | (action.payload[1] << 8));
        auto target = static_cast<std::int64_t>(action.next) + offset;
        if (target < 0 || static_cast<std::size_t>(target) > m_complete_end)
            return std::nullopt;
        return static_cast<std::size_t>(target);
    }

    // Appends one line indented two spaces per depth.
    void line(std::string const& text, std::size_t depth)
    {
        m_text.append(2 * depth, ' ');
        m_text += text;
        m_text += '\n';
    }

    // Indents by the number of open blocks.
    void line(std::string const& text) { line(text, m_blocks.size()); }

    // Prints everything due at or before offset, innermost block first: pending try transitions at
    // the block's opening depth, then "}" for each block ending by offset. The block is popped
    // before its brace is printed, so the brace lines up with the opening line. Stops at the first
    // block still running past offset.
    void close_blocks(std::size_t offset)
    {
        while (!m_blocks.empty()) {
            auto& transitions = m_blocks.back().transitions;
            if (!transitions.empty() && transitions.front().first <= offset) {
                std::string text = transitions.front().second;
                transitions.erase(transitions.begin());
                line(text, m_blocks.size() - 1);
                continue;
            }
            if (m_blocks.back().end > offset)
                break;
            m_blocks.pop_back();
            line("}");
        }
    }

    // For versions before 6, converts the bytes to UTF-8 and clears ok unless converting back
    // gives the same bytes; otherwise returns the bytes unchanged. ok is only ever cleared here,
    // so one bad string refuses the whole action.
    std::string text_of(std::string_view bytes, bool& ok)
    {
        if (!m_ansi)
            return std::string(bytes);
        std::string text = m_ansi->to_utf8(bytes);
        ok = ok && m_ansi->from_utf8(text) == bytes;
        return text;
    }

    // The text of one action without a body, or nothing when its payload does not read cleanly.
    std::optional<std::string> simple(Action const& action)
    {
        auto info = action_info(action.code);
        // Actions newer than the movie come out raw: the assembler refuses them.
        if (!info || info->min_version > m_version)
            return std::nullopt;
        if (!info->has_payload)
            return std::string(info->name);
        PayloadReader reader(action.payload);
        bool ok = true;
        std::string text;
        switch (info->code) {
        case ActionCode::Push: {
            text = "push ";
            bool first = true;
            // Reads typed entries until the payload ends; an unknown type byte, a non-finite float
            // or a push with no entries at all refuses the action.
            while (!reader.at_end() && ok) {
                if (!first)
                    text += ", ";
                first = false;
                switch (static_cast<PushType>(reader.u8())) {
                case PushType::String:
                    text += quote(text_of(reader.cstring(), ok));
                    break;
                case PushType::Float: {
                    float value = reader.f32();
                    char buffer[32];
                    // Nine significant digits give back any float, e.g. 0.1f prints as
                    // 0.100000001f.
                    std::snprintf(buffer, sizeof buffer, "%.9gf", value);
                    text += buffer;
                    ok = ok && std::isfinite(value);
                    break;
                }
                case PushType::Null:
                    text += "null";
                    break;
                case PushType::Undefined:
                    text += "undefined";
                    break;
                case PushType::Register:
                    text += "r:" + std::to_string(reader.u8());
                    break;
                case PushType::Boolean:
                    text += reader.u8() ? "true" : "false";
                    break;
                case PushType::Double:
                    text += format_double(reader.swapped_f64());
                    break;
                case PushType::Integer:
                    // The four bytes are read unsigned and reinterpreted as signed, so 0xFFFFFFFF
                    // prints as -1.
                    text += std::to_string(static_cast<std::int32_t>(reader.u32()));
                    break;
                case PushType::Constant8:
                    text += "c:" + std::to_string(reader.u8());
                    break;
                case PushType::Constant16:
                    text += "c:" + std::to_string(reader.u16());
                    break;
                default:
                    ok = false;
                }
            }
            ok = ok && !first;
            break;
        }
        case ActionCode::ConstantPool: {
            std::size_t count = reader.u16();
            text = "constants";
            // The loop also stops once a read fails, so a count larger than the strings present
            // does not run on; the check after the switch then refuses the action.
            for (std::size_t i = 0; i < count && ok && !reader.failed(); ++i)
                text += (i ? ", " : " ") + quote(text_of(reader.cstring(), ok));
            break;
        }
        case ActionCode::StoreRegister:
            text = "storeRegister " + std::to_string(reader.u8());
            break;
        case ActionCode::GotoFrame:
            text = "gotoFrame " + std::to_string(reader.u16());
            break;
        case ActionCode::GoToLabel:
            text = "gotoLabel " + quote(text_of(reader.cstring(), ok));
            break;
        case ActionCode::GotoFrame2: {
            std::uint8_t flags = reader.u8();
            // Bit 0 chooses play or stop and bit 1 says a 16-bit number follows; any other bit set
            // refuses the action.
            text = std::string("gotoFrame2 ") + ((flags & 1) ? "play" : "stop");
            if (flags & 2)
                text += " " + std::to_string(reader.u16());
            ok = (flags & ~3) == 0;
            break;
        }
        case ActionCode::GetUrl: {
            // The URL is read into its own variable first because the operands of + are not
            // sequenced, so two reads in one expression could happen in either order.
            std::string url = quote(text_of(reader.cstring(), ok));
            text = "getUrl " + url + ", " + quote(text_of(reader.cstring(), ok));
            break;
        }
        case ActionCode::GetUrl2:
            text = "getUrl2 " + std::to_string(reader.u8());
            break;
        case ActionCode::SetTarget:
            text = "setTarget " + quote(text_of(reader.cstring(), ok));
            break;
        case ActionCode::WaitForFrame: {
            // Read first for the same reason: the u16 must come before the u8.
            std::uint16_t frame = reader.u16();
            text = "waitForFrame " + std::to_string(frame) + ", " + std::to_string(reader.u8());
            break;
        }
        case ActionCode::WaitForFrame2:
            text = "waitForFrame2 " + std::to_string(reader.u8());
            break;
        // Call carries a length field but no operands; any payload bytes leave the reader short of
        // its end, and the action comes out raw.
        case ActionCode::Call:
            text = "call";
            break;
        default:
            return std::nullopt;
        }
        // A payload that ran short or has bytes left over is not printed as text.
        if (!ok || reader.failed() || !reader.at_end())
            return std::nullopt;
        // Only a form that assembles back to the same bytes is printed as such.
        auto again = assemble(text, m_version);
        if (again.is_error())
            return std::nullopt;
        auto const& bytes = again.value();
        // The assembled result must be exactly one byte longer than the action, and only the
        // action's own bytes are compared. A push of one integer is 3 header plus 5 payload bytes,
        // so assemble must return 9 bytes whose first 8 match.
        std::size_t length = action.next - action.start;
        if (bytes.size() != length + 1 || std::memcmp(bytes.data(), m_bytes.data() + action.start, length) != 0)
            return std::nullopt;
        return text;
    }

    // A body end is usable only within the parsed code, on an action start or m_complete_end, and
    // not past the innermost open block's end, so bodies nest and braces fall between lines.
    bool fits(std::size_t end) const
    {
        if (end > m_complete_end || !m_starts.count(end))
            return false;
        return m_blocks.empty() || end <= m_blocks.back().end;
    }

    // Opens a function, with or try block; false when its sizes do not fit the code.
    bool block(Action const& action)
    {
        auto info = action_info(action.code);
        if (!info || info->min_version > m_version)
            return false;
        auto code = info->code;
        PayloadReader reader(action.payload);
        bool ok = true;
        if (code == ActionCode::DefineFunction || code == ActionCode::DefineFunction2) {
            bool function2 = code == ActionCode::DefineFunction2;
            std::string name = quote(text_of(reader.cstring(), ok));
            std::size_t count = reader.u16();
            std::string head = function2 ? "function2 " + name : "function " + name;
            if (function2) {
                // DefineFunction2 adds a register count and 16-bit flags, printed in decimal and
                // four hex digits, e.g. " 3 0x002a".
                unsigned registers = reader.u8();
                unsigned flags = reader.u16();
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, " %u 0x%04x", registers, flags);
                head += buffer;
            }
            head += " (";
            for (std::size_t i = 0; i < count && !reader.failed(); ++i) {
                std::uint8_t reg = function2 ? reader.u8() : 0;
                std::string parameter = text_of(reader.cstring(), ok);
                // Each parameter must be a word (a letter or underscore, then letters, digits,
                // underscore or $); anything else, including an empty name, refuses the block. A
                // nonzero register prints as r<n>: before the name; for DefineFunction reg is
                // always 0.
                bool word = !parameter.empty() && (std::isalpha(static_cast<unsigned char>(parameter[0])) || parameter[0] == '_');
                for (char c : parameter)
                    word = word && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$');
                ok = ok && word;
                if (i)
                    head += ", ";
                if (reg) {
                    head += 'r';
                    head += std::to_string(reg);
                    head += ':';
                }
                head += parameter;
            }
            // The body runs from action.next for size bytes; size 0 gives a body closed before the
            // next action.
            std::size_t size = reader.u16();
            if (!ok || reader.failed() || !reader.at_end() || !fits(action.next + size))
                return false;
            line(head + ") {");
            m_blocks.push_back({ action.next + size, {} });
            return true;
        }
        if (code == ActionCode::With) {
            std::size_t size = reader.u16();
            if (reader.failed() || !reader.at_end() || !fits(action.next + size))
                return false;
            line("with {");
            m_blocks.push_back({ action.next + size, {} });
            return true;
        }
        // With next 40 and sizes 10, 5 and 6, "} catch {" comes before the action at 50, "}
        // finally {" before 55 and "}" before 61.
        if (code == ActionCode::Try) {
            std::uint8_t flags = reader.u8();
            std::size_t try_size = reader.u16();
            std::size_t catch_size = reader.u16();
            std::size_t finally_size = reader.u16();
            std::string head = "try";
            if (flags & try_flags::catch_in_register) {
                head += " r:" + std::to_string(reader.u8());
            } else {
                std::string name = text_of(reader.cstring(), ok);
                if (!name.empty())
                    head += " " + quote(name);
            }
            bool has_catch = flags & try_flags::has_catch;
            bool has_finally = flags & try_flags::has_finally;
            std::size_t try_end = action.next + try_size;
            std::size_t catch_end = try_end + catch_size;
            std::size_t finally_end = catch_end + finally_size;
            // Only the low three flag bits are accepted, and a catch or finally size without its
            // flag refuses the block.
            if (!ok || reader.failed() || !reader.at_end() || (flags & ~7) || (!has_catch && catch_size) || (!has_finally && finally_size)
                || !fits(try_end) || !fits(catch_end) || !fits(finally_end))
                return false;
            line(head + " {");
            // The block stays open until finally_end; catch is pushed before finally because
            // try_end is never past catch_end, which keeps transitions in offset order.
            Block opened { finally_end, {} };
            if (has_catch)
                opened.transitions.push_back({ try_end, "} catch {" });
            if (has_finally)
                opened.transitions.push_back({ catch_end, "} finally {" });
            m_blocks.push_back(opened);
            return true;
        }
        return false;
    }

    void emit(Action const& action, bool last)
    {
        // Closing first puts a brace above a label at the same offset, so the label sits outside
        // the finished body.
        close_blocks(action.start);
        if (m_labels.count(action.start))
            line(label_name(action.start) + ":");
        auto bytes = m_bytes.subspan(action.start, action.next - action.start);
        // A zero byte that is the final action and ends the buffer prints nothing; its label and
        // closing braces have already come out.
        if (last && action.code == 0 && action.next == m_bytes.size())
            return;
        // Below version 4, or when the target is off an action boundary, no label form is printed.
        if (auto target = jump_target(action); target && m_starts.count(*target) && m_version >= 4) {
            bool is_jump = action.code == static_cast<std::uint8_t>(ActionCode::Jump);
            std::string text = is_jump ? "jump " : "if ";
            text += label_name(*target);
            line(text);
            return;
        }
        // A Jump or If without a usable label target is printed raw and never reaches simple.
        if (action.code == static_cast<std::uint8_t>(ActionCode::Jump) || action.code == static_cast<std::uint8_t>(ActionCode::If)) {
            line(raw(bytes));
            return;
        }
        // block is tried first; when it refuses, DefineFunction, With and Try hit simple's default
        // case and come out raw.
        if (block(action))
            return;
        if (auto text = simple(action))
            line(*text);
        else
            line(raw(bytes));
    }

    // A view into the caller's bytes, which must outlive the Disassembler.
    std::span<std::uint8_t const> m_bytes;
    int m_version;
    std::unique_ptr<AnsiCodec> m_ansi;
    std::vector<Action> m_actions;
    // Every action start, plus m_complete_end.
    std::set<std::size_t> m_starts;
    // Jump targets that got a label.
    std::set<std::size_t> m_labels;
    // Offset where the first pass stopped; bytes from here on are printed raw.
    std::size_t m_complete_end { 0 };
    // Open bodies, innermost last.
    std::vector<Block> m_blocks;
    std::string m_text;
};

}

// A new Disassembler per call, since run works only once per object.
std::string disassemble(std::span<std::uint8_t const> bytes, int swf_version)
{
    return Disassembler(bytes, swf_version).run();
}

}
