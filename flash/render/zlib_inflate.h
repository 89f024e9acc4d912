#pragma once
// Inflating a zlib stream of known output size (bitmap planes): the output is never larger than
// asked for, and a stream that ends early is an error.

#include "flash/swf/result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace flash {

Result<std::vector<std::uint8_t>> inflate_exact(std::span<std::uint8_t const> zlib_data, std::size_t output_size);

}
