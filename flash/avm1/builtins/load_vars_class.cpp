// LoadVars: name=value pairs from local files (the host refuses the network), and the
// URL-encoded variables loadVariables delivers into clips.

#include "flash/avm1/builtins/builtins.h"

namespace flash::avm1 {

namespace {

// Implements LoadVars. load fetches text through the host and defers a call to onData with that
// text, or undefined on failure. onData decodes the pairs into the object, sets loaded, and calls
// onLoad(true), or onLoad(false) on failure. decode_variables is shared with
// apply_loaded_variables, which fills a clip and queues its Data event.
Result<Value> load_vars_call(Machine& machine, Value const& self, std::span<Value const>)
{
    if (self.is_object())
        TRY(machine.set_member(self, "loaded", false));
    return Value();
}

Result<Value> load(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* object = self.as_object();
    // Returns false without touching loaded when self is not an object or no URL is given.
    if (!object || arguments.empty())
        return Value(false);
    std::string url = TRY(machine.to_std_string(arguments[0]));
    TRY(machine.set_member(self, "loaded", false));
    auto text = machine.host().load_text(machine.current_clip(), url);
    // onData is looked up now, so replacing it after load does not change the pending call. A
    // missing text is passed as undefined.
    Value on_data = TRY(machine.get_member(self, "onData"));
    // The answer arrives on a later frame, as a download did.
    machine.defer(PendingCall { on_data, self, { text ? Value(*text) : Value() } });
    // Returns true even when the host found no text; the failure is reported later through
    // onLoad(false).
    return Value(true);
}

Result<Value> on_data(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Value text = argument(arguments, 0);
    // On failure, loaded stays false and no variables are written.
    if (text.is_undefined()) {
        Value failure[] = { Value(false) };
        TRY(machine.call_method(self, "onLoad", failure));
        return Value();
    }
    if (Object* object = self.as_object())
        TRY(decode_variables(machine, object, TRY(machine.to_std_string(text))));
    TRY(machine.set_member(self, "loaded", true));
    Value success[] = { Value(true) };
    TRY(machine.call_method(self, "onLoad", success));
    return Value();
}

Result<Value> decode(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    if (Object* object = self.as_object(); object && !arguments.empty())
        TRY(decode_variables(machine, object, TRY(machine.to_std_string(arguments[0]))));
    return Value();
}

Result<Value> to_string(Machine& machine, Value const& self, std::span<Value const>)
{
    Object* object = self.as_object();
    if (!object)
        return Value("");
    std::string text;
    // Function members, such as methods, are left out. Names and values are escaped with the same
    // rules as escape().
    for (auto const& name : TRY(machine.enumerate(object))) {
        Value value = TRY(machine.get_member(self, TRY(machine.name_of(name))));
        if (value.is_object() && value.as_object()->is_function())
            continue;
        if (!text.empty())
            text += '&';
        text += url_escape(machine, TRY(machine.to_std_string(name)));
        text += '=';
        text += url_escape(machine, TRY(machine.to_std_string(value)));
    }
    return Value(text);
}

Result<Value> cannot_send(Machine&, Value const&, std::span<Value const>)
{
    // Lesson movies send nothing to the network.
    return Value(false);
}

}

Result<void> decode_variables(Machine& machine, Object* target, std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        // For example, "a=1&&b&=2" sets a to "1" and b to "", skipping the empty pair and the pair
        // with no name. Every value is a string, and a repeated name overwrites the earlier value.
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view pair = text.substr(start, end - start);
        start = end + 1;
        if (pair.empty())
            continue;
        std::size_t equals = pair.find('=');
        std::string name = url_unescape(machine, pair.substr(0, equals));
        std::string value = equals == std::string_view::npos ? std::string() : url_unescape(machine, pair.substr(equals + 1));
        if (name.empty())
            continue;
        TRY(machine.set_member(Value(target), TRY(machine.name_of(Value(name))), Value(value)));
    }
    return {};
}

Result<Value> apply_loaded_variables(Machine& machine, Value const& self, std::span<Value const> arguments)
{
    Object* target = self.as_object();
    ClipHandle clip = machine.clip_handle(self);
    // Does nothing unless self is both an object and a clip.
    if (!target || !clip)
        return Value();
    TRY(decode_variables(machine, target, TRY(machine.to_std_string(argument(arguments, 0)))));
    // The host is told first, and then a Data event is queued for the clip at normal priority.
    machine.host().variables_loaded(clip);
    machine.queue(QueuedAction { QueuedAction::Kind::Event, clip, {}, ClipEvent::Data }, ActionPriority::Normal);
    return Value();
}

void install_load_vars_class(Machine& machine)
{
    auto classes = install_class(machine, "LoadVars", load_vars_call, nullptr);
    machine.builtins().load_vars_prototype = classes.prototype;
    Object* prototype = classes.prototype;
    machine.define(prototype, "contentType", Value("application/x-www-form-urlencoded"), property_flags::hidden);
    machine.define_method(prototype, "load", load);
    machine.define_method(prototype, "onData", on_data);
    machine.define_method(prototype, "decode", decode);
    machine.define_method(prototype, "toString", to_string);
    // send and sendAndLoad do nothing and return false.
    machine.define_method(prototype, "send", cannot_send);
    machine.define_method(prototype, "sendAndLoad", cannot_send);
}

}
