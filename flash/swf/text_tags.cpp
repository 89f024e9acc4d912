// Fonts and text: DefineFont 1–3, DefineFontInfo 1–2, DefineFontAlignZones, DefineFontName,
// DefineText 1–2, DefineEditText, CSMTextSettings.

#include "flash/swf/records.h"
#include "flash/swf/tag_io.h"

#include <algorithm>

namespace flash::swf {

namespace {

namespace font_flag {
// Bits of the flags byte in DefineFont 2 and 3. HasLayout means a layout block follows the code
// table. WideOffsets makes every offset-table entry, including the code table offset, 32 bits
// instead of 16. WideCodes makes character codes and kerning codes 16 bits instead of 8.
constexpr std::uint8_t HasLayout = 0x80, ShiftJis = 0x40, SmallText = 0x20, Ansi = 0x10, WideOffsets = 0x08,
    WideCodes = 0x04, Italic = 0x02, Bold = 0x01;
}

// Glyph outlines carry no colours, so any shape version reads them.
constexpr int glyph_shape_version = 1;

// Both widths come back as a uint32, so callers handle offsets the same way whichever width the
// flags chose.
Result<std::uint32_t> read_offset(ByteReader& reader, bool wide)
{
    if (wide)
        return TRY(reader.read_u32());
    return TRY(reader.read_u16());
}

// The offset is cast down to the chosen width. Callers must decide `wide` before writing anything,
// as write_define_font_2 does from the total table and glyph size.
void write_offset(ByteWriter& writer, std::size_t offset, bool wide)
{
    if (wide)
        writer.write_u32(static_cast<std::uint32_t>(offset));
    else
        writer.write_u16(static_cast<std::uint16_t>(offset));
}

// Glyph i lies between offsets[i] and offsets[i + 1] (the last one up to `end`), all relative
// to `table`, the start of the offset table.
Result<std::vector<ShapeOutline>> read_glyphs(ByteReader const& reader, std::size_t table, std::vector<std::uint32_t> const& offsets,
                                              std::size_t end, ReadContext& context)
{
    std::vector<ShapeOutline> glyphs;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // Offsets count from `table`, not from the tag start. For example, with table 2, offsets
        // {4, 10} and end 20, glyph 0 covers bytes 6 to 12 and glyph 1 covers bytes 12 to 20.
        std::size_t start = table + offsets[i];
        std::size_t stop = i + 1 < offsets.size() ? table + offsets[i + 1] : end;
        // Equal neighbouring offsets give an empty glyph slice; only a decreasing pair is refused.
        if (stop < start)
            return reader.error(ErrorKind::Invalid, "glyph offsets out of order");
        auto glyph = TRY(reader.slice(start, stop - start));
        // This is charged to the context before the outline is parsed. A failure here ends the
        // whole font read.
        TRY(context.spend_records(glyph));
        glyphs.push_back(TRY(read_shape_outline(glyph, glyph_shape_version, context)));
    }
    return glyphs;
}

// Each outline is written on its own, so callers know every glyph's byte size before laying out
// the offset table that precedes the glyphs.
std::vector<Bytes> write_glyphs(std::vector<ShapeOutline> const& glyphs)
{
    std::vector<Bytes> written;
    for (auto const& glyph : glyphs) {
        ByteWriter writer;
        write_shape_outline(writer, glyph, glyph_shape_version);
        written.push_back(writer.take());
    }
    return written;
}

// DefineFont 1 stores no glyph count. The count comes from the first offset, which is also the
// table's size in bytes. A body holding only the id yields a font with no glyphs.
Result<DefineFont> read_define_font_1(ByteReader& reader, DefineFont font, ReadContext& context)
{
    if (reader.at_end())
        return font;
    std::size_t table = reader.position();
    // The first offset is also the size of the offset table.
    std::uint32_t first = TRY(reader.read_u16());
    // Two bytes per offset, so a first offset of 8 means 4 glyphs. A first offset of 0 or 1 means
    // no glyphs, and nothing more is read.
    std::size_t count = first / 2;
    TRY(check_count(reader, count, limits::max_font_glyphs, "glyphs"));
    std::vector<std::uint32_t> offsets;
    if (count > 0) {
        offsets.push_back(first);
        for (std::size_t i = 1; i < count; ++i)
            offsets.push_back(TRY(reader.read_u16()));
    }
    // With no code table in this version, the last glyph runs to the end of the tag.
    font.glyphs = TRY(read_glyphs(reader, table, offsets, reader.size(), context));
    return font;
}

// The layout fields are read in a fixed order: ascent, descent, leading, then one advance per
// glyph, one bounds rectangle per glyph, and a 16-bit count of kerning pairs. Each pair is 4 bytes
// with narrow codes or 6 with wide codes.
Result<FontLayout> read_font_layout(ByteReader& reader, std::size_t glyph_count, bool wide_codes, ReadContext& context)
{
    FontLayout layout;
    layout.ascent = TRY(reader.read_i16());
    layout.descent = TRY(reader.read_i16());
    layout.leading = TRY(reader.read_i16());
    for (std::size_t i = 0; i < glyph_count; ++i)
        layout.advances.push_back(TRY(reader.read_i16()));
    for (std::size_t i = 0; i < glyph_count; ++i)
        layout.bounds.push_back(TRY(read_rect(reader)));
    std::size_t kerning_count = TRY(reader.read_u16());
    // The whole kerning count is charged before the loop, so a large count can be refused before
    // any pair is read.
    TRY(context.spend_records(reader, kerning_count));
    for (std::size_t i = 0; i < kerning_count; ++i) {
        KerningRecord kerning;
        kerning.left = wide_codes ? TRY(reader.read_u16()) : TRY(reader.read_u8());
        kerning.right = wide_codes ? TRY(reader.read_u16()) : TRY(reader.read_u8());
        kerning.adjustment = TRY(reader.read_i16());
        layout.kerning.push_back(kerning);
    }
    return layout;
}

// The arrays are written at exactly glyph_count entries, because the reader reads that many.
// Missing advances become 0, missing bounds become an empty Rect, and extra entries are dropped.
void write_font_layout(ByteWriter& writer, FontLayout const& layout, std::size_t glyph_count, bool wide_codes)
{
    writer.write_i16(layout.ascent);
    writer.write_i16(layout.descent);
    writer.write_i16(layout.leading);
    for (std::size_t i = 0; i < glyph_count; ++i)
        writer.write_i16(i < layout.advances.size() ? layout.advances[i] : 0);
    for (std::size_t i = 0; i < glyph_count; ++i)
        write_rect(writer, i < layout.bounds.size() ? layout.bounds[i] : Rect {});
    // The count field is 16 bits, so kerning pairs past 65535 are not written.
    auto kerning_count = std::min<std::size_t>(layout.kerning.size(), 0xFFFF);
    writer.write_u16(static_cast<std::uint16_t>(kerning_count));
    for (std::size_t i = 0; i < kerning_count; ++i) {
        auto const& kerning = layout.kerning[i];
        if (wide_codes) {
            writer.write_u16(kerning.left);
            writer.write_u16(kerning.right);
        } else {
            // With narrow codes only the low byte of each code is kept.
            writer.write_u8(static_cast<std::uint8_t>(kerning.left));
            writer.write_u8(static_cast<std::uint8_t>(kerning.right));
        }
        writer.write_i16(kerning.adjustment);
    }
}

// After the id, the body holds: a flags byte, a language byte, a length-prefixed name, a 16-bit
// glyph count, the offset table, the glyphs, the code table and an optional layout. The
// wide-offset flag is used only while reading; it is not stored in the font.
Result<DefineFont> read_define_font_2(ByteReader& reader, DefineFont font, ReadContext& context)
{
    using namespace font_flag;
    auto flags = TRY(reader.read_u8());
    font.shift_jis = flags & ShiftJis;
    font.small_text = flags & SmallText;
    font.ansi = flags & Ansi;
    font.wide_codes = flags & WideCodes;
    font.italic = flags & Italic;
    font.bold = flags & Bold;
    bool wide_offsets = flags & WideOffsets;
    font.language = TRY(reader.read_u8());
    font.name = TRY(reader.read_fixed_string(TRY(reader.read_u8())));
    std::size_t count = TRY(reader.read_u16());
    TRY(check_count(reader, count, limits::max_font_glyphs, "glyphs"));
    // Glyph offsets and the code table offset all count from here, the first byte after the glyph
    // count.
    std::size_t table = reader.position();
    std::vector<std::uint32_t> offsets;
    for (std::size_t i = 0; i < count; ++i)
        offsets.push_back(TRY(read_offset(reader, wide_offsets)));
    // Without glyphs, some writers leave the code table offset out.
    std::size_t offset_size = wide_offsets ? 4 : 2;
    // Example: with no glyphs, narrow offsets and HasLayout set, 2 + 8 bytes must remain. The 8
    // bytes are ascent, descent, leading and kerning count for zero glyphs. With fewer, the code
    // table is taken to start right here.
    bool has_code_offset = count > 0 || reader.remaining() >= offset_size + ((flags & HasLayout) ? 8 : 0);
    std::size_t code_table = has_code_offset ? table + TRY(read_offset(reader, wide_offsets)) : reader.position();
    if (code_table > reader.size())
        return reader.error(ErrorKind::Invalid, "code table offset points past the tag");
    // The last glyph runs up to the code table.
    font.glyphs = TRY(read_glyphs(reader, table, offsets, code_table, context));

    // Codes and layout are read from a fresh slice starting at code_table. They therefore do not
    // depend on where glyph parsing left `reader`.
    auto rest = TRY(reader.slice(code_table, reader.size() - code_table));
    for (std::size_t i = 0; i < count; ++i)
        font.codes.push_back(font.wide_codes ? TRY(rest.read_u16()) : TRY(rest.read_u8()));
    if (flags & HasLayout)
        font.layout = TRY(read_font_layout(rest, count, font.wide_codes, context));
    return font;
}

void write_define_font_2(ByteWriter& writer, DefineFont const& font)
{
    using namespace font_flag;
    // Glyphs past limits::max_font_glyphs are dropped. The count, codes and layout below all use
    // this same count.
    auto count = std::min(font.glyphs.size(), limits::max_font_glyphs);
    auto glyphs = write_glyphs(font.glyphs);
    std::size_t glyph_bytes = 0;
    for (std::size_t i = 0; i < count; ++i)
        glyph_bytes += glyphs[i].size();
    // The last offset written equals the table size plus all glyph bytes. If that value does not
    // fit in 16 bits, every offset goes wide. Example: 100 glyphs of 700 bytes give 202 + 70000 >
    // 65535, so 32-bit offsets are used.
    bool wide_offsets = (count + 1) * 2 + glyph_bytes > 0xFFFF;
    std::size_t offset_size = wide_offsets ? 4 : 2;

    writer.write_u8((font.layout ? HasLayout : 0) | (font.shift_jis ? ShiftJis : 0) | (font.small_text ? SmallText : 0)
                    | (font.ansi ? Ansi : 0) | (wide_offsets ? WideOffsets : 0) | (font.wide_codes ? WideCodes : 0)
                    | (font.italic ? Italic : 0) | (font.bold ? Bold : 0));
    writer.write_u8(font.language);
    auto name = std::string_view(font.name).substr(0, 0xFF);
    writer.write_u8(static_cast<std::uint8_t>(name.size()));
    writer.write_raw_string(name);
    writer.write_u16(static_cast<std::uint16_t>(count));
    // The table holds count + 1 entries: one per glyph, plus the code table offset written after
    // the loop.
    std::size_t offset = (count + 1) * offset_size;
    for (std::size_t i = 0; i < count; ++i) {
        write_offset(writer, offset, wide_offsets);
        offset += glyphs[i].size();
    }
    write_offset(writer, offset, wide_offsets);
    for (std::size_t i = 0; i < count; ++i)
        writer.write_bytes(glyphs[i]);
    for (std::size_t i = 0; i < count; ++i) {
        // Glyphs without a code get code 0, keeping the code table at exactly one entry per glyph.
        auto code = i < font.codes.size() ? font.codes[i] : 0;
        if (font.wide_codes)
            writer.write_u16(code);
        else
            writer.write_u8(static_cast<std::uint8_t>(code));
    }
    // The layout is written with the same count as the glyphs, so the reader's per-glyph arrays
    // line up.
    if (font.layout)
        write_font_layout(writer, *font.layout, count, font.wide_codes);
}

}

