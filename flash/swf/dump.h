#pragma once
// A movie's tags as text, for the headless tool's --dump: a header line, then one line per tag
// (code, name, key fields), the tags of a sprite indented under it.

#include "flash/swf/movie.h"

#include <string>

namespace flash::swf {

std::string dump_movie(Movie const&);

}
