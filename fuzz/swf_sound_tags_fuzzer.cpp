// Sound tags: DefineSound, StartSound 1–2 (sound info with envelopes), SoundStreamHead 1–2 and
// SoundStreamBlock, read from any bytes, written back and read again.

#include "fuzz/tag_input.h"

using namespace flash::fuzz;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto input = tag_input({ data, size });
    if (input && input->is_one_of({ codes::DefineSound, codes::StartSound, codes::StartSound2, codes::SoundStreamHead,
                                    codes::SoundStreamHead2, codes::SoundStreamBlock }))
        check_tag_round_trip(*input);
    return 0;
}
