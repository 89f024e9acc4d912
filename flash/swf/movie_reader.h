#pragma once
// Reading a whole SWF file (FWS, CWS or ZWS) into a Movie.
//
// A bad header is an error. A tag whose body cannot be read is kept as an UnknownTag with its
// bytes, and a warning says why, as the historic player skipped what it could not read. A tag
// stream that is cut off ends the movie (or sprite) with a warning, keeping the tags before it.
// Exceeding one of the limits in limits.h is an error. An uncompressed file is read to its end
// whatever length its header states (writers often got it wrong); a compressed one is
// decompressed up to the stated length and no further.

#include "flash/swf/movie.h"
#include "flash/swf/result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace flash::swf {

struct ParsedMovie {
    Movie movie;
    std::vector<Error> warnings;  // in file order, each with its tag code and byte offset
};

Result<ParsedMovie> read_movie(std::span<std::uint8_t const> file);

}
