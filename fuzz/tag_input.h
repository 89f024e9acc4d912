#pragma once
// The input layout of the targets that take one tag: the SWF version of the movie it sits in,
// the tag code (16-bit little-endian), then the tag's body. The seed generator writes every tag
// of its movies in this layout.

#include "flash/swf/byte_reader.h"
#include "flash/swf/tag_codes.h"
#include "flash/swf/tags.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

namespace flash::fuzz {

// The parsed tag codes by name: codes::DefineShape3.
namespace codes {
#define FLASH_FUZZ_TAG_CODE(code_, name_, Body_, version_, stem_) inline constexpr std::uint16_t name_ = code_;
FLASH_SWF_PARSED_TAGS(FLASH_FUZZ_TAG_CODE)
#undef FLASH_FUZZ_TAG_CODE
}

struct TagInput {
    std::uint8_t swf_version { 6 };
    std::uint16_t code { 0 };
    std::span<std::uint8_t const> body;

    bool is_one_of(std::initializer_list<std::uint16_t> codes) const;
    // The body as a reader, and the version of the data model body its code reads into.
    swf::ByteReader reader() const { return swf::ByteReader(body); }
    int body_version() const;
};

std::optional<TagInput> tag_input(std::span<std::uint8_t const>);
swf::Bytes tag_input_bytes(std::uint8_t swf_version, std::uint16_t code, std::span<std::uint8_t const> body);

// Reads the tag as a movie's tag list would; when its code parses and the body reads, writes it
// back, reads that and writes it again: both writings must be the same bytes. Compares bytes
// rather than values so that NaN floats in filters do not count as a difference.
void check_tag_round_trip(TagInput const&);

}
