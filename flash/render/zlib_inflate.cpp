/*
 * Inflates a zlib stream into a buffer of exactly the requested size. It stops reading once that
 * buffer is full, and it reports corrupt or short input as errors.
 */
#include "flash/render/zlib_inflate.h"

#include <zlib.h>

namespace flash {

Result<std::vector<std::uint8_t>> inflate_exact(std::span<std::uint8_t const> zlib_data, std::size_t output_size)
{
    std::vector<std::uint8_t> output(output_size);
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return make_error(ErrorKind::Invalid, "cannot start zlib");
    stream.next_in = const_cast<Bytef*>(zlib_data.data());
    stream.avail_in = static_cast<uInt>(zlib_data.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    int status = Z_OK;
    // The loop stops when the buffer is full or when inflate returns anything other than Z_OK,
    // such as Z_STREAM_END, or Z_BUF_ERROR once the input runs out.
    while (stream.avail_out > 0 && status == Z_OK)
        status = inflate(&stream, Z_SYNC_FLUSH);
    std::size_t const produced = output.size() - stream.avail_out;
    inflateEnd(&stream);
    // Z_STREAM_END and Z_BUF_ERROR are not errors here; the byte count below decides whether the
    // output is complete.
    if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR)
        return make_error(ErrorKind::Invalid, "compressed bitmap data is corrupt");
    // A stream that is longer than the image needs is used up to the image's size.
    if (produced < output_size)
        return make_error(ErrorKind::Truncated, "compressed bitmap data ends early");
    return output;
}

}
