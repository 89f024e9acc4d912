// Control and asset tags: labels, attributes, actions, exports and imports, scenes, the bitmap
// tags as stored, and DefineSprite with its own tag list, read from any bytes, written back and
// read again.

#include "fuzz/tag_input.h"

using namespace flash::fuzz;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto input = tag_input({ data, size });
    if (input && input->is_one_of({ codes::End, codes::ShowFrame, codes::SetBackgroundColor, codes::FrameLabel,
                                    codes::Protect, codes::FileAttributes, codes::Metadata, codes::ScriptLimits,
                                    codes::DoAction, codes::DoInitAction, codes::JPEGTables, codes::DefineBits,
                                    codes::DefineBitsJPEG2, codes::DefineBitsJPEG3, codes::DefineBitsJPEG4,
                                    codes::DefineBitsLossless, codes::DefineBitsLossless2, codes::ExportAssets,
                                    codes::ImportAssets, codes::ImportAssets2, codes::DefineScalingGrid,
                                    codes::DefineSceneAndFrameLabelData, codes::DefineSprite }))
        check_tag_round_trip(*input);
    return 0;
}
