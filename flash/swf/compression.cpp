/*
 * Decompresses the zlib (CWS) and raw LZMA (ZWS) bodies of SWF files, and compresses bodies for
 * writing. Both decoders write into one vector that grow() enlarges only when the previous space
 * is full, so memory follows the bytes actually produced and never passes the expected size. Each
 * decoder returns whatever it produced together with a problem text when the output falls short.
 * deflate_zlib compresses in a single call at the best compression level. compress_lzma runs a raw
 * LZMA1 encoder and returns the five property bytes separately from the stream.
 */
#include "flash/swf/compression.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <lzma.h>
#include <zlib.h>

namespace flash::swf {

namespace {

// The first allocation, unless the expected size is smaller.
constexpr std::size_t first_chunk = 64 * 1024;

// Grows `output` towards `expected_size`: doubling, so that the work stays linear, and never
// beyond what the header claims.
void grow(std::vector<std::uint8_t>& output, std::size_t expected_size)
{
    // For an expected size of 200000, successive calls give 65536, then 131072, then 200000,
    // because 262144 is cut to the cap.
    std::size_t next = std::max(first_chunk, output.size() * 2);
    output.resize(std::min(next, expected_size));
}

}

Decompressed inflate_zlib(std::span<std::uint8_t const> data, std::size_t expected_size)
{
    Decompressed result;
    // Zero-initialised, so zlib uses its default allocators.
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK) {
        result.problem = "zlib could not start";
        return result;
    }
    std::size_t produced = 0;
    std::size_t consumed = 0;
    int status = Z_OK;
    // The loop stops once the expected size is reached, so any input past that point is ignored.
    while (produced < expected_size) {
        // This holds on the first pass (0 == 0) and again after every pass that filled the buffer.
        if (produced == result.bytes.size())
            grow(result.bytes, expected_size);
        // The input pointer is recomputed from `consumed` on each pass. avail_in is a uInt, so
        // input longer than UINT_MAX is fed in pieces.
        stream.next_in = const_cast<Bytef*>(data.data() + consumed);
        stream.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size() - consumed, UINT_MAX));
        stream.next_out = result.bytes.data() + produced;
        stream.avail_out = static_cast<uInt>(std::min<std::size_t>(result.bytes.size() - produced, UINT_MAX));
        auto in_before = stream.avail_in;
        auto out_before = stream.avail_out;
        status = inflate(&stream, Z_NO_FLUSH);
        consumed += in_before - stream.avail_in;
        produced += out_before - stream.avail_out;
        if (status != Z_OK)
            break;
        // If a pass consumed and produced nothing, the input cannot make progress. Treating this
        // as truncation keeps the loop from spinning forever.
        if (in_before == stream.avail_in && out_before == stream.avail_out) {
            status = Z_BUF_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    result.bytes.resize(produced);
    // The text depends on why inflate stopped: a clean end with too few bytes, input that ran out,
    // or any other zlib error.
    if (produced < expected_size) {
        if (status == Z_STREAM_END)
            result.problem = "compressed data ends before the length the header states";
        else if (status == Z_BUF_ERROR)
            result.problem = "compressed data is cut short";
        else
            result.problem = "compressed data is corrupt";
    }
    return result;
}

