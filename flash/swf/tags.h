#pragma once
// Every SWF tag the engine reads, as plain data. Strings stay the file's bytes (see strings.h);
// action bytecode and sound data stay raw for the modules that interpret them.

#include "flash/swf/geometry.h"
#include "flash/swf/shape.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace flash::swf {

using Bytes = std::vector<std::uint8_t>;

// ---- Control tags ----------------------------------------------------------------------

struct ShowFrame { friend bool operator==(ShowFrame, ShowFrame) = default; };
struct End { friend bool operator==(End, End) = default; };

struct SetBackgroundColor {
    Rgba color;
    friend bool operator==(SetBackgroundColor, SetBackgroundColor) = default;
};

struct FrameLabel {
    std::string name;                 // file bytes
    bool named_anchor { false };
    friend bool operator==(FrameLabel const&, FrameLabel const&) = default;
};

struct Protect {
    std::optional<std::string> password_md5;
    friend bool operator==(Protect const&, Protect const&) = default;
};

struct FileAttributes {
    bool use_direct_blit { false };
    bool use_gpu { false };
    bool has_metadata { false };
    bool actionscript3 { false };
    bool use_network { false };
    friend bool operator==(FileAttributes, FileAttributes) = default;
};

struct Metadata {
    std::string xml;
    friend bool operator==(Metadata const&, Metadata const&) = default;
};

struct ScriptLimits {
    std::uint16_t max_recursion_depth { 256 };
    std::uint16_t script_timeout_seconds { 15 };
    friend bool operator==(ScriptLimits, ScriptLimits) = default;
};

// ---- Display list ----------------------------------------------------------------------

// The SWF 8 filters of PlaceObject3 and DefineButton2 records.
struct DropShadowFilter {
    Rgba color;
    double blur_x { 4 }, blur_y { 4 };        // 16.16
    double angle { 0 };                       // radians, 16.16
    double distance { 4 };                    // 16.16
    double strength { 1 };                    // 8.8
    bool inner { false }, knockout { false }, composite_source { true };
    int passes { 1 };
    friend bool operator==(DropShadowFilter const&, DropShadowFilter const&) = default;
};
struct BlurFilter {
    double blur_x { 4 }, blur_y { 4 };
    int passes { 1 };
    friend bool operator==(BlurFilter const&, BlurFilter const&) = default;
};
struct GlowFilter {
    Rgba color;
    double blur_x { 4 }, blur_y { 4 };
    double strength { 1 };
    bool inner { false }, knockout { false }, composite_source { true };
    int passes { 1 };
    friend bool operator==(GlowFilter const&, GlowFilter const&) = default;
};
struct BevelFilter {
    Rgba shadow_color;
    Rgba highlight_color;
    double blur_x { 4 }, blur_y { 4 };
    double angle { 0 };
    double distance { 4 };
    double strength { 1 };
    bool inner { false }, knockout { false }, composite_source { true }, on_top { false };
    int passes { 1 };
    friend bool operator==(BevelFilter const&, BevelFilter const&) = default;
};
struct GradientGlowFilter {  // also GradientBevel, told apart by `bevel`
    bool bevel { false };
    std::vector<Rgba> colors;
    std::vector<std::uint8_t> ratios;
    double blur_x { 4 }, blur_y { 4 };
    double angle { 0 };
    double distance { 4 };
    double strength { 1 };
    bool inner { false }, knockout { false }, composite_source { true }, on_top { false };
    int passes { 1 };
    friend bool operator==(GradientGlowFilter const&, GradientGlowFilter const&) = default;
};
struct ConvolutionFilter {
    int matrix_x { 0 }, matrix_y { 0 };
    float divisor { 1 }, bias { 0 };
    std::vector<float> matrix;
    Rgba default_color;
    bool clamp { true }, preserve_alpha { true };
    friend bool operator==(ConvolutionFilter const&, ConvolutionFilter const&) = default;
};
struct ColorMatrixFilter {
    std::array<float, 20> matrix {};
    friend bool operator==(ColorMatrixFilter const&, ColorMatrixFilter const&) = default;
};
using Filter = std::variant<DropShadowFilter, BlurFilter, GlowFilter, BevelFilter, GradientGlowFilter,
                            ConvolutionFilter, ColorMatrixFilter>;

