// Shape records: DefineShape 1–4 and DefineMorphShape 1–2 read from any bytes, written back and
// read again.

#include "fuzz/tag_input.h"

using namespace flash::fuzz;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto input = tag_input({ data, size });
    if (input && input->is_one_of({ codes::DefineShape, codes::DefineShape2, codes::DefineShape3, codes::DefineShape4,
                                    codes::DefineMorphShape, codes::DefineMorphShape2 }))
        check_tag_round_trip(*input);
    return 0;
}
