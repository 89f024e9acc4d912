#pragma once
// Forward declarations of the avm1 module's public types.

namespace flash::avm1 {

class Assembler;
class Host;
class Interpreter;
class NullHost;
struct ClipHandle;
struct ScriptLimits;

}
