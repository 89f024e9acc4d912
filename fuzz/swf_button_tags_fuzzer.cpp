// Buttons: DefineButton 1–2 (records with filters, condition actions), DefineButtonCxform and
// DefineButtonSound, read from any bytes, written back and read again.

#include "fuzz/tag_input.h"

using namespace flash::fuzz;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto input = tag_input({ data, size });
    if (input && input->is_one_of({ codes::DefineButton, codes::DefineButton2, codes::DefineButtonCxform,
                                    codes::DefineButtonSound }))
        check_tag_round_trip(*input);
    return 0;
}