// Version 1 takes the DefineFont 1 layout. Every other version given by the caller takes the
// DefineFont 2 layout.
Result<DefineFont> read_define_font(ByteReader& reader, int version, ReadContext& context)
{
    DefineFont font;
    font.version = version;
    font.id = TRY(reader.read_u16());
    if (version == 1)
        return read_define_font_1(reader, std::move(font), context);
    return read_define_font_2(reader, std::move(font), context);
}

// Versions 2 and up use write_define_font_2. Anything lower is written in the DefineFont 1 layout,
// which has no flags, name, codes or layout.
void write_define_font(ByteWriter& writer, DefineFont const& font, WriteContext const&)
{
    writer.write_u16(font.id);
    if (font.version >= 2) {
        write_define_font_2(writer, font);
        return;
    }
    auto count = std::min(font.glyphs.size(), limits::max_font_glyphs);
    auto glyphs = write_glyphs(font.glyphs);
    // Offsets are 16 bits here: keep the glyphs whose start they can say.
    std::size_t offset = count * 2;
    for (std::size_t i = 0; i < count; ++i) {
        // The check runs before glyph i's size is added. A glyph is kept when its start fits in 16
        // bits, even if its bytes extend past 0xFFFF. Example: two 40000-byte glyphs have starts 4
        // and 40004, so both are kept.
        if (offset > 0xFFFF) {
            count = i;
            break;
        }
        offset += glyphs[i].size();
    }
    // With no glyphs only the id is written. read_define_font_1 then sees the end of the tag and
    // returns an empty font.
    if (count == 0)
        return;
    // The table shrank to the kept glyphs, so every start offset is recomputed from the smaller
    // table size.
    offset = count * 2;
    for (std::size_t i = 0; i < count; ++i) {
        writer.write_u16(static_cast<std::uint16_t>(offset));
        offset += glyphs[i].size();
    }
    for (std::size_t i = 0; i < count; ++i)
        writer.write_bytes(glyphs[i]);
}