// The blend mode codes of PlaceObject3 (0 and 1 both mean Normal).
enum class BlendMode : std::uint8_t {
    Normal = 1, Layer = 2, Multiply = 3, Screen = 4, Lighten = 5, Darken = 6, Difference = 7,
    Add = 8, Subtract = 9, Invert = 10, Alpha = 11, Erase = 12, Overlay = 13, HardLight = 14,
};

// CLIPACTIONRECORD: the event flags of the file (32 bits from SWF 6, 16 before), an optional key
// code for KeyPress, and the raw action bytes.
struct ClipAction {
    std::uint32_t events { 0 };
    std::uint8_t key_code { 0 };
    Bytes actions;
    friend bool operator==(ClipAction const&, ClipAction const&) = default;
};

// The clip event flag bits as read into ClipAction::events (bit 0 is the file's first bit read
// as the most significant of the first byte, normalised to these values).
namespace clip_event {
inline constexpr std::uint32_t KeyUp = 1u << 31, KeyDown = 1u << 30, MouseUp = 1u << 29, MouseDown = 1u << 28,
    MouseMove = 1u << 27, Unload = 1u << 26, EnterFrame = 1u << 25, Load = 1u << 24, DragOver = 1u << 23,
    RollOut = 1u << 22, RollOver = 1u << 21, ReleaseOutside = 1u << 20, Release = 1u << 19, Press = 1u << 18,
    Initialize = 1u << 17, Data = 1u << 16, Construct = 1u << 10, KeyPress = 1u << 9, DragOut = 1u << 8;
}

// PlaceObject (version 1), PlaceObject2 (2) and PlaceObject3 (3).
struct PlaceObject {
    int version { 2 };
    std::uint16_t depth { 0 };
    bool move { false };                          // modify the object at depth (version 2–3)
    std::optional<std::uint16_t> character_id;
    std::optional<std::string> class_name;        // version 3
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> color_transform; // with alpha from version 2
    std::optional<std::uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<std::uint16_t> clip_depth;
    std::optional<std::vector<Filter>> filters;   // version 3
    std::optional<BlendMode> blend_mode;           // version 3
    std::optional<bool> cache_as_bitmap;           // version 3
    std::optional<bool> visible;                   // version 3 (SWF 11 field, read when present)
    std::optional<Rgba> background_color;          // version 3
    std::vector<ClipAction> clip_actions;          // version 2–3
    friend bool operator==(PlaceObject const&, PlaceObject const&) = default;
};

// RemoveObject (version 1, with the character id) and RemoveObject2 (version 2).
struct RemoveObject {
    int version { 2 };
    std::uint16_t character_id { 0 };
    std::uint16_t depth { 0 };
    friend bool operator==(RemoveObject, RemoveObject) = default;
};

// ---- Actions ---------------------------------------------------------------------------

struct DoAction {
    Bytes actions;
    friend bool operator==(DoAction const&, DoAction const&) = default;
};

struct DoInitAction {
    std::uint16_t sprite_id { 0 };
    Bytes actions;
    friend bool operator==(DoInitAction const&, DoInitAction const&) = default;
};

// ---- Bitmaps ---------------------------------------------------------------------------

// DefineBits (version 1: JPEG data that needs the movie's JPEGTables), DefineBitsJPEG2 (2),
// DefineBitsJPEG3 (3: + zlib-compressed alpha plane), DefineBitsJPEG4 (4: + deblocking).
// image_data may also be PNG or GIF data from version 2 on.
struct DefineBitsJpeg {
    std::uint16_t id { 0 };
    int version { 2 };
    Bytes image_data;
    Bytes alpha_data;            // versions 3–4, zlib-compressed, one byte per pixel
    std::uint16_t deblocking { 0 }; // version 4, 8.8 fixed
    friend bool operator==(DefineBitsJpeg const&, DefineBitsJpeg const&) = default;
};

struct JpegTables {
    Bytes data;
    friend bool operator==(JpegTables const&, JpegTables const&) = default;
};

