#pragma once
// The avm1 module: an interpreter of SWF action bytecode (ActionScript 1 and 2, SWF 3 to 8).
// What other modules may use:
// - Interpreter (interpreter.h): runs action lists, events and timers for one movie.
// - Host (host.h): what the display side implements for it; NullHost (null_host.h) answers
//   "nothing" to everything and is the base for headless uses.
// - Assembler and assemble() (assembler.h): writes action bytecode from C++ or from text.
// - disassemble() (disassembler.h) and the opcode table (opcodes.h): for dumps.

#include "flash/avm1/assembler.h"
#include "flash/avm1/disassembler.h"
#include "flash/avm1/host.h"
#include "flash/avm1/interpreter.h"
#include "flash/avm1/null_host.h"
#include "flash/avm1/opcodes.h"