// In DefineFontInfo, the font flags sit in a different bit order from the DefineFont 2 flags byte.
// The codes fill the rest of the tag, one per byte or per two bytes, with no count field.
Result<DefineFontInfo> read_define_font_info(ByteReader& reader, int version, ReadContext&)
{
    DefineFontInfo info;
    info.version = version;
    info.font_id = TRY(reader.read_u16());
    info.name = TRY(reader.read_fixed_string(TRY(reader.read_u8())));
    auto flags = TRY(reader.read_u8());
    info.small_text = flags & 0x20;
    info.shift_jis = flags & 0x10;
    info.ansi = flags & 0x08;
    info.italic = flags & 0x04;
    info.bold = flags & 0x02;
    info.wide_codes = flags & 0x01;
    // The language byte exists only in version 2.
    if (version >= 2)
        info.language = TRY(reader.read_u8());
    while (!reader.at_end())
        info.codes.push_back(info.wide_codes ? TRY(reader.read_u16()) : TRY(reader.read_u8()));
    return info;
}

void write_define_font_info(ByteWriter& writer, DefineFontInfo const& info, WriteContext const&)
{
    writer.write_u16(info.font_id);
    auto name = std::string_view(info.name).substr(0, 0xFF);
    writer.write_u8(static_cast<std::uint8_t>(name.size()));
    writer.write_raw_string(name);
    writer.write_u8((info.small_text ? 0x20 : 0) | (info.shift_jis ? 0x10 : 0) | (info.ansi ? 0x08 : 0)
                    | (info.italic ? 0x04 : 0) | (info.bold ? 0x02 : 0) | (info.wide_codes ? 0x01 : 0));
    if (info.version >= 2)
        writer.write_u8(info.language);
    // All codes are written; their number is not tied to any glyph count.
    for (auto code : info.codes) {
        if (info.wide_codes)
            writer.write_u16(code);
        else
            writer.write_u8(static_cast<std::uint8_t>(code));
    }
}

