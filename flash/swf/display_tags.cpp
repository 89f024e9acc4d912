// Display list tags: PlaceObject 1–3 with their filters and clip actions, RemoveObject 1–2.

#include "flash/swf/records.h"
#include "flash/swf/tag_io.h"

#include <algorithm>

namespace flash::swf {

namespace {

namespace place_flag {
// Bits of the first flag byte of PlaceObject2 and 3. The fields they announce appear in the body
// in a fixed order that the reader and writer below both follow.
constexpr std::uint8_t HasClipActions = 0x80, HasClipDepth = 0x40, HasName = 0x20, HasRatio = 0x10,
    HasColorTransform = 0x08, HasMatrix = 0x04, HasCharacter = 0x02, Move = 0x01;
// The second flag byte of PlaceObject3.
constexpr std::uint8_t OpaqueBackground = 0x40, HasVisible = 0x20, HasImage = 0x10, HasClassName = 0x08,
    HasCacheAsBitmap = 0x04, HasBlendMode = 0x02, HasFilterList = 0x01;
}

enum class FilterId : std::uint8_t {
    // The raw id byte is cast to this type. Any value not listed falls out of the switch in
    // read_filter and is reported as unknown.
    DropShadow = 0, Blur = 1, Glow = 2, Bevel = 3, GradientGlow = 4, Convolution = 5, ColorMatrix = 6, GradientBevel = 7,
};

// The flag byte the shadow-like filters end with.
struct FilterFlags {
    // The trailing flag byte shared by drop shadow, glow, bevel and the gradient filters.
    bool inner { false }, knockout { false }, composite_source { false }, on_top { false };
    int passes { 0 };
};

// The top three bits are inner, knockout and composite source. With 4 pass bits, bit 0x10 is
// on_top; with 5, it belongs to the pass count. For example, byte 0xA3 gives inner, composite and
// 3 passes under either width.
FilterFlags split_flags(std::uint8_t byte, int pass_bits)
{
    FilterFlags flags;
    flags.inner = byte & 0x80;
    flags.knockout = byte & 0x40;
    flags.composite_source = byte & 0x20;
    flags.on_top = pass_bits == 4 && (byte & 0x10);
    flags.passes = byte & ((1 << pass_bits) - 1);
    return flags;
}

std::uint8_t join_flags(FilterFlags const& flags, int pass_bits)
{
    // The pass count is clamped so it cannot spill into the flag bits; for example, 40 passes with
    // 4 bits is written as 15.
    int passes = std::clamp(flags.passes, 0, (1 << pass_bits) - 1);
    return static_cast<std::uint8_t>((flags.inner ? 0x80 : 0) | (flags.knockout ? 0x40 : 0)
        | (flags.composite_source ? 0x20 : 0) | (pass_bits == 4 && flags.on_top ? 0x10 : 0) | passes);
}

// The requires-expression copies on_top only into filter types that have that field.
template<typename F>
void take_flags(F& filter, FilterFlags const& flags)
{
    filter.inner = flags.inner;
    filter.knockout = flags.knockout;
    filter.composite_source = flags.composite_source;
    filter.passes = flags.passes;
    if constexpr (requires { filter.on_top; })
        filter.on_top = flags.on_top;
}

template<typename F>
FilterFlags flags_of(F const& filter)
{
    // on_top starts false and is taken from the filter only when its type has the field.
    FilterFlags flags { filter.inner, filter.knockout, filter.composite_source, false, filter.passes };
    if constexpr (requires { filter.on_top; })
        flags.on_top = filter.on_top;
    return flags;
}

// Clip event flags are 16 bits before SWF 6 and 32 from it; either way the first bit read is
// the most significant of ClipAction::events.
Result<std::uint32_t> read_clip_event_flags(ByteReader& reader, std::uint8_t swf_version)
{
    BitReader bits(reader);
    // Before version 6 the 16 bits read go into the upper half, so 0x0001 becomes 0x00010000. This
    // keeps event bits in the same positions for every version.
    if (swf_version >= 6)
        return TRY(bits.read_ub(32));
    return TRY(bits.read_ub(16)) << 16;
}

void write_clip_event_flags(ByteWriter& writer, std::uint32_t events, std::uint8_t swf_version)
{
    // The writer mirrors that layout. Before version 6 the low 16 bits of `events` are dropped.
    BitWriter bits(writer);
    if (swf_version >= 6)
        bits.write_ub(32, events);
    else
        bits.write_ub(16, events >> 16);
}

}

Result<Filter> read_filter(ByteReader& reader)
{
    auto id = TRY(reader.read_u8());
    switch (static_cast<FilterId>(id)) {
    case FilterId::DropShadow: {
        DropShadowFilter filter;
        filter.color = TRY(read_color(reader, ColorFormat::Rgba));
        filter.blur_x = TRY(reader.read_fixed16());
        filter.blur_y = TRY(reader.read_fixed16());
        filter.angle = TRY(reader.read_fixed16());
        filter.distance = TRY(reader.read_fixed16());
        filter.strength = TRY(reader.read_fixed8());
        take_flags(filter, split_flags(TRY(reader.read_u8()), 5));
        return Filter(filter);
    }
    case FilterId::Blur: {
        BlurFilter filter;
        filter.blur_x = TRY(reader.read_fixed16());
        filter.blur_y = TRY(reader.read_fixed16());
        // The pass count sits in the top five bits, and the low three bits are discarded.
        filter.passes = TRY(reader.read_u8()) >> 3;
        return Filter(filter);
    }
    case FilterId::Glow: {
        GlowFilter filter;
        filter.color = TRY(read_color(reader, ColorFormat::Rgba));
        filter.blur_x = TRY(reader.read_fixed16());
        filter.blur_y = TRY(reader.read_fixed16());
        filter.strength = TRY(reader.read_fixed8());
        take_flags(filter, split_flags(TRY(reader.read_u8()), 5));
        return Filter(filter);
    }
    case FilterId::Bevel: {
        BevelFilter filter;
        // The highlight comes first in files, whatever the field names suggest.
        filter.highlight_color = TRY(read_color(reader, ColorFormat::Rgba));
        filter.shadow_color = TRY(read_color(reader, ColorFormat::Rgba));
        filter.blur_x = TRY(reader.read_fixed16());
        filter.blur_y = TRY(reader.read_fixed16());
        filter.angle = TRY(reader.read_fixed16());
        filter.distance = TRY(reader.read_fixed16());
        filter.strength = TRY(reader.read_fixed8());
        take_flags(filter, split_flags(TRY(reader.read_u8()), 4));
        return Filter(filter);
    }
    case FilterId::GradientGlow:
    case FilterId::GradientBevel: {
        // Glow and bevel gradients share one struct. The bevel flag records which id was read, and
        // the writer uses it to choose the id.
        GradientGlowFilter filter;
        filter.bevel = static_cast<FilterId>(id) == FilterId::GradientBevel;
        // A u8 count, then all colours, then all ratios, in that order.
        auto count = TRY(reader.read_u8());
        for (int i = 0; i < count; ++i)
            filter.colors.push_back(TRY(read_color(reader, ColorFormat::Rgba)));
        for (int i = 0; i < count; ++i)
            filter.ratios.push_back(TRY(reader.read_u8()));
        filter.blur_x = TRY(reader.read_fixed16());
        filter.blur_y = TRY(reader.read_fixed16());
        filter.angle = TRY(reader.read_fixed16());
        filter.distance = TRY(reader.read_fixed16());
        filter.strength = TRY(reader.read_fixed8());
        take_flags(filter, split_flags(TRY(reader.read_u8()), 4));
        return Filter(filter);
    }
    case FilterId::Convolution: {
        ConvolutionFilter filter;
        filter.matrix_x = TRY(reader.read_u8());
        filter.matrix_y = TRY(reader.read_u8());
        filter.divisor = TRY(reader.read_f32());
        filter.bias = TRY(reader.read_f32());
        // Up to 255 × 255 cells. The product is checked against limits::max_convolution_cells
        // before any cell is read.
        std::size_t cells = static_cast<std::size_t>(filter.matrix_x) * filter.matrix_y;
        TRY(check_count(reader, cells, limits::max_convolution_cells, "convolution cells"));
        for (std::size_t i = 0; i < cells; ++i)
            filter.matrix.push_back(TRY(reader.read_f32()));
        filter.default_color = TRY(read_color(reader, ColorFormat::Rgba));
        auto flags = TRY(reader.read_u8());
        // Only the low two bits of this byte are used.
        filter.clamp = flags & 0x02;
        filter.preserve_alpha = flags & 0x01;
        return Filter(filter);
    }
    case FilterId::ColorMatrix: {
        ColorMatrixFilter filter;
        // The number of cells read is the fixed size of the matrix array.
        for (auto& cell : filter.matrix)
            cell = TRY(reader.read_f32());
        return Filter(filter);
    }
    }
    // Reached only for ids outside FilterId.
    return reader.error(ErrorKind::Invalid, "unknown filter " + std::to_string(id));
}

void write_filter(ByteWriter& writer, Filter const& filter)
{
    if (auto const* shadow = std::get_if<DropShadowFilter>(&filter)) {
        writer.write_u8(static_cast<std::uint8_t>(FilterId::DropShadow));
        write_color(writer, shadow->color, ColorFormat::Rgba);
        writer.write_fixed16(shadow->blur_x);
        writer.write_fixed16(shadow->blur_y);
        writer.write_fixed16(shadow->angle);
        writer.write_fixed16(shadow->distance);
        writer.write_fixed8(shadow->strength);
        writer.write_u8(join_flags(flags_of(*shadow), 5));
    } else if (auto const* blur = std::get_if<BlurFilter>(&filter)) {
        writer.write_u8(static_cast<std::uint8_t>(FilterId::Blur));
        writer.write_fixed16(blur->blur_x);
        writer.write_fixed16(blur->blur_y);
        // Passes are clamped to 0..31 and shifted into the top five bits, matching the reader.
        writer.write_u8(static_cast<std::uint8_t>(std::clamp(blur->passes, 0, 31) << 3));
    } else if (auto const* glow = std::get_if<GlowFilter>(&filter)) {
        writer.write_u8(static_cast<std::uint8_t>(FilterId::Glow));
        write_color(writer, glow->color, ColorFormat::Rgba);
        writer.write_fixed16(glow->blur_x);
        writer.write_fixed16(glow->blur_y);
        writer.write_fixed8(glow->strength);
        writer.write_u8(join_flags(flags_of(*glow), 5));
    } else if (auto const* bevel = std::get_if<BevelFilter>(&filter)) {
        writer.write_u8(static_cast<std::uint8_t>(FilterId::Bevel));
        write_color(writer, bevel->highlight_color, ColorFormat::Rgba);
        write_color(writer, bevel->shadow_color, ColorFormat::Rgba);
        writer.write_fixed16(bevel->blur_x);
        writer.write_fixed16(bevel->blur_y);
        writer.write_fixed16(bevel->angle);
        writer.write_fixed16(bevel->distance);
        writer.write_fixed8(bevel->strength);
        writer.write_u8(join_flags(flags_of(*bevel), 4));
    } else if (auto const* gradient = std::get_if<GradientGlowFilter>(&filter)) {
        writer.write_u8(static_cast<std::uint8_t>(gradient->bevel ? FilterId::GradientBevel : FilterId::GradientGlow));
        // The count is the shorter of the two lists, capped at 255, so extra entries in the longer
        // list are dropped.
        auto count = std::min<std::size_t>({ gradient->colors.size(), gradient->ratios.size(), 0xFF });
        writer.write_u8(static_cast<std::uint8_t>(count));
        for (std::size_t i = 0; i < count; ++i)
            write_color(writer, gradient->colors[i], ColorFormat::Rgba);
        for (std::size_t i = 0; i < count; ++i)
            writer.write_u8(gradient->ratios[i]);
        writer.write_fixed16(gradient->blur_x);
        writer.write_fixed16(gradient->blur_y);
        writer.write_fixed16(gradient->angle);
        writer.write_fixed16(gradient->distance);
        writer.write_fixed8(gradient->strength);
        writer.write_u8(join_flags(flags_of(*gradient), 4));
    } else if (auto const* convolution = std::get_if<ConvolutionFilter>(&filter)) {
        writer.write_u8(static_cast<std::uint8_t>(FilterId::Convolution));
        // Dimensions are clamped to one byte each. The matrix is then written at exactly columns ×
        // rows cells: missing cells become 0 and extra ones are dropped; for example, a 3×3 filter
        // with 4 values gets 5 zeros.
        auto columns = static_cast<std::uint8_t>(std::clamp(convolution->matrix_x, 0, 0xFF));
        auto rows = static_cast<std::uint8_t>(std::clamp(convolution->matrix_y, 0, 0xFF));
        writer.write_u8(columns);
        writer.write_u8(rows);
        writer.write_f32(convolution->divisor);
        writer.write_f32(convolution->bias);
        for (std::size_t i = 0; i < std::size_t(columns) * rows; ++i)
            writer.write_f32(i < convolution->matrix.size() ? convolution->matrix[i] : 0.0f);
        write_color(writer, convolution->default_color, ColorFormat::Rgba);
        writer.write_u8((convolution->clamp ? 0x02 : 0) | (convolution->preserve_alpha ? 0x01 : 0));
    } else {
        writer.write_u8(static_cast<std::uint8_t>(FilterId::ColorMatrix));
        for (auto cell : std::get<ColorMatrixFilter>(filter).matrix)
            writer.write_f32(cell);
    }
}

Result<std::vector<Filter>> read_filter_list(ByteReader& reader, ReadContext& context)
{
    // The u8 count is checked against limits::max_filters, and each filter is charged to the
    // context.
    auto count = TRY(reader.read_u8());
    TRY(check_count(reader, count, limits::max_filters, "filters"));
    std::vector<Filter> filters;
    for (int i = 0; i < count; ++i) {
        TRY(context.spend_records(reader));
        filters.push_back(TRY(read_filter(reader)));
    }
    return filters;
}

void write_filter_list(ByteWriter& writer, std::vector<Filter> const& filters)
{
    // The writer caps the list at limits::max_filters.
    auto count = std::min(filters.size(), limits::max_filters);
    writer.write_u8(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        write_filter(writer, filters[i]);
}

Result<std::vector<ClipAction>> read_clip_actions(ByteReader& reader, ReadContext& context)
{
    // The reserved u16 and the union of all events are read and discarded. The writer recomputes
    // the union from the actions.
    TRY(reader.read_u16());
    TRY(read_clip_event_flags(reader, context.swf_version));
    std::vector<ClipAction> actions;
    for (;;) {
        ClipAction action;
        action.events = TRY(read_clip_event_flags(reader, context.swf_version));
        // An event word of zero ends the list.
        if (action.events == 0)
            break;
        // The limit is checked before the action is added, so the list never grows past
        // limits::max_clip_actions.
        TRY(check_count(reader, actions.size() + 1, limits::max_clip_actions, "clip actions"));
        TRY(context.spend_records(reader));
        // The u32 size bounds a sub-reader for this action, so a bad size fails here rather than
        // reading into the next record. With KeyPress set, the first body byte is the key code.
        std::size_t size = TRY(reader.read_u32());
        auto body = TRY(reader.read_sub_reader(size));
        if (action.events & clip_event::KeyPress)
            action.key_code = TRY(body.read_u8());
        auto bytes = body.read_rest();
        action.actions.assign(bytes.begin(), bytes.end());
        actions.push_back(std::move(action));
    }
    return actions;
}

void write_clip_actions(ByteWriter& writer, std::vector<ClipAction> const& actions, WriteContext const& context)
{
    // The header holds the union of every action's events, including actions that are skipped
    // below.
    std::uint32_t all_events = 0;
    for (auto const& action : actions)
        all_events |= action.events;
    writer.write_u16(0);
    write_clip_event_flags(writer, all_events, context.swf_version);
    for (auto const& action : actions) {
        // Events that this version cannot say would read back as the end of the list.
        bool expressible = context.swf_version >= 6 ? action.events != 0 : (action.events >> 16) != 0;
        if (!expressible)
            continue;
        write_clip_event_flags(writer, action.events, context.swf_version);
        // The key byte is written only from version 6, and the size counts it so the reader's
        // sub-reader covers it.
        bool key = context.swf_version >= 6 && (action.events & clip_event::KeyPress);
        writer.write_u32(static_cast<std::uint32_t>(action.actions.size() + (key ? 1 : 0)));
        if (key)
            writer.write_u8(action.key_code);
        writer.write_bytes(action.actions);
    }
    // The zero event word that marks the end of the list.
    write_clip_event_flags(writer, 0, context.swf_version);
}

Result<PlaceObject> read_place_object(ByteReader& reader, int version, ReadContext& context)
{
    PlaceObject place;
    place.version = version;
    // Version 1 has fixed fields with no flags. The colour transform, which has no alpha, is
    // present only if bytes remain after the matrix.
    if (version == 1) {
        place.character_id = TRY(reader.read_u16());
        place.depth = TRY(reader.read_u16());
        place.matrix = TRY(read_matrix(reader));
        if (!reader.at_end())
            place.color_transform = TRY(read_color_transform(reader, WithAlpha::No));
        return place;
    }
    using namespace place_flag;
    auto flags = TRY(reader.read_u8());
    // Without a second flag byte, flags3 is 0, so every field that only version 3 has is skipped.
    std::uint8_t flags3 = version >= 3 ? TRY(reader.read_u8()) : 0;
    place.move = flags & Move;
    place.depth = TRY(reader.read_u16());
    // The class name is read when HasClassName is set, or when both HasImage and HasCharacter are
    // set.
    if ((flags3 & HasClassName) || ((flags3 & HasImage) && (flags & HasCharacter)))
        place.class_name = TRY(reader.read_string());
    if (flags & HasCharacter)
        place.character_id = TRY(reader.read_u16());
    if (flags & HasMatrix)
        place.matrix = TRY(read_matrix(reader));
    if (flags & HasColorTransform)
        place.color_transform = TRY(read_color_transform(reader, WithAlpha::Yes));
    if (flags & HasRatio)
        place.ratio = TRY(reader.read_u16());
    if (flags & HasName)
        place.name = TRY(reader.read_string());
    if (flags & HasClipDepth)
        place.clip_depth = TRY(reader.read_u16());
    if (flags3 & HasFilterList)
        place.filters = TRY(read_filter_list(reader, context));
    if (flags3 & HasBlendMode)
        place.blend_mode = static_cast<BlendMode>(TRY(reader.read_u8()));
    if (flags3 & HasCacheAsBitmap) {
        // Some writers set the flag and leave the byte out; the flag alone means "cache".
        place.cache_as_bitmap = reader.at_end() || TRY(reader.read_u8()) != 0;
    }
    if (flags3 & HasVisible)
        place.visible = TRY(reader.read_u8()) != 0;
    if (flags3 & OpaqueBackground)
        place.background_color = TRY(read_color(reader, ColorFormat::Rgba));
    // Clip actions come last and end with their own zero terminator.
    if (flags & HasClipActions)
        place.clip_actions = TRY(read_clip_actions(reader, context));
    return place;
}

void write_place_object(ByteWriter& writer, PlaceObject const& place, WriteContext const& context)
{
    if (place.version <= 1) {
        // Version 1 has no flags, so a missing character id is written as 0 and a missing matrix
        // as a default-constructed Matrix.
        writer.write_u16(place.character_id.value_or(0));
        writer.write_u16(place.depth);
        write_matrix(writer, place.matrix.value_or(Matrix {}));
        if (place.color_transform)
            write_color_transform(writer, *place.color_transform, WithAlpha::No);
        return;
    }
    using namespace place_flag;
    bool v3 = place.version >= 3;
    // Each flag is set from whether its optional holds a value, not from the value itself, so a
    // ratio of 0 still sets HasRatio.
    std::uint8_t flags = (place.move ? Move : 0) | (place.character_id ? HasCharacter : 0) | (place.matrix ? HasMatrix : 0)
        | (place.color_transform ? HasColorTransform : 0) | (place.ratio ? HasRatio : 0) | (place.name ? HasName : 0)
        | (place.clip_depth ? HasClipDepth : 0) | (!place.clip_actions.empty() ? HasClipActions : 0);
    writer.write_u8(flags);
    // The second flag byte exists only in version 3. For version 2 the fields it covers are left
    // out below.
    if (v3) {
        writer.write_u8((place.class_name ? HasClassName : 0) | (place.filters ? HasFilterList : 0)
                        | (place.blend_mode ? HasBlendMode : 0) | (place.cache_as_bitmap ? HasCacheAsBitmap : 0)
                        | (place.visible ? HasVisible : 0) | (place.background_color ? OpaqueBackground : 0));
    }
    writer.write_u16(place.depth);
    if (v3 && place.class_name)
        writer.write_string(*place.class_name);
    if (place.character_id)
        writer.write_u16(*place.character_id);
    if (place.matrix)
        write_matrix(writer, *place.matrix);
    if (place.color_transform)
        write_color_transform(writer, *place.color_transform, WithAlpha::Yes);
    if (place.ratio)
        writer.write_u16(*place.ratio);
    if (place.name)
        writer.write_string(*place.name);
    if (place.clip_depth)
        writer.write_u16(*place.clip_depth);
    if (v3 && place.filters)
        write_filter_list(writer, *place.filters);
    if (v3 && place.blend_mode)
        writer.write_u8(static_cast<std::uint8_t>(*place.blend_mode));
    // Once set, the cache byte is written even when false, so the reader does not fall back to
    // treating the flag alone as "cache".
    if (v3 && place.cache_as_bitmap)
        writer.write_u8(*place.cache_as_bitmap ? 1 : 0);
    if (v3 && place.visible)
        writer.write_u8(*place.visible ? 1 : 0);
    if (v3 && place.background_color)
        write_color(writer, *place.background_color, ColorFormat::Rgba);
    if (!place.clip_actions.empty())
        write_clip_actions(writer, place.clip_actions, context);
}

Result<RemoveObject> read_remove_object(ByteReader& reader, int version, ReadContext&)
{
    RemoveObject remove;
    remove.version = version;
    // Only version 1 carries a character id before the depth; version 2 has the depth alone.
    if (version == 1)
        remove.character_id = TRY(reader.read_u16());
    remove.depth = TRY(reader.read_u16());
    return remove;
}

void write_remove_object(ByteWriter& writer, RemoveObject const& remove, WriteContext const&)
{
    if (remove.version <= 1)
        writer.write_u16(remove.character_id);
    writer.write_u16(remove.depth);
}

}
