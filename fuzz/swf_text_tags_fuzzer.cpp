// Fonts and text: DefineFont 1–3 (glyph outlines, codes, layout, kerning), the font info and
// naming tags, DefineText 1–2 and DefineEditText, read from any bytes, written back and read again.

#include "fuzz/tag_input.h"

using namespace flash::fuzz;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto input = tag_input({ data, size });
    if (input && input->is_one_of({ codes::DefineFont, codes::DefineFont2, codes::DefineFont3, codes::DefineFontInfo,
                                    codes::DefineFontInfo2, codes::DefineFontAlignZones, codes::DefineFontName,
                                    codes::DefineText, codes::DefineText2, codes::DefineEditText, codes::CSMTextSettings }))
        check_tag_round_trip(*input);
    return 0;
}
