/*
 * Builds AVM1 action bytecode through chained calls that append to m_bytes, and finish returns the
 * list with a trailing End code. begin_action checks the SWF version and reserves a two-byte
 * length for codes 0x80 and above, which end_action fills in. Function, with and try blocks keep
 * size fields on m_blocks that are patched when the block ends. Jumps record fixups that finish
 * resolves once labels are bound. Errors do not stop building: fail keeps the first message and
 * finish returns it. Below SWF 6, strings are converted from UTF-8 to the code page.
 */
#include "flash/avm1/assembler.h"

#include "flash/avm1/ansi_codec.h"

#include <cstring>

namespace flash::avm1 {

Assembler::Assembler(int swf_version)
    : m_version(swf_version)
{
    if (swf_version < 6)
        m_ansi = std::make_unique<AnsiCodec>();
}

Assembler::~Assembler() = default;

// Only the first error is kept, so the message names the earliest cause.
void Assembler::fail(std::string message)
{
    if (!m_error)
        m_error = std::move(message);
}

void Assembler::check_version(ActionCode code)
{
    auto info = action_info(code);
    if (info.min_version > m_version)
        fail(std::string(info.name) + " needs SWF " + std::to_string(info.min_version));
}

// Little-endian, low byte first: 0x1234 is written as 34 12.
void Assembler::u16(std::uint16_t value)
{
    m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A zero byte would end the string early when it is read back, so it records an error. The bytes
// are still appended so that offsets stay consistent.
void Assembler::string(std::string_view text)
{
    std::string bytes = m_ansi ? m_ansi->from_utf8(text) : std::string(text);
    if (bytes.find('\0') != std::string::npos)
        fail("a string holds a zero byte");
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    m_bytes.push_back(0);
}

void Assembler::begin_action(ActionCode code)
{
    check_version(code);
    // Only one action start is remembered, so each begin_action must be closed by end_action
    // before the next one begins.
    m_action_start = m_bytes.size();
    byte(static_cast<std::uint8_t>(code));
    if (static_cast<std::uint8_t>(code) >= 0x80)
        u16(0);
}

void Assembler::end_action()
{
    if (m_bytes[m_action_start] < 0x80)
        return;
    // The length excludes the three-byte header. An action at offset 10 with m_bytes at size 17
    // gets length 4.
    patch_u16(m_action_start + 1, m_bytes.size() - m_action_start - 3, "an action's payload");
}

void Assembler::patch_u16(std::size_t offset, std::size_t value, char const* what)
{
    // An oversized value leaves the placeholder bytes as they are and records an error.
    if (value > 0xFFFF) {
        fail(std::string(what) + " is longer than 65535 bytes");
        return;
    }
    m_bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    m_bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

Assembler& Assembler::action(ActionCode code)
{
    // action() is meant for codes without a payload. A larger code records an error but is still
    // emitted.
    if (static_cast<std::uint8_t>(code) >= 0x80)
        fail(std::string(action_info(code).name) + " needs a payload");
    begin_action(code);
    return *this;
}

Assembler& Assembler::push(std::initializer_list<PushValue> values)
{
    return push(std::vector<PushValue>(values));
}

Assembler& Assembler::push(std::vector<PushValue> const& values)
{
    begin_action(ActionCode::Push);
    for (auto const& value : values) {
        if (auto* text = std::get_if<std::string>(&value)) {
            byte(static_cast<std::uint8_t>(PushType::String));
            string(*text);
        } else if (auto* number = std::get_if<double>(&value)) {
            byte(static_cast<std::uint8_t>(PushType::Double));
            std::uint64_t bits;
            std::memcpy(&bits, number, sizeof bits);
            // The two 32-bit halves are swapped and each is written little-endian: 1.0, bits
            // 0x3FF0000000000000, becomes 00 00 F0 3F 00 00 00 00.
            std::uint64_t swapped = (bits << 32) | (bits >> 32);
            for (int i = 0; i < 8; ++i)
                byte(static_cast<std::uint8_t>(swapped >> (8 * i)));
        } else if (auto* integer = std::get_if<std::int32_t>(&value)) {
            byte(static_cast<std::uint8_t>(PushType::Integer));
            auto bits = static_cast<std::uint32_t>(*integer);
            for (int i = 0; i < 4; ++i)
                byte(static_cast<std::uint8_t>(bits >> (8 * i)));
        } else if (auto* flag = std::get_if<bool>(&value)) {
            byte(static_cast<std::uint8_t>(PushType::Boolean));
            byte(*flag ? 1 : 0);
        } else if (std::holds_alternative<push::Null>(value)) {
            byte(static_cast<std::uint8_t>(PushType::Null));
        } else if (std::holds_alternative<push::Undefined>(value)) {
            byte(static_cast<std::uint8_t>(PushType::Undefined));
        } else if (auto* reg = std::get_if<push::Register>(&value)) {
            byte(static_cast<std::uint8_t>(PushType::Register));
            byte(reg->index);
        } else if (auto* constant = std::get_if<push::Constant>(&value)) {
            // Indexes below 256 use the one-byte form, and larger ones use a two-byte
            // little-endian index.
            if (constant->index < 256) {
                byte(static_cast<std::uint8_t>(PushType::Constant8));
                byte(static_cast<std::uint8_t>(constant->index));
            } else {
                byte(static_cast<std::uint8_t>(PushType::Constant16));
                u16(constant->index);
            }
        } else if (auto* single = std::get_if<push::Float>(&value)) {
            byte(static_cast<std::uint8_t>(PushType::Float));
            std::uint32_t bits;
            std::memcpy(&bits, &single->value, sizeof bits);
            for (int i = 0; i < 4; ++i)
                byte(static_cast<std::uint8_t>(bits >> (8 * i)));
        }
    }
    end_action();
    return *this;
}

Assembler& Assembler::constant_pool(std::vector<std::string> const& strings)
{
    begin_action(ActionCode::ConstantPool);
    // More than 65535 strings records an error, since the count field holds only 16 bits.
    if (strings.size() > 0xFFFF)
        fail("a constant pool holds more than 65535 strings");
    u16(static_cast<std::uint16_t>(strings.size()));
    for (auto const& text : strings)
        string(text);
    end_action();
    return *this;
}

Assembler& Assembler::store_register(std::uint8_t index)
{
    begin_action(ActionCode::StoreRegister);
    byte(index);
    end_action();
    return *this;
}

Label Assembler::label()
{
    // A new label starts unbound (nullopt) until bind stores the offset where the next action will
    // start.
    m_labels.push_back(std::nullopt);
    return Label { m_labels.size() - 1 };
}

Assembler& Assembler::bind(Label label)
{
    // An unknown id or a label that already has an offset records an error and keeps the first
    // binding.
    if (label.id >= m_labels.size() || m_labels[label.id])
        fail("a label is bound twice or does not exist");
    else
        m_labels[label.id] = m_bytes.size();
    return *this;
}

Assembler& Assembler::jump(Label label)
{
    begin_action(ActionCode::Jump);
    // The fixup stores where the u16 lies and the offset just after it. The payload is only these
    // two bytes, so that is where the action ends and where jump offsets are measured from.
    m_fixups.push_back({ m_bytes.size(), m_bytes.size() + 2, label.id });
    u16(0);
    end_action();
    return *this;
}

Assembler& Assembler::branch_if(Label label)
{
    begin_action(ActionCode::If);
    m_fixups.push_back({ m_bytes.size(), m_bytes.size() + 2, label.id });
    u16(0);
    end_action();
    return *this;
}

Assembler& Assembler::goto_frame(std::uint16_t frame)
{
    begin_action(ActionCode::GotoFrame);
    u16(frame);
    end_action();
    return *this;
}

Assembler& Assembler::goto_label(std::string_view label)
{
    begin_action(ActionCode::GoToLabel);
    string(label);
    end_action();
    return *this;
}

Assembler& Assembler::goto_frame2(bool play, std::optional<std::uint16_t> scene_bias)
{
    begin_action(ActionCode::GotoFrame2);
    // Bit 1 asks to play and bit 2 says a scene bias follows, as action_goto_frame2 reads them.
    byte(static_cast<std::uint8_t>((play ? 1 : 0) | (scene_bias ? 2 : 0)));
    if (scene_bias)
        u16(*scene_bias);
    end_action();
    return *this;
}

Assembler& Assembler::get_url(std::string_view url, std::string_view target)
{
    begin_action(ActionCode::GetUrl);
    string(url);
    string(target);
    end_action();
    return *this;
}

Assembler& Assembler::get_url2(std::uint8_t flags)
{
    begin_action(ActionCode::GetUrl2);
    byte(flags);
    end_action();
    return *this;
}

Assembler& Assembler::set_target(std::string_view target)
{
    begin_action(ActionCode::SetTarget);
    string(target);
    end_action();
    return *this;
}

Assembler& Assembler::call()
{
    begin_action(ActionCode::Call);
    end_action();
    return *this;
}

Assembler& Assembler::wait_for_frame(std::uint16_t frame, std::uint8_t skip_count)
{
    begin_action(ActionCode::WaitForFrame);
    u16(frame);
    byte(skip_count);
    end_action();
    return *this;
}

Assembler& Assembler::wait_for_frame2(std::uint8_t skip_count)
{
    begin_action(ActionCode::WaitForFrame2);
    byte(skip_count);
    end_action();
    return *this;
}

Assembler& Assembler::begin_function(std::string_view name, std::vector<std::string> const& parameters)
{
    begin_action(ActionCode::DefineFunction);
    string(name);
    u16(static_cast<std::uint16_t>(parameters.size()));
    for (auto const& parameter : parameters)
        string(parameter);
    // The body size is the last payload field. The block starts after end_action, so the size
    // counts only the body that follows the DefineFunction action.
    std::size_t size_offset = m_bytes.size();
    u16(0);
    end_action();
    m_blocks.push_back({ BlockKind::Function, size_offset, m_bytes.size(), 0, 0, 0, false, false });
    return *this;
}

Assembler& Assembler::begin_function2(std::string_view name, std::uint8_t register_count, std::uint16_t flags,
    std::vector<FunctionParameter> const& parameters)
{
    begin_action(ActionCode::DefineFunction2);
    string(name);
    u16(static_cast<std::uint16_t>(parameters.size()));
    byte(register_count);
    u16(flags);
    for (auto const& parameter : parameters) {
        byte(parameter.register_index);
        string(parameter.name);
    }
    std::size_t size_offset = m_bytes.size();
    u16(0);
    end_action();
    m_blocks.push_back({ BlockKind::Function, size_offset, m_bytes.size(), 0, 0, 0, false, false });
    return *this;
}

Assembler::Block* Assembler::innermost(BlockKind kind)
{
    // Only the innermost block is checked, so blocks ended out of order record an error and stay
    // open.
    if (m_blocks.empty() || m_blocks.back().kind != kind) {
        fail("a block ends that was not begun");
        return nullptr;
    }
    return &m_blocks.back();
}

Assembler& Assembler::end_function()
{
    if (Block* block = innermost(BlockKind::Function)) {
        patch_u16(block->size_offset, m_bytes.size() - block->start, "a function body");
        m_blocks.pop_back();
    }
    return *this;
}

Assembler& Assembler::begin_with()
{
    begin_action(ActionCode::With);
    std::size_t size_offset = m_bytes.size();
    u16(0);
    end_action();
    m_blocks.push_back({ BlockKind::With, size_offset, m_bytes.size(), 0, 0, 0, false, false });
    return *this;
}

Assembler& Assembler::end_with()
{
    if (Block* block = innermost(BlockKind::With)) {
        patch_u16(block->size_offset, m_bytes.size() - block->start, "a with block");
        m_blocks.pop_back();
    }
    return *this;
}

Assembler& Assembler::begin_try(std::optional<CatchTarget> target)
{
    begin_action(ActionCode::Try);
    // Try's payload is a flags byte, then try, catch and finally sizes, then the catch register or
    // the name of the catch variable. The name is an empty string when there is no target.
    std::size_t flags_offset = m_bytes.size();
    byte(0);
    std::size_t try_size = m_bytes.size();
    u16(0);
    std::size_t catch_size = m_bytes.size();
    u16(0);
    std::size_t finally_size = m_bytes.size();
    u16(0);
    if (target && std::holds_alternative<push::Register>(*target)) {
        m_bytes[flags_offset] |= try_flags::catch_in_register;
        byte(std::get<push::Register>(*target).index);
    } else {
        string(target ? std::get<std::string>(*target) : std::string());
    }
    end_action();
    m_blocks.push_back({ BlockKind::Try, try_size, m_bytes.size(), flags_offset, catch_size, finally_size, false, false });
    return *this;
}

Assembler& Assembler::begin_catch()
{
    if (Block* block = innermost(BlockKind::Try)) {
        patch_u16(block->size_offset, m_bytes.size() - block->start, "a try block");
        // The same block entry moves on to its catch part. start is reset so the catch size counts
        // from here.
        block->kind = BlockKind::Catch;
        block->has_catch = true;
        block->start = m_bytes.size();
    }
    return *this;
}

Assembler& Assembler::begin_finally()
{
    Block* block = m_blocks.empty() ? nullptr : &m_blocks.back();
    // finally may follow either the try part or the catch part, and the size of whichever one is
    // open is closed here.
    if (!block || (block->kind != BlockKind::Try && block->kind != BlockKind::Catch)) {
        fail("finally without try");
        return *this;
    }
    if (block->kind == BlockKind::Try)
        patch_u16(block->size_offset, m_bytes.size() - block->start, "a try block");
    else
        patch_u16(block->catch_size_offset, m_bytes.size() - block->start, "a catch block");
    block->kind = BlockKind::Finally;
    block->has_finally = true;
    block->start = m_bytes.size();
    return *this;
}

Assembler& Assembler::end_try()
{
    Block* block = m_blocks.empty() ? nullptr : &m_blocks.back();
    if (!block || (block->kind != BlockKind::Try && block->kind != BlockKind::Catch && block->kind != BlockKind::Finally)) {
        fail("a try block ends that was not begun");
        return *this;
    }
    // Closes whichever part is still open, then sets has_catch and has_finally in the flags byte
    // from what was begun.
    std::size_t size = m_bytes.size() - block->start;
    if (block->kind == BlockKind::Try)
        patch_u16(block->size_offset, size, "a try block");
    else if (block->kind == BlockKind::Catch)
        patch_u16(block->catch_size_offset, size, "a catch block");
    else
        patch_u16(block->finally_size_offset, size, "a finally block");
    m_bytes[block->flags_offset] |= static_cast<std::uint8_t>((block->has_catch ? try_flags::has_catch : 0)
        | (block->has_finally ? try_flags::has_finally : 0));
    m_blocks.pop_back();
    return *this;
}

// Raw bytes are appended without any checks. Offsets of labels bound later include them.
Assembler& Assembler::raw(std::span<std::uint8_t const> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

Result<std::vector<std::uint8_t>> Assembler::finish()
{
    if (!m_blocks.empty())
        fail("a block was not ended");
    // Each jump offset is the label's position minus the end of the jump: a u16 at 20 (end 22) to
    // a label at 40 gives 18, and to a label at 5 gives -17, stored as 0xFFEF.
    for (auto const& fixup : m_fixups) {
        if (fixup.label >= m_labels.size() || !m_labels[fixup.label]) {
            fail("a jump goes to a label that was never bound");
            // The first bad fixup stops the loop, and finish then returns the recorded error.
            break;
        }
        auto offset = static_cast<std::int64_t>(*m_labels[fixup.label]) - static_cast<std::int64_t>(fixup.next);
        if (offset < -32768 || offset > 32767) {
            fail("a jump is farther than 32767 bytes");
            break;
        }
        auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(offset));
        m_bytes[fixup.offset] = static_cast<std::uint8_t>(bits & 0xFF);
        m_bytes[fixup.offset + 1] = static_cast<std::uint8_t>(bits >> 8);
    }
    if (m_error)
        return make_error(ErrorKind::Invalid, *m_error);
    // The End byte goes only on the returned copy, and m_bytes is left without it.
    std::vector<std::uint8_t> bytes = m_bytes;
    bytes.push_back(static_cast<std::uint8_t>(ActionCode::End));
    return bytes;
}

}
