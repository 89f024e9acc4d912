#pragma once
// Assembler: writes action bytecode. Tests and the lesson builder write scripts with it.
//
//   Assembler a(7);
//   auto done = a.label();
//   a.push({ "x" }).action(ActionCode::GetVariable).branch_if(done)
//    .push({ "no x" }).action(ActionCode::Trace).bind(done);
//   auto bytes = a.finish();
//
// The same is readable as text (assemble()):
//   push "x"; getVariable; if done
//   push "no x"; trace
//   done:
// Text form: one action per line or separated by ";"; "//" starts a comment; labels end with
// ":"; push takes numbers (1 is an integer, 1.0 or 1e3 a double, 1.5f a float, NaN, Infinity),
// strings in double quotes, true, false, null, undefined, r:N (register), c:N (constant).
// Blocks: function "name" (a, b) { ... }, function2 "name" 4 0x2A (r1:a, b) { ... },
// with { ... }, try "e" { ... } catch { ... } finally { ... } (or try r:1 / try alone).
// Other payloads: constants "a", "b"; jump L; if L; storeRegister 1; gotoFrame 3;
// getUrl "url", "target"; waitForFrame 5, 2; setTarget "path"; gotoLabel "name";
// waitForFrame2 2; getUrl2 0x40; gotoFrame2 play [bias]; call; raw 0x96 0x00 ... (any bytes).
// Strings are UTF-8; for SWF versions before 6 they are written in the ANSI code page.

#include "flash/avm1/opcodes.h"
#include "flash/swf/result.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace flash::avm1 {

class AnsiCodec;

namespace push {
struct Null { };
struct Undefined { };
struct Register {
    std::uint8_t index;
};
struct Constant {
    std::uint16_t index;
};
struct Float {
    float value;
};
}

// int → Integer, double → Double, char const*/std::string → String.
using PushValue = std::variant<std::string, double, std::int32_t, bool, push::Null, push::Undefined, push::Register,
    push::Constant, push::Float>;

struct Label {
    std::size_t id { 0 };
};

struct FunctionParameter {
    std::string name;
    std::uint8_t register_index { 0 };  // 0: a local variable (DefineFunction2 only)
};

// Where a catch block finds the thrown value: a variable name or a register.
using CatchTarget = std::variant<std::string, push::Register>;

class Assembler {
public:
    explicit Assembler(int swf_version = 8);
    ~Assembler();
    Assembler(Assembler const&) = delete;
    Assembler& operator=(Assembler const&) = delete;

    int swf_version() const { return m_version; }

    // A payload-less action.
    Assembler& action(ActionCode);
    Assembler& push(std::initializer_list<PushValue>);
    Assembler& push(std::vector<PushValue> const&);
    Assembler& constant_pool(std::vector<std::string> const&);
    Assembler& store_register(std::uint8_t);

    Label label();
    Assembler& bind(Label);
    Assembler& jump(Label);
    Assembler& branch_if(Label);

    Assembler& goto_frame(std::uint16_t frame);
    Assembler& goto_label(std::string_view);
    Assembler& goto_frame2(bool play, std::optional<std::uint16_t> scene_bias = std::nullopt);
    Assembler& get_url(std::string_view url, std::string_view target);
    Assembler& get_url2(std::uint8_t flags);
    Assembler& set_target(std::string_view);
    Assembler& call();  // the SWF 4 Call action, whose payload is empty
    Assembler& wait_for_frame(std::uint16_t frame, std::uint8_t skip_count);
    Assembler& wait_for_frame2(std::uint8_t skip_count);

    Assembler& begin_function(std::string_view name, std::vector<std::string> const& parameters);
    Assembler& begin_function2(std::string_view name, std::uint8_t register_count, std::uint16_t flags,
        std::vector<FunctionParameter> const& parameters);
    Assembler& end_function();
    Assembler& begin_with();
    Assembler& end_with();
    Assembler& begin_try(std::optional<CatchTarget> = std::nullopt);
    Assembler& begin_catch();
    Assembler& begin_finally();
    Assembler& end_try();

    // Bytes as they are, for malformed input in tests.
    Assembler& raw(std::span<std::uint8_t const>);

    // Resolves labels and block sizes and appends End. Errors name what did not fit.
    Result<std::vector<std::uint8_t>> finish();

private:
    struct Fixup {
        std::size_t offset;     // where the 16-bit offset goes
        std::size_t next;       // the byte after the jump action
        std::size_t label;
    };
    enum class BlockKind { Function, With, Try, Catch, Finally };
    struct Block {
        BlockKind kind;
        std::size_t size_offset;  // the 16-bit size to patch
        std::size_t start;        // first byte of the block's body
        std::size_t flags_offset; // Try: the flags byte
        std::size_t catch_size_offset;
        std::size_t finally_size_offset;
        bool has_catch;
        bool has_finally;
    };

    void begin_action(ActionCode);
    void end_action();
    void byte(std::uint8_t value) { m_bytes.push_back(value); }
    void u16(std::uint16_t value);
    void string(std::string_view text);
    void check_version(ActionCode);
    void fail(std::string message);
    void patch_u16(std::size_t offset, std::size_t value, char const* what);
    Block* innermost(BlockKind);

    int m_version;
    std::unique_ptr<AnsiCodec> m_ansi;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_action_start { 0 };
    std::vector<std::optional<std::size_t>> m_labels;
    std::vector<Fixup> m_fixups;
    std::vector<Block> m_blocks;
    std::optional<std::string> m_error;
};

// The text form described above.
Result<std::vector<std::uint8_t>> assemble(std::string_view source, int swf_version);

}
