// Whole SWF files (FWS, CWS, ZWS): read, dumped as text, written uncompressed, read back and
// written again; both writings must be the same bytes.

#include "fuzz/finding.h"

#include "flash/swf/swf.h"

using namespace flash;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto parsed = swf::read_movie({ data, size });
    if (parsed.is_error())
        return 0;
    auto const& movie = parsed.value().movie;
    (void)swf::dump_movie(movie);
    auto const first = swf::write_movie(movie, swf::Compression::None);
    auto again = swf::read_movie(first);
    FUZZ_CHECK(!again.is_error(), "a written movie does not read back");
    FUZZ_CHECK(again.value().movie.tags.size() == movie.tags.size(), "a written movie reads back with other tags");
    FUZZ_CHECK(swf::write_movie(again.value().movie, swf::Compression::None) == first,
               "a movie read back from its writing writes differently");
    return 0;
}
