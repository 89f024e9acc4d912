#pragma once
// Readable GoogleTest failure messages for tags: the dump line of the tag instead of its bytes.

#include "flash/swf/dump.h"

#include <ostream>

namespace flash::swf {

inline void PrintTo(Tag const& tag, std::ostream* out)
{
    Movie movie;
    movie.tags = { tag };
    auto text = dump_movie(movie);
    *out << text.substr(text.find('\n') + 1);
}

}
