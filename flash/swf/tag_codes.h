/*
 * Two X-macro lists hold the tag table. A user defines a macro with the same number of parameters
 * and passes it in, so that declarations, lookups and dispatch all expand from the same rows.
 * tag_io.h does this to declare read_<stem> and write_<stem> for each parsed row; rows that share
 * a stem, such as the four shape_def rows, declare the same pair again, which C++ allows. tag_code
 * maps a body to a code, while tag_name and parsed_tag_version map a code to its name and version.
 */
#pragma once
// The tag code table, kept once. Each parsed tag names its code, its name in the file format,
// the body type of the data model, the version of that body, and the stem of its reader and
// writer functions (read_<stem>, write_<stem>). Tags kept raw as UnknownTag are listed by name
// only, for dumps.

#include "flash/swf/movie.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Each row is X(code, name, Body, version, stem), and rows run in ascending code order. Several
// codes can share one body and stem and differ only in version. For example, codes 2, 22, 32 and
// 83 all read into ShapeDef with versions 1 to 4, so code 32 goes to read_shape_def with version
// 3. Each row with version 0 is the only row for its body, and each body with a numbered version
// has at least two rows.
#define FLASH_SWF_PARSED_TAGS(X)                                                     \
    X(0, End, End, 0, end)                                                           \
    X(1, ShowFrame, ShowFrame, 0, show_frame)                                        \
    X(2, DefineShape, ShapeDef, 1, shape_def)                                        \
    X(4, PlaceObject, PlaceObject, 1, place_object)                                  \
    X(5, RemoveObject, RemoveObject, 1, remove_object)                               \
    X(6, DefineBits, DefineBitsJpeg, 1, define_bits_jpeg)                            \
    X(7, DefineButton, DefineButton, 1, define_button)                               \
    X(8, JPEGTables, JpegTables, 0, jpeg_tables)                                     \
    X(9, SetBackgroundColor, SetBackgroundColor, 0, set_background_color)            \
    X(10, DefineFont, DefineFont, 1, define_font)                                    \
    X(11, DefineText, DefineText, 1, define_text)                                    \
    X(12, DoAction, DoAction, 0, do_action)                                          \
    X(13, DefineFontInfo, DefineFontInfo, 1, define_font_info)                       \
    X(14, DefineSound, DefineSound, 0, define_sound)                                 \
    X(15, StartSound, StartSound, 1, start_sound)                                    \
    X(17, DefineButtonSound, DefineButtonSound, 0, define_button_sound)              \
    X(18, SoundStreamHead, SoundStreamHead, 1, sound_stream_head)                    \
    X(19, SoundStreamBlock, SoundStreamBlock, 0, sound_stream_block)                 \
    X(20, DefineBitsLossless, DefineBitsLossless, 1, define_bits_lossless)           \
    X(21, DefineBitsJPEG2, DefineBitsJpeg, 2, define_bits_jpeg)                      \
    X(22, DefineShape2, ShapeDef, 2, shape_def)                                      \
    X(23, DefineButtonCxform, DefineButtonCxform, 0, define_button_cxform)           \
    X(24, Protect, Protect, 0, protect)                                              \
    X(26, PlaceObject2, PlaceObject, 2, place_object)                                \
    X(28, RemoveObject2, RemoveObject, 2, remove_object)                             \
    X(32, DefineShape3, ShapeDef, 3, shape_def)                                      \
    X(33, DefineText2, DefineText, 2, define_text)                                   \
    X(34, DefineButton2, DefineButton, 2, define_button)                             \
    X(35, DefineBitsJPEG3, DefineBitsJpeg, 3, define_bits_jpeg)                      \
    X(36, DefineBitsLossless2, DefineBitsLossless, 2, define_bits_lossless)          \
    X(37, DefineEditText, DefineEditText, 0, define_edit_text)                       \
    X(39, DefineSprite, DefineSprite, 0, define_sprite)                              \
    X(43, FrameLabel, FrameLabel, 0, frame_label)                                    \
    X(45, SoundStreamHead2, SoundStreamHead, 2, sound_stream_head)                   \
    X(46, DefineMorphShape, MorphShapeDef, 1, morph_shape_def)                       \
    X(48, DefineFont2, DefineFont, 2, define_font)                                   \
    X(56, ExportAssets, ExportAssets, 0, export_assets)                              \
    X(57, ImportAssets, ImportAssets, 1, import_assets)                              \
    X(59, DoInitAction, DoInitAction, 0, do_init_action)                             \
    X(62, DefineFontInfo2, DefineFontInfo, 2, define_font_info)                      \
    X(65, ScriptLimits, ScriptLimits, 0, script_limits)                              \
    X(69, FileAttributes, FileAttributes, 0, file_attributes)                        \
    X(70, PlaceObject3, PlaceObject, 3, place_object)                                \
    X(71, ImportAssets2, ImportAssets, 2, import_assets)                             \
    X(73, DefineFontAlignZones, DefineFontAlignZones, 0, define_font_align_zones)    \
    X(74, CSMTextSettings, CsmTextSettings, 0, csm_text_settings)                    \
    X(75, DefineFont3, DefineFont, 3, define_font)                                   \
    X(77, Metadata, Metadata, 0, metadata)                                           \
    X(78, DefineScalingGrid, DefineScalingGrid, 0, define_scaling_grid)              \
    X(83, DefineShape4, ShapeDef, 4, shape_def)                                      \
    X(84, DefineMorphShape2, MorphShapeDef, 2, morph_shape_def)                      \
    X(86, DefineSceneAndFrameLabelData, DefineSceneAndFrameLabelData, 0, define_scene_and_frame_label_data) \
    X(88, DefineFontName, DefineFontName, 0, define_font_name)                       \
    X(89, StartSound2, StartSound, 2, start_sound)                                   \
    X(90, DefineBitsJPEG4, DefineBitsJpeg, 4, define_bits_jpeg)

// Rows here have two arguments, X(code, name), so a macro for this list takes two parameters. No
// code appears in both lists. These codes have no body in the data model: they are kept as
// UnknownTag with their bytes, and the name serves only for dumps. A code in neither list, such as
// 92, is also kept as UnknownTag, but tag_name gives it "Unknown".
#define FLASH_SWF_RAW_TAGS(X)           \
    X(3, FreeCharacter)                 \
    X(16, StopSound)                    \
    X(40, NameCharacter)                \
    X(41, ProductInfo)                  \
    X(58, EnableDebugger)               \
    X(60, DefineVideoStream)            \
    X(61, VideoFrame)                   \
    X(63, DebugId)                      \
    X(64, EnableDebugger2)              \
    X(66, SetTabIndex)                  \
    X(72, DoAbcDefine)                  \
    X(76, SymbolClass)                  \
    X(82, DoAbc)                        \
    X(87, DefineBinaryData)             \
    X(91, DefineFont4)                  \
    X(93, EnableTelemetry)

namespace flash::swf {

// The code a tag is written with: from its body type and version (the version nearest to the
// body's when the body holds one the format lacks), or UnknownTag's own code.
std::uint16_t tag_code(TagBody const&);

// "DefineShape3", or "Unknown" for a code not in the table.
std::string_view tag_name(std::uint16_t code);

// The body version a parsed code reads into, or nothing for codes kept raw.
std::optional<int> parsed_tag_version(std::uint16_t code);

}