// The CSM table hint sits in the top two bits of a byte. Zones follow until the tag ends. Each
// zone is a count byte, count * 2 16-bit values, and a mask byte with x in bit 0 and y in bit 1.
Result<DefineFontAlignZones> read_define_font_align_zones(ByteReader& reader, int, ReadContext& context)
{
    DefineFontAlignZones zones;
    zones.font_id = TRY(reader.read_u16());
    zones.csm_table_hint = TRY(reader.read_u8()) >> 6;
    while (!reader.at_end()) {
        // Each zone is charged to the context before it is read, so a long run of zones can be
        // stopped.
        TRY(context.spend_records(reader));
        DefineFontAlignZones::Zone zone;
        auto count = TRY(reader.read_u8());
        for (int i = 0; i < count * 2; ++i)
            zone.data.push_back(TRY(reader.read_u16()));
        auto mask = TRY(reader.read_u8());
        zone.has_y = mask & 0x02;
        zone.has_x = mask & 0x01;
        zones.zones.push_back(std::move(zone));
    }
    return zones;
}

void write_define_font_align_zones(ByteWriter& writer, DefineFontAlignZones const& zones, WriteContext const&)
{
    writer.write_u16(zones.font_id);
    writer.write_u8(static_cast<std::uint8_t>((zones.csm_table_hint & 0x03) << 6));
    for (auto const& zone : zones.zones) {
        // Values are written in pairs, at most 255 pairs. An odd last value, and anything beyond
        // 510 values, is not written.
        auto count = std::min<std::size_t>(zone.data.size() / 2, 0xFF);
        writer.write_u8(static_cast<std::uint8_t>(count));
        for (std::size_t i = 0; i < count * 2; ++i)
            writer.write_u16(zone.data[i]);
        writer.write_u8((zone.has_y ? 0x02 : 0) | (zone.has_x ? 0x01 : 0));
    }
}

