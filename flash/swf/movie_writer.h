#pragma once
// Writing a Movie as a SWF file. Every tag is written back as read, with the smallest bit
// widths; the header's file length and frame count, and each sprite's frame count, are
// computed from the tags. Values a field cannot hold are clamped to its range, and lists longer
// than their count field allows are cut to its maximum (a reader would refuse them anyway).
// Should the LZMA encoder fail to start, the movie is written uncompressed.

#include "flash/swf/movie.h"

namespace flash::swf {

Bytes write_movie(Movie const&, Compression);

}
