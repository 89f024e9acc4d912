/*
 * Maps among tag codes, tag names and TagBody alternatives through one table built from the parsed
 * and raw tag lists. Parsed entries store their body's variant index and a version, while raw
 * entries store UnknownTag's index and version 0. tag_code maps a body to a code, and the other
 * two functions look a code up by linear search.
 */
#include "flash/swf/tag_codes.h"

#include <cstdlib>
#include <type_traits>

namespace flash::swf {

namespace {

template<typename T, typename... Ts>
constexpr std::size_t index_in(std::variant<Ts...> const*)
{
    std::size_t index = 0;
    ((std::is_same_v<T, Ts> ? false : (++index, true)) && ...);
    return index;
}

template<typename T>
constexpr std::size_t body_index = index_in<T>(static_cast<TagBody const*>(nullptr));

constexpr std::size_t raw = body_index<UnknownTag>;

struct Entry {
    std::uint16_t code;
    std::string_view name;
    std::size_t body;
    int version;
};

#define FLASH_SWF_PARSED_ENTRY(code_, name_, Body_, version_, stem_) { code_, #name_, body_index<Body_>, version_ },
#define FLASH_SWF_RAW_ENTRY(code_, name_) { code_, #name_, raw, 0 },
constexpr Entry entries[] = {
    FLASH_SWF_PARSED_TAGS(FLASH_SWF_PARSED_ENTRY)
    FLASH_SWF_RAW_TAGS(FLASH_SWF_RAW_ENTRY)
};
#undef FLASH_SWF_PARSED_ENTRY
#undef FLASH_SWF_RAW_ENTRY

Entry const* find(std::uint16_t code)
{
    for (auto const& entry : entries) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

int body_version(TagBody const& body)
{
    return std::visit([](auto const& value) -> int {
        using Body = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Body, StartSound>)
            return value.class_name ? 2 : 1;
        else if constexpr (requires { value.version; })
            return value.version;
        else
            return 0;
    }, body);
}

}

std::uint16_t tag_code(TagBody const& body)
{
    if (auto const* unknown = std::get_if<UnknownTag>(&body))
        return unknown->code;
    int version = body_version(body);
    Entry const* best = nullptr;
    for (auto const& entry : entries) {
        if (entry.body != body.index())
            continue;
        // Picks the entry whose version is nearest the body's, and on a tie the earlier entry
        // stays. Example: a StartSound with class_name has version 2, so an entry listed with
        // version 2 beats one with version 1.
        if (!best || std::abs(entry.version - version) < std::abs(best->version - version))
            best = &entry;
    }
    return best->code;
}

std::string_view tag_name(std::uint16_t code)
{
    auto const* entry = find(code);
    return entry ? entry->name : std::string_view("Unknown");
}

std::optional<int> parsed_tag_version(std::uint16_t code)
{
    auto const* entry = find(code);
    // Codes listed as raw have a name but no parsed version.
    if (!entry || entry->body == raw)
        return std::nullopt;
    return entry->version;
}

}