// DefineBitsLossless (version 1: RGB) and DefineBitsLossless2 (2: with alpha). format 3 is
// 8-bit colour-mapped, 4 is 15-bit RGB (version 1 only), 5 is 24/32-bit. zlib_data is the
// compressed colour table and pixels as stored.
struct DefineBitsLossless {
    std::uint16_t id { 0 };
    int version { 1 };
    std::uint8_t format { 5 };
    std::uint16_t width { 0 };
    std::uint16_t height { 0 };
    std::uint16_t color_table_size { 0 };   // entries, format 3 only (stored value + 1)
    Bytes zlib_data;
    friend bool operator==(DefineBitsLossless const&, DefineBitsLossless const&) = default;
};

// ---- Fonts and text --------------------------------------------------------------------

struct KerningRecord {
    std::uint16_t left { 0 };
    std::uint16_t right { 0 };
    std::int16_t adjustment { 0 };
    friend bool operator==(KerningRecord, KerningRecord) = default;
};

struct FontLayout {
    std::int16_t ascent { 0 };       // font units, EM = 1024 (DefineFont3: 20480)
    std::int16_t descent { 0 };
    std::int16_t leading { 0 };
    std::vector<std::int16_t> advances;
    std::vector<Rect> bounds;
    std::vector<KerningRecord> kerning;
    friend bool operator==(FontLayout const&, FontLayout const&) = default;
};

// DefineFont (version 1: glyphs only; codes come from DefineFontInfo), DefineFont2 (2) and
// DefineFont3 (3: glyph coordinates in twentieths, EM square 20480).
struct DefineFont {
    std::uint16_t id { 0 };
    int version { 2 };
    bool shift_jis { false };
    bool small_text { false };
    bool ansi { false };
    bool wide_codes { true };
    bool italic { false };
    bool bold { false };
    std::uint8_t language { 0 };
    std::string name;                // file bytes
    std::vector<ShapeOutline> glyphs;
    std::vector<std::uint16_t> codes; // one per glyph (UCS-2 when wide_codes in SWF 6+)
    std::optional<FontLayout> layout;
    friend bool operator==(DefineFont const&, DefineFont const&) = default;
};

// DefineFontInfo (version 1) and DefineFontInfo2 (2: with a language code).
struct DefineFontInfo {
    std::uint16_t font_id { 0 };
    int version { 1 };
    std::string name;
    bool small_text { false };
    bool shift_jis { false };
    bool ansi { false };
    bool italic { false };
    bool bold { false };
    bool wide_codes { false };
    std::uint8_t language { 0 };
    std::vector<std::uint16_t> codes;
    friend bool operator==(DefineFontInfo const&, DefineFontInfo const&) = default;
};

struct DefineFontAlignZones {
    std::uint16_t font_id { 0 };
    std::uint8_t csm_table_hint { 0 };
    struct Zone {
        std::vector<std::uint16_t> data;   // half floats as stored: alignment coordinate, range, per axis
        bool has_x { false };
        bool has_y { false };
        friend bool operator==(Zone const&, Zone const&) = default;
    };
    std::vector<Zone> zones;
    friend bool operator==(DefineFontAlignZones const&, DefineFontAlignZones const&) = default;
};

struct DefineFontName {
    std::uint16_t font_id { 0 };
    std::string name;
    std::string copyright;
    friend bool operator==(DefineFontName const&, DefineFontName const&) = default;
};

struct GlyphEntry {
    std::uint32_t index { 0 };
    std::int32_t advance { 0 };      // twips
    friend bool operator==(GlyphEntry, GlyphEntry) = default;
};

struct TextRecord {
    std::optional<std::uint16_t> font_id;
    std::optional<Rgba> color;
    std::optional<std::int16_t> x_offset;
    std::optional<std::int16_t> y_offset;
    std::optional<std::uint16_t> height;   // twips; required with font_id
    std::vector<GlyphEntry> glyphs;
    friend bool operator==(TextRecord const&, TextRecord const&) = default;
};

