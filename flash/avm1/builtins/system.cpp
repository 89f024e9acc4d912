// System: what the player says about itself.

#include "flash/avm1/builtins/builtins.h"

namespace flash::avm1 {

namespace {

// Reports the host's stage size, not a separate screen measure, so the screen resolution follows
// the player window.
Result<Value> screen_width(Machine& machine, Value const&, std::span<Value const>)
{
    return Value(machine.host().stage_size().x);
}

Result<Value> screen_height(Machine& machine, Value const&, std::span<Value const>)
{
    return Value(machine.host().stage_size().y);
}

// Ignores its arguments and always returns true. It is registered as both allowDomain and
// allowInsecureDomain.
Result<Value> allow_domain(Machine&, Value const&, std::span<Value const>)
{
    return Value(true);
}

}

void install_system(Machine& machine)
{
    Object* system = machine.new_object();
    // System is a plain object hidden on the global object, with capabilities and security
    // attached to it below.
    machine.define(machine.builtins().global, "System", system, property_flags::hidden);
    // useCodepage starts true only for SWF versions below 6. It is marked dont_delete but not
    // read_only.
    machine.define(system, "useCodepage", machine.version() < 6, property_flags::dont_delete);

    Object* capabilities = machine.new_object();
    machine.define(system, "capabilities", capabilities, property_flags::hidden);
    // Every capability defined with these flags is hidden and read-only, and each is a plain value
    // set once here.
    std::uint16_t fixed = property_flags::hidden | property_flags::read_only;
    machine.define(capabilities, "version", Value("LNX 8,0,24,0"), fixed);
    machine.define(capabilities, "os", Value("Linux"), fixed);
    machine.define(capabilities, "manufacturer", Value("yinbiao"), fixed);
    machine.define(capabilities, "playerType", Value("StandAlone"), fixed);
    machine.define(capabilities, "language", Value("zh-CN"), fixed);
    machine.define(capabilities, "isDebugger", false, fixed);
    machine.define(capabilities, "hasAudio", true, fixed);
    machine.define(capabilities, "hasMP3", true, fixed);
    machine.define(capabilities, "hasStreamingAudio", true, fixed);
    machine.define(capabilities, "hasAudioEncoder", false, fixed);
    machine.define(capabilities, "hasVideoEncoder", false, fixed);
    machine.define(capabilities, "hasEmbeddedVideo", false, fixed);
    machine.define(capabilities, "hasPrinting", false, fixed);
    machine.define(capabilities, "hasAccessibility", false, fixed);
    machine.define(capabilities, "hasIME", false, fixed);
    machine.define(capabilities, "avHardwareDisable", true, fixed);
    machine.define(capabilities, "localFileReadDisable", false, fixed);
    machine.define(capabilities, "screenColor", Value("color"), fixed);
    machine.define(capabilities, "screenDPI", 72, fixed);
    machine.define(capabilities, "pixelAspectRatio", 1, fixed);
    // The screen resolution is an accessor, read from the host on each access.
    machine.define_accessor(capabilities, "screenResolutionX", screen_width, nullptr);
    machine.define_accessor(capabilities, "screenResolutionY", screen_height, nullptr);

    Object* security = machine.new_object();
    machine.define(system, "security", security, property_flags::hidden);
    machine.define_method(security, "allowDomain", allow_domain);
    machine.define_method(security, "allowInsecureDomain", allow_domain);
}

}