Decompressed decompress_lzma(std::array<std::uint8_t, 5> const& properties,
                             std::span<std::uint8_t const> data, std::size_t expected_size)
{
    Decompressed result;
    // A filter chain ends with an LZMA_VLI_UNKNOWN entry.
    lzma_filter filters[2] { { LZMA_FILTER_LZMA1, nullptr }, { LZMA_VLI_UNKNOWN, nullptr } };
    // lzma_properties_decode allocates the options struct that is freed below.
    if (lzma_properties_decode(&filters[0], nullptr, properties.data(), properties.size()) != LZMA_OK) {
        result.problem = "invalid LZMA properties";
        return result;
    }
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    // A dictionary larger than the output can never be referenced; capping it keeps a hostile
    // header from making the decoder allocate gigabytes.
    options->dict_size = static_cast<std::uint32_t>(
        std::clamp<std::size_t>(expected_size, LZMA_DICT_SIZE_MIN, options->dict_size));
    // Switching to LZMA1EXT allows an end-of-payload marker, and lzma_set_ext_size tells the
    // decoder the uncompressed size, so it stops there whether or not a marker is present.
    filters[0].id = LZMA_FILTER_LZMA1EXT;
    options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(*options, expected_size);

    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_ret status = lzma_raw_decoder(&stream, filters);
    // This runs before the status check, so the options are released on both paths.
    std::free(options);
    if (status != LZMA_OK) {
        result.problem = "LZMA could not start";
        return result;
    }
    std::size_t produced = 0;
    stream.next_in = data.data();
    stream.avail_in = data.size();
    // All input is handed over at once, so each call uses LZMA_FINISH. The loop ends on a full
    // output or on any status other than LZMA_OK.
    while (produced < expected_size && status == LZMA_OK) {
        if (produced == result.bytes.size())
            grow(result.bytes, expected_size);
        stream.next_out = result.bytes.data() + produced;
        stream.avail_out = result.bytes.size() - produced;
        auto out_before = stream.avail_out;
        status = lzma_code(&stream, LZMA_FINISH);
        produced += out_before - stream.avail_out;
    }
    lzma_end(&stream);
    result.bytes.resize(produced);
    // LZMA_BUF_ERROR means the decoder could make no progress with the input left, which is read
    // as a truncated stream.
    if (produced < expected_size)
        result.problem = status == LZMA_BUF_ERROR ? "compressed data is cut short" : "compressed data is corrupt";
    return result;
}

std::vector<std::uint8_t> deflate_zlib(std::span<std::uint8_t const> data)
{
    // compressBound gives the worst-case output size, so one compress2 call fits and the vector is
    // then trimmed to the real size.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> output(size);
    compress2(output.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    output.resize(size);
    return output;
}

std::optional<LzmaStream> compress_lzma(std::span<std::uint8_t const> data)
{
    lzma_options_lzma options;
    // Preset level 6. The extension flags are cleared before the options are used by the LZMA1EXT
    // encoder.
    lzma_lzma_preset(&options, 6);
    options.ext_flags = 0;
    lzma_filter filters[2] { { LZMA_FILTER_LZMA1EXT, &options }, { LZMA_VLI_UNKNOWN, nullptr } };

    LzmaStream result;
    // The property bytes are encoded from a plain LZMA1 filter with the same options, giving the
    // five bytes that go in the ZWS header.
    lzma_filter properties_filter { LZMA_FILTER_LZMA1, &options };
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_properties_encode(&properties_filter, result.properties.data()) != LZMA_OK
        || lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return std::nullopt;
    // First guess is 1.5 times the input plus 1024 bytes.
    result.data.resize(data.size() + data.size() / 2 + 1024);
    stream.next_in = data.data();
    stream.avail_in = data.size();
    stream.next_out = result.data.data();
    stream.avail_out = result.data.size();
    lzma_ret status;
    // LZMA_OK under LZMA_FINISH means the output space ran out. The buffer is doubled and writing
    // resumes after the bytes already produced; for example, a full 2048-byte buffer becomes 4096
    // with next_out at offset 2048.
    while ((status = lzma_code(&stream, LZMA_FINISH)) == LZMA_OK) {
        auto written = result.data.size();
        result.data.resize(written * 2);
        stream.next_out = result.data.data() + written;
        stream.avail_out = result.data.size() - written;
    }
    // total_out is the real stream length.
    result.data.resize(stream.total_out);
    lzma_end(&stream);
    if (status != LZMA_STREAM_END)
        return std::nullopt;
    return result;
}

}