Result<DefineFontName> read_define_font_name(ByteReader& reader, int, ReadContext&)
{
    DefineFontName name;
    name.font_id = TRY(reader.read_u16());
    name.name = TRY(reader.read_string());
    name.copyright = TRY(reader.read_string());
    return name;
}

void write_define_font_name(ByteWriter& writer, DefineFontName const& name, WriteContext const&)
{
    writer.write_u16(name.font_id);
    writer.write_string(name.name);
    writer.write_string(name.copyright);
}

// glyph_bits and advance_bits set the width of every glyph entry in every record of the tag.
// Records continue until a flags byte of zero. Bit 0x08 brings both the font id and the height,
// 0x04 a colour, 0x01 an x offset and 0x02 a y offset; the fields are read in that order, with the
// height last.
Result<DefineText> read_define_text(ByteReader& reader, int version, ReadContext& context)
{
    DefineText text;
    text.version = version;
    text.id = TRY(reader.read_u16());
    text.bounds = TRY(read_rect(reader));
    text.matrix = TRY(read_matrix(reader));
    int glyph_bits = TRY(reader.read_u8());
    int advance_bits = TRY(reader.read_u8());
    // The running total of records plus glyphs across the tag is checked against the limit. For
    // example, a record with 3 glyphs adds 4.
    std::size_t parts = 0;
    for (;;) {
        auto flags = TRY(reader.read_u8());
        if (flags == 0)
            break;
        TextRecord record;
        if (flags & 0x08)
            record.font_id = TRY(reader.read_u16());
        // Colours in version 2 carry alpha; version 1 colours are RGB only.
        if (flags & 0x04)
            record.color = TRY(read_color(reader, version >= 2 ? ColorFormat::Rgba : ColorFormat::Rgb));
        if (flags & 0x01)
            record.x_offset = TRY(reader.read_i16());
        if (flags & 0x02)
            record.y_offset = TRY(reader.read_i16());
        if (flags & 0x08)
            record.height = TRY(reader.read_u16());
        auto count = TRY(reader.read_u8());
        parts += 1 + count;
        TRY(check_count(reader, parts, limits::max_text_records, "text records"));
        TRY(context.spend_records(reader, 1 + count));
        BitReader bits(reader);
        for (int i = 0; i < count; ++i) {
            GlyphEntry glyph;
            glyph.index = TRY(bits.read_ub(glyph_bits));
            glyph.advance = TRY(bits.read_sb(advance_bits));
            record.glyphs.push_back(glyph);
        }
        text.records.push_back(std::move(record));
    }
    return text;
}

