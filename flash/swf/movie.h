#pragma once
// A SWF file as read: its header and its tags in file order. A DefineSprite holds its own
// control tags, so tags nest one level per sprite.

#include "flash/swf/geometry.h"
#include "flash/swf/shape.h"
#include "flash/swf/tags.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace flash::swf {

struct Tag;

struct DefineSprite {
    std::uint16_t id { 0 };
    std::uint16_t frame_count { 0 };
    std::vector<Tag> tags;            // control tags only, ending with End
    friend bool operator==(DefineSprite const&, DefineSprite const&) = default;
};

using TagBody = std::variant<
    ShowFrame, End, SetBackgroundColor, FrameLabel, Protect, FileAttributes, Metadata, ScriptLimits,
    ShapeDef, MorphShapeDef,
    DefineBitsJpeg, JpegTables, DefineBitsLossless,
    DefineFont, DefineFontInfo, DefineFontAlignZones, DefineFontName, DefineText, DefineEditText, CsmTextSettings,
    DefineButton, DefineButtonCxform, DefineButtonSound,
    DefineSprite, PlaceObject, RemoveObject,
    DoAction, DoInitAction,
    DefineSound, StartSound, SoundStreamHead, SoundStreamBlock,
    ExportAssets, ImportAssets, DefineScalingGrid, DefineSceneAndFrameLabelData,
    UnknownTag>;

// The tag code follows from the body and its version field (UnknownTag carries its own).
struct Tag {
    TagBody body;
    friend bool operator==(Tag const&, Tag const&) = default;
};

enum class Compression : std::uint8_t { None, Zlib, Lzma };  // FWS, CWS, ZWS

struct Header {
    Compression compression { Compression::None };
    std::uint8_t version { 6 };
    std::uint32_t file_length { 0 };  // uncompressed length as the header states it
    Rect frame_size;
    double frame_rate { 12 };         // 8.8 fixed in the file
    std::uint16_t frame_count { 0 };
    friend bool operator==(Header const&, Header const&) = default;
};

struct Movie {
    Header header;
    std::vector<Tag> tags;            // top-level tags, ending with End when the file has one
    friend bool operator==(Movie const&, Movie const&) = default;
};

}
