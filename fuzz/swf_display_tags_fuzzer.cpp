// The display list: PlaceObject 1–3 (filters, blend modes, clip actions) and RemoveObject 1–2,
// read from any bytes, written back and read again.

#include "fuzz/tag_input.h"

using namespace flash::fuzz;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto input = tag_input({ data, size });
    if (input && input->is_one_of({ codes::PlaceObject, codes::PlaceObject2, codes::PlaceObject3, codes::RemoveObject,
                                    codes::RemoveObject2 }))
        check_tag_round_trip(*input);
    return 0;
}