void write_define_text(ByteWriter& writer, DefineText const& text, WriteContext const&)
{
    writer.write_u16(text.id);
    write_rect(writer, text.bounds);
    write_matrix(writer, text.matrix);
    int glyph_bits = 0;
    int advance_bits = 0;
    // One pair of widths serves the whole tag, so each is the largest needed by any glyph in any
    // record.
    for (auto const& record : text.records) {
        for (auto const& glyph : record.glyphs) {
            glyph_bits = std::max(glyph_bits, unsigned_bits(glyph.index));
            advance_bits = std::max(advance_bits, signed_bits(glyph.advance));
        }
    }
    writer.write_u8(static_cast<std::uint8_t>(glyph_bits));
    writer.write_u8(static_cast<std::uint8_t>(advance_bits));
    for (auto const& record : text.records) {
        // Bit 0x80 is always set, so a record's flags byte is never zero. A zero flags byte would
        // end the record list for read_define_text.
        writer.write_u8(0x80 | (record.font_id ? 0x08 : 0) | (record.color ? 0x04 : 0) | (record.y_offset ? 0x02 : 0)
                        | (record.x_offset ? 0x01 : 0));
        if (record.font_id)
            writer.write_u16(*record.font_id);
        if (record.color)
            write_color(writer, *record.color, text.version >= 2 ? ColorFormat::Rgba : ColorFormat::Rgb);
        if (record.x_offset)
            writer.write_i16(*record.x_offset);
        if (record.y_offset)
            writer.write_i16(*record.y_offset);
        // The height shares bit 0x08 with the font id, so it is written whenever a font id is,
        // defaulting to 0.
        if (record.font_id)
            writer.write_u16(record.height.value_or(0));
        // The glyph count is a single byte, so glyphs past 255 in a record are not written.
        auto count = std::min<std::size_t>(record.glyphs.size(), 0xFF);
        writer.write_u8(static_cast<std::uint8_t>(count));
        BitWriter bits(writer);
        for (std::size_t i = 0; i < count; ++i) {
            bits.write_ub(glyph_bits, record.glyphs[i].index);
            bits.write_sb(advance_bits, record.glyphs[i].advance);
        }
    }
    // The zero flags byte ends the record list.
    writer.write_u8(0);
}

namespace {
namespace edit_flag {
// Bits of the first flags byte of DefineEditText.
constexpr std::uint8_t HasText = 0x80, WordWrap = 0x40, Multiline = 0x20, Password = 0x10, ReadOnly = 0x08,
    HasTextColor = 0x04, HasMaxLength = 0x02, HasFont = 0x01;
// Bits of the second flags byte. The two bytes are read and written in this order.
constexpr std::uint8_t HasFontClass = 0x80, AutoSize = 0x40, HasLayout = 0x20, NoSelect = 0x10, Border = 0x08,
    WasStatic = 0x04, Html = 0x02, UseOutlines = 0x01;
}
}

// After the id, the bounds and the two flags bytes, optional fields follow in a fixed order, each
// behind its flag. The variable name is always present, and the initial text comes last.
Result<DefineEditText> read_define_edit_text(ByteReader& reader, int, ReadContext&)
{
    using namespace edit_flag;
    DefineEditText edit;
    edit.id = TRY(reader.read_u16());
    edit.bounds = TRY(read_rect(reader));
    auto flags = TRY(reader.read_u8());
    auto flags2 = TRY(reader.read_u8());
    edit.word_wrap = flags & WordWrap;
    edit.multiline = flags & Multiline;
    edit.password = flags & Password;
    edit.read_only = flags & ReadOnly;
    edit.auto_size = flags2 & AutoSize;
    edit.no_select = flags2 & NoSelect;
    edit.border = flags2 & Border;
    edit.was_static = flags2 & WasStatic;
    edit.html = flags2 & Html;
    edit.use_outlines = flags2 & UseOutlines;
    if (flags & HasFont)
        edit.font_id = TRY(reader.read_u16());
    if (flags2 & HasFontClass)
        edit.font_class = TRY(reader.read_string());
    // A font height follows when either a font id or a font class is present.
    if ((flags & HasFont) || (flags2 & HasFontClass))
        edit.font_height = TRY(reader.read_u16());
    if (flags & HasTextColor)
        edit.color = TRY(read_color(reader, ColorFormat::Rgba));
    if (flags & HasMaxLength)
        edit.max_length = TRY(reader.read_u16());
    if (flags2 & HasLayout) {
        DefineEditText::Layout layout;
        layout.align = static_cast<TextAlign>(TRY(reader.read_u8()));
        layout.left_margin = TRY(reader.read_u16());
        layout.right_margin = TRY(reader.read_u16());
        layout.indent = TRY(reader.read_u16());
        layout.leading = TRY(reader.read_i16());
        edit.layout = layout;
    }
    edit.variable_name = TRY(reader.read_string());
    if (flags & HasText)
        edit.initial_text = TRY(reader.read_string());
    return edit;
}