// DefineText (version 1, RGB colours) and DefineText2 (2, RGBA).
struct DefineText {
    std::uint16_t id { 0 };
    int version { 1 };
    Rect bounds;
    Matrix matrix;
    std::vector<TextRecord> records;
    friend bool operator==(DefineText const&, DefineText const&) = default;
};

enum class TextAlign : std::uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct DefineEditText {
    std::uint16_t id { 0 };
    Rect bounds;
    bool word_wrap { false };
    bool multiline { false };
    bool password { false };
    bool read_only { false };
    bool auto_size { false };
    bool no_select { false };
    bool border { false };
    bool was_static { false };
    bool html { false };
    bool use_outlines { false };
    std::optional<std::uint16_t> font_id;
    std::optional<std::string> font_class;
    std::optional<std::uint16_t> font_height;   // twips
    std::optional<Rgba> color;
    std::optional<std::uint16_t> max_length;
    struct Layout {
        TextAlign align { TextAlign::Left };
        std::uint16_t left_margin { 0 };
        std::uint16_t right_margin { 0 };
        std::uint16_t indent { 0 };
        std::int16_t leading { 0 };
        friend bool operator==(Layout, Layout) = default;
    };
    std::optional<Layout> layout;
    std::string variable_name;
    std::optional<std::string> initial_text;
    friend bool operator==(DefineEditText const&, DefineEditText const&) = default;
};

struct CsmTextSettings {
    std::uint16_t text_id { 0 };
    std::uint8_t use_flash_type { 0 };
    std::uint8_t grid_fit { 0 };
    float thickness { 0 };
    float sharpness { 0 };
    friend bool operator==(CsmTextSettings, CsmTextSettings) = default;
};

// ---- Buttons ---------------------------------------------------------------------------

struct ButtonRecord {
    bool state_up { false };
    bool state_over { false };
    bool state_down { false };
    bool state_hit_test { false };
    std::uint16_t character_id { 0 };
    std::uint16_t depth { 0 };
    Matrix matrix;
    ColorTransform color_transform;      // DefineButton2 only
    std::vector<Filter> filters;         // DefineButton2 with the filter-list flag
    std::optional<BlendMode> blend_mode;
    friend bool operator==(ButtonRecord const&, ButtonRecord const&) = default;
};

// The condition bits of a DefineButton2 action record, as ButtonCondAction::conditions holds them.
namespace button_condition {
inline constexpr std::uint16_t IdleToOverDown = 1u << 15, OutDownToIdle = 1u << 14, OutDownToOverDown = 1u << 13,
    OverDownToOutDown = 1u << 12, OverDownToOverUp = 1u << 11, OverUpToOverDown = 1u << 10,
    OverUpToIdle = 1u << 9, IdleToOverUp = 1u << 8, OverDownToIdle = 1u << 0;
}

struct ButtonCondAction {
    std::uint16_t conditions { 0 };      // button_condition bits
    std::uint8_t key_code { 0 };         // 0 = none; else the key that triggers the actions
    Bytes actions;
    friend bool operator==(ButtonCondAction const&, ButtonCondAction const&) = default;
};

// DefineButton (version 1: one action list run on release) and DefineButton2 (2).
struct DefineButton {
    std::uint16_t id { 0 };
    int version { 2 };
    bool track_as_menu { false };
    std::vector<ButtonRecord> records;
    std::vector<ButtonCondAction> actions;   // version 1: one entry with OverDownToOverUp
    friend bool operator==(DefineButton const&, DefineButton const&) = default;
};

struct DefineButtonCxform {
    std::uint16_t button_id { 0 };
    ColorTransform color_transform;
    friend bool operator==(DefineButtonCxform, DefineButtonCxform) = default;
};

// ---- Sound -----------------------------------------------------------------------------

enum class SoundFormat : std::uint8_t {
    UncompressedNativeEndian = 0, Adpcm = 1, Mp3 = 2, UncompressedLittleEndian = 3,
    Nellymoser16k = 4, Nellymoser8k = 5, Nellymoser = 6, Speex = 11,
};

