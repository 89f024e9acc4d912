#pragma once
// Disassembly of action bytecode into the assembler's text form (see assembler.h), so that
// assemble(disassemble(bytes)) gives the bytes back. Jump targets get labels "L<offset>";
// payloads that do not read cleanly, and unknown actions, come out as raw bytes. The headless
// tool's dump prints it.

#include <cstdint>
#include <span>
#include <string>

namespace flash::avm1 {

std::string disassemble(std::span<std::uint8_t const> bytes, int swf_version);

}