void write_define_edit_text(ByteWriter& writer, DefineEditText const& edit, WriteContext const&)
{
    using namespace edit_flag;
    writer.write_u16(edit.id);
    write_rect(writer, edit.bounds);
    // Each optional field's presence sets its flag bit, so read_define_edit_text finds exactly the
    // fields written below, in the same order.
    writer.write_u8((edit.initial_text ? HasText : 0) | (edit.word_wrap ? WordWrap : 0) | (edit.multiline ? Multiline : 0)
                    | (edit.password ? Password : 0) | (edit.read_only ? ReadOnly : 0) | (edit.color ? HasTextColor : 0)
                    | (edit.max_length ? HasMaxLength : 0) | (edit.font_id ? HasFont : 0));
    writer.write_u8((edit.font_class ? HasFontClass : 0) | (edit.auto_size ? AutoSize : 0) | (edit.layout ? HasLayout : 0)
                    | (edit.no_select ? NoSelect : 0) | (edit.border ? Border : 0) | (edit.was_static ? WasStatic : 0)
                    | (edit.html ? Html : 0) | (edit.use_outlines ? UseOutlines : 0));
    if (edit.font_id)
        writer.write_u16(*edit.font_id);
    if (edit.font_class)
        writer.write_string(*edit.font_class);
    // The height is written whenever a font id or font class is, so it stays aligned with the
    // reader's condition.
    if (edit.font_id || edit.font_class)
        writer.write_u16(edit.font_height.value_or(0));
    if (edit.color)
        write_color(writer, *edit.color, ColorFormat::Rgba);
    if (edit.max_length)
        writer.write_u16(*edit.max_length);
    if (edit.layout) {
        writer.write_u8(static_cast<std::uint8_t>(edit.layout->align));
        writer.write_u16(edit.layout->left_margin);
        writer.write_u16(edit.layout->right_margin);
        writer.write_u16(edit.layout->indent);
        writer.write_i16(edit.layout->leading);
    }
    writer.write_string(edit.variable_name);
    if (edit.initial_text)
        writer.write_string(*edit.initial_text);
}

// use_flash_type is the top two bits of the flags byte and grid_fit the next three bits. Thickness
// and sharpness follow as 32-bit floats.
Result<CsmTextSettings> read_csm_text_settings(ByteReader& reader, int, ReadContext&)
{
    CsmTextSettings settings;
    settings.text_id = TRY(reader.read_u16());
    auto flags = TRY(reader.read_u8());
    settings.use_flash_type = flags >> 6;
    settings.grid_fit = (flags >> 3) & 0x07;
    settings.thickness = TRY(reader.read_f32());
    settings.sharpness = TRY(reader.read_f32());
    return settings;
}

void write_csm_text_settings(ByteWriter& writer, CsmTextSettings const& settings, WriteContext const&)
{
    writer.write_u16(settings.text_id);
    // Masking keeps each value inside its bits; for example, a grid_fit of 9 is written as 1.
    writer.write_u8(static_cast<std::uint8_t>((settings.use_flash_type & 0x03) << 6 | (settings.grid_fit & 0x07) << 3));
    writer.write_f32(settings.thickness);
    writer.write_f32(settings.sharpness);
    // One zero byte follows the two floats; read_csm_text_settings does not read it.
    writer.write_u8(0);
}

}