// The 2-bit rate code: 0 = 5512.5 Hz, 1 = 11025, 2 = 22050, 3 = 44100.
struct SoundSpec {
    SoundFormat format { SoundFormat::Mp3 };
    std::uint8_t rate_code { 3 };
    bool is_16bit { true };
    bool stereo { false };
    friend bool operator==(SoundSpec, SoundSpec) = default;
};

struct DefineSound {
    std::uint16_t id { 0 };
    SoundSpec spec;
    std::uint32_t sample_count { 0 };    // per channel
    Bytes data;                          // MP3: starts with the 16-bit seek samples
    friend bool operator==(DefineSound const&, DefineSound const&) = default;
};

struct SoundEnvelopePoint {
    std::uint32_t position { 0 };        // in 44.1 kHz samples
    std::uint16_t left_level { 0 };      // 0..32768
    std::uint16_t right_level { 0 };
    friend bool operator==(SoundEnvelopePoint, SoundEnvelopePoint) = default;
};

struct SoundInfo {
    bool sync_stop { false };
    bool sync_no_multiple { false };
    std::optional<std::uint32_t> in_point;
    std::optional<std::uint32_t> out_point;
    std::optional<std::uint16_t> loop_count;
    std::optional<std::vector<SoundEnvelopePoint>> envelope;
    friend bool operator==(SoundInfo const&, SoundInfo const&) = default;
};

// StartSound (by id) and StartSound2 (by class name, AS3 movies; kept for completeness).
struct StartSound {
    std::uint16_t sound_id { 0 };
    std::optional<std::string> class_name;
    SoundInfo info;
    friend bool operator==(StartSound const&, StartSound const&) = default;
};

struct DefineButtonSound {
    std::uint16_t button_id { 0 };
    struct Entry {
        std::uint16_t sound_id { 0 };    // 0 = no sound for this transition
        SoundInfo info;
        friend bool operator==(Entry const&, Entry const&) = default;
    };
    // OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp.
    std::array<Entry, 4> sounds {};
    friend bool operator==(DefineButtonSound const&, DefineButtonSound const&) = default;
};

// SoundStreamHead (version 1) and SoundStreamHead2 (2).
struct SoundStreamHead {
    int version { 2 };
    SoundSpec playback;
    SoundSpec stream;
    std::uint16_t samples_per_block { 0 };  // average samples per frame
    std::int16_t latency_seek { 0 };        // MP3 only
    friend bool operator==(SoundStreamHead, SoundStreamHead) = default;
};

struct SoundStreamBlock {
    Bytes data;                         // MP3: sample count (u16), seek samples (s16), frames
    friend bool operator==(SoundStreamBlock const&, SoundStreamBlock const&) = default;
};

// ---- Sprites, assets, misc -------------------------------------------------------------

struct ExportAssets {
    struct Asset {
        std::uint16_t id { 0 };
        std::string name;
        friend bool operator==(Asset const&, Asset const&) = default;
    };
    std::vector<Asset> assets;
    friend bool operator==(ExportAssets const&, ExportAssets const&) = default;
};

// ImportAssets (version 1) and ImportAssets2 (2).
struct ImportAssets {
    int version { 1 };
    std::string url;
    std::vector<ExportAssets::Asset> assets;
    friend bool operator==(ImportAssets const&, ImportAssets const&) = default;
};

struct DefineScalingGrid {
    std::uint16_t character_id { 0 };
    Rect splitter;
    friend bool operator==(DefineScalingGrid, DefineScalingGrid) = default;
};

struct DefineSceneAndFrameLabelData {
    struct Entry {
        std::uint32_t frame { 0 };
        std::string name;
        friend bool operator==(Entry const&, Entry const&) = default;
    };
    std::vector<Entry> scenes;
    std::vector<Entry> labels;
    friend bool operator==(DefineSceneAndFrameLabelData const&, DefineSceneAndFrameLabelData const&) = default;
};

// A tag the engine does not interpret (EnableDebugger, DefineFont4, AVM2 tags, unknown codes),
// kept as read so that it can be skipped and written back.
struct UnknownTag {
    std::uint16_t code { 0 };
    Bytes data;
    friend bool operator==(UnknownTag const&, UnknownTag const&) = default;
};

struct DefineSprite;

}
