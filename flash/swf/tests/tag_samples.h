#pragma once
// Sample tags for the round-trip and dump tests: one or more of every tag kind, each with the
// code it must be written with and the SWF version of the movie it sits in.

#include "flash/swf/movie.h"

#include <ostream>
#include <vector>

namespace flash::swf::samples {

struct TagSample {
    char const* name;
    std::uint16_t code;
    std::uint8_t swf_version;
    TagBody body;
    friend void PrintTo(TagSample const& sample, std::ostream* out) { *out << sample.name; }
};

std::vector<TagSample> const& tag_samples();

}
