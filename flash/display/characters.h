#pragma once
// The immutable definitions a Library holds, one kind per character type of the file. They
// are built once when a movie loads and shared by every instance as shared_ptr<const>. A
// definition whose data was bad keeps its id but has nothing to draw (a null prepared shape
// or bitmap).

#include "flash/display/font.h"
#include "flash/display/timeline.h"
#include "flash/render/bitmap.h"
#include "flash/render/prepared_shape.h"
#include "flash/swf/movie.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace flash::display {

struct ShapeDefinition {
    std::uint16_t id { 0 };
    Rect bounds;
    std::shared_ptr<render::PreparedShape const> shape;
};

struct MorphDefinition {
    std::uint16_t id { 0 };
    Rect start_bounds;
    Rect end_bounds;
    std::shared_ptr<render::PreparedMorph const> morph;
};

struct BitmapDefinition {
    std::uint16_t id { 0 };
    std::shared_ptr<render::Bitmap const> bitmap;
};

// DefineText: runs of glyphs, each with its font, colour, height and baseline origin already
// resolved from the records (a record keeps what it does not change from the one before).
struct StaticTextDefinition {
    struct Glyph {
        std::uint32_t index { 0 };
        double x { 0 };          // pen position in text space, twips
    };
    struct Run {
        std::shared_ptr<Font const> font;   // null: the record named no usable font
        Rgba color;
        double height { 0 };     // twips
        double baseline { 0 };   // y in text space, twips
        std::vector<Glyph> glyphs;
    };
    std::uint16_t id { 0 };
    Rect bounds;
    Matrix matrix;               // text space → character space
    std::vector<Run> runs;
};

// DefineEditText as the field starts out; the instance keeps what changes.
struct EditTextDefinition {
    std::uint16_t id { 0 };
    std::shared_ptr<swf::DefineEditText const> tag;
    std::shared_ptr<Font const> font;    // the font_id's font, if the movie has it
    std::string initial_text;            // UTF-8
    std::string variable_name;           // UTF-8
};

struct ButtonDefinition {
    std::uint16_t id { 0 };
    std::shared_ptr<swf::DefineButton const> tag;
    // DefineButtonCxform: the colour transform of every record of a DefineButton (version 1).
    std::optional<ColorTransform> legacy_color_transform;
    // DefineButtonSound: OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp.
    std::shared_ptr<swf::DefineButtonSound const> sounds;
};

struct SpriteDefinition {
    std::uint16_t id { 0 };
    std::shared_ptr<Timeline const> timeline;
};

// Kept for the audio side, which decodes it.
struct SoundDefinition {
    std::uint16_t id { 0 };
    std::shared_ptr<swf::DefineSound const> tag;
};

using Character = std::variant<std::shared_ptr<ShapeDefinition const>, std::shared_ptr<MorphDefinition const>,
                               std::shared_ptr<BitmapDefinition const>, std::shared_ptr<Font const>,
                               std::shared_ptr<StaticTextDefinition const>, std::shared_ptr<EditTextDefinition const>,
                               std::shared_ptr<ButtonDefinition const>, std::shared_ptr<SpriteDefinition const>,
                               std::shared_ptr<SoundDefinition const>>;

}
