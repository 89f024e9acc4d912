#pragma once
// The compressed bodies of CWS (zlib) and ZWS (LZMA) files. Decompression never produces more
// than the size the header claims, and grows its buffer only as data actually arrives, so a
// small file that claims a large size costs no more memory than it expands to.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace flash::swf {

struct Decompressed {
    std::vector<std::uint8_t> bytes;   // at most the expected size
    std::string problem;               // why it is shorter than expected; empty when complete
};

Decompressed inflate_zlib(std::span<std::uint8_t const> data, std::size_t expected_size);
// `properties` are the five LZMA property bytes of the ZWS header.
Decompressed decompress_lzma(std::array<std::uint8_t, 5> const& properties,
                             std::span<std::uint8_t const> data, std::size_t expected_size);

std::vector<std::uint8_t> deflate_zlib(std::span<std::uint8_t const> data);

struct LzmaStream {
    std::array<std::uint8_t, 5> properties {};
    std::vector<std::uint8_t> data;    // without an end marker: the SWF header holds the size
};
// Nothing if the encoder cannot run (it needs some memory of its own).
std::optional<LzmaStream> compress_lzma(std::span<std::uint8_t const> data);

}
