// Control, action, bitmap and asset tags: the small ones.

#include "flash/swf/records.h"
#include "flash/swf/tag_io.h"

#include <algorithm>

namespace flash::swf {

// End has no body, so nothing is read and the reader and context go unused.
Result<End> read_end(ByteReader&, int, ReadContext&)
{
    return End {};
}

void write_end(ByteWriter&, End const&, WriteContext const&) { }

// ShowFrame also has an empty body.
Result<ShowFrame> read_show_frame(ByteReader&, int, ReadContext&)
{
    return ShowFrame {};
}

void write_show_frame(ByteWriter&, ShowFrame const&, WriteContext const&) { }

// The whole body is a single RGB colour.
Result<SetBackgroundColor> read_set_background_color(ByteReader& reader, int, ReadContext&)
{
    return SetBackgroundColor { TRY(read_color(reader, ColorFormat::Rgb)) };
}

void write_set_background_color(ByteWriter& writer, SetBackgroundColor const& background, WriteContext const&)
{
    write_color(writer, background.color, ColorFormat::Rgb);
}

Result<FrameLabel> read_frame_label(ByteReader& reader, int, ReadContext&)
{
    FrameLabel label;
    label.name = TRY(reader.read_string());
    // The anchor byte is optional: it is read only if bytes remain after the name. Only the value
    // 1 means a named anchor; any other value reads as false.
    if (!reader.at_end())
        label.named_anchor = TRY(reader.read_u8()) == 1;
    return label;
}

void write_frame_label(ByteWriter& writer, FrameLabel const& label, WriteContext const&)
{
    writer.write_string(label.name);
    // The byte is written only for an anchor, so a non-anchor label comes back from reading with
    // named_anchor false.
    if (label.named_anchor)
        writer.write_u8(1);
}

// The password digest ends at its NUL or at the end of the tag, whichever comes first.
Result<Protect> read_protect(ByteReader& reader, int, ReadContext&)
{
    Protect protect;
    // An empty body leaves password_md5 unset, and the writer then writes nothing.
    if (reader.at_end())
        return protect;
    auto rest = reader.read_rest();
    // If there is no NUL, the digest runs to the end of the tag.
    auto end = std::find(rest.begin(), rest.end(), 0);
    protect.password_md5 = std::string(rest.begin(), end);
    return protect;
}

void write_protect(ByteWriter& writer, Protect const& protect, WriteContext const&)
{
    // write_string appends the terminating NUL.
    if (protect.password_md5)
        writer.write_string(*protect.password_md5);
}

Result<FileAttributes> read_file_attributes(ByteReader& reader, int, ReadContext&)
{
    FileAttributes attributes;
    // Only the first byte of the body is read. Flag bits 0x80, 0x04 and 0x02 and any bytes that
    // follow are ignored.
    auto flags = TRY(reader.read_u8());
    attributes.use_direct_blit = flags & 0x40;
    attributes.use_gpu = flags & 0x20;
    attributes.has_metadata = flags & 0x10;
    attributes.actionscript3 = flags & 0x08;
    attributes.use_network = flags & 0x01;
    return attributes;
}

void write_file_attributes(ByteWriter& writer, FileAttributes const& attributes, WriteContext const&)
{
    writer.write_u8((attributes.use_direct_blit ? 0x40 : 0) | (attributes.use_gpu ? 0x20 : 0)
                    | (attributes.has_metadata ? 0x10 : 0) | (attributes.actionscript3 ? 0x08 : 0)
                    | (attributes.use_network ? 0x01 : 0));
    // Three zero bytes follow the flag byte, making a four-byte body.
    writer.write_u8(0);
    writer.write_u16(0);
}

Result<Metadata> read_metadata(ByteReader& reader, int, ReadContext&)
{
    return Metadata { TRY(reader.read_string()) };
}

void write_metadata(ByteWriter& writer, Metadata const& metadata, WriteContext const&)
{
    writer.write_string(metadata.xml);
}

Result<ScriptLimits> read_script_limits(ByteReader& reader, int, ReadContext&)
{
    ScriptLimits limits;
    // Two u16 fields in this order: recursion depth, then timeout.
    limits.max_recursion_depth = TRY(reader.read_u16());
    limits.script_timeout_seconds = TRY(reader.read_u16());
    return limits;
}

void write_script_limits(ByteWriter& writer, ScriptLimits const& limits, WriteContext const&)
{
    writer.write_u16(limits.max_recursion_depth);
    writer.write_u16(limits.script_timeout_seconds);
}

Result<DoAction> read_do_action(ByteReader& reader, int, ReadContext&)
{
    // The action bytes are kept undecoded, up to the end of the tag.
    return DoAction { to_bytes(reader.read_rest()) };
}

void write_do_action(ByteWriter& writer, DoAction const& action, WriteContext const&)
{
    writer.write_bytes(action.actions);
}

Result<DoInitAction> read_do_init_action(ByteReader& reader, int, ReadContext&)
{
    DoInitAction action;
    // The sprite id comes first, and the remaining bytes are its actions.
    action.sprite_id = TRY(reader.read_u16());
    action.actions = to_bytes(reader.read_rest());
    return action;
}

void write_do_init_action(ByteWriter& writer, DoInitAction const& action, WriteContext const&)
{
    writer.write_u16(action.sprite_id);
    writer.write_bytes(action.actions);
}

Result<JpegTables> read_jpeg_tables(ByteReader& reader, int, ReadContext&)
{
    return JpegTables { to_bytes(reader.read_rest()) };
}

void write_jpeg_tables(ByteWriter& writer, JpegTables const& tables, WriteContext const&)
{
    writer.write_bytes(tables.data);
}

Result<DefineBitsJpeg> read_define_bits_jpeg(ByteReader& reader, int version, ReadContext&)
{
    DefineBitsJpeg bits;
    bits.version = version;
    bits.id = TRY(reader.read_u16());
    // Versions 1 and 2 hold only image bytes. Version 3 inserts a u32 image length before them and
    // puts alpha data after them, and version 4 also adds a u16 deblocking value after that
    // length.
    if (version < 3) {
        bits.image_data = to_bytes(reader.read_rest());
        return bits;
    }
    // This u32 is the length of the image data; it is called an alpha offset because the alpha
    // data starts there. read_bytes fails if the length runs past the body.
    std::size_t alpha_offset = TRY(reader.read_u32());
    if (version >= 4)
        bits.deblocking = TRY(reader.read_u16());
    bits.image_data = to_bytes(TRY(reader.read_bytes(alpha_offset)));
    bits.alpha_data = to_bytes(reader.read_rest());
    return bits;
}

void write_define_bits_jpeg(ByteWriter& writer, DefineBitsJpeg const& bits, WriteContext const&)
{
    writer.write_u16(bits.id);
    if (bits.version >= 3) {
        // The image size is written here so that a reader finds the alpha data where it starts.
        writer.write_u32(static_cast<std::uint32_t>(bits.image_data.size()));
        if (bits.version >= 4)
            writer.write_u16(bits.deblocking);
    }
    writer.write_bytes(bits.image_data);
    if (bits.version >= 3)
        writer.write_bytes(bits.alpha_data);
}

Result<DefineBitsLossless> read_define_bits_lossless(ByteReader& reader, int version, ReadContext&)
{
    DefineBitsLossless bits;
    bits.version = version;
    bits.id = TRY(reader.read_u16());
    bits.format = TRY(reader.read_u8());
    bits.width = TRY(reader.read_u16());
    bits.height = TRY(reader.read_u16());
    // Format 3 stores the colour table size minus one, so a stored byte of 255 means 256 entries.
    if (bits.format == 3)
        bits.color_table_size = TRY(reader.read_u8()) + 1;
    bits.zlib_data = to_bytes(reader.read_rest());
    return bits;
}

void write_define_bits_lossless(ByteWriter& writer, DefineBitsLossless const& bits, WriteContext const&)
{
    writer.write_u16(bits.id);
    writer.write_u8(bits.format);
    writer.write_u16(bits.width);
    writer.write_u16(bits.height);
    if (bits.format == 3)
        writer.write_u8(static_cast<std::uint8_t>(std::clamp<int>(bits.color_table_size, 1, 256) - 1));
    writer.write_bytes(bits.zlib_data);
}

namespace {

Result<std::vector<ExportAssets::Asset>> read_assets(ByteReader& reader, ReadContext& context)
{
    // The u16 count alone does not bound the work. Each record is charged to the context through
    // spend_records, which can stop the read with an error.
    std::size_t count = TRY(reader.read_u16());
    std::vector<ExportAssets::Asset> assets;
    for (std::size_t i = 0; i < count; ++i) {
        TRY(context.spend_records(reader));
        ExportAssets::Asset asset;
        asset.id = TRY(reader.read_u16());
        asset.name = TRY(reader.read_string());
        assets.push_back(std::move(asset));
    }
    return assets;
}

void write_assets(ByteWriter& writer, std::vector<ExportAssets::Asset> const& assets)
{
    // Lists longer than 65535 are truncated so the count fits in its u16.
    auto count = std::min<std::size_t>(assets.size(), 0xFFFF);
    writer.write_u16(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        writer.write_u16(assets[i].id);
        writer.write_string(assets[i].name);
    }
}

}

Result<ExportAssets> read_export_assets(ByteReader& reader, int, ReadContext& context)
{
    return ExportAssets { TRY(read_assets(reader, context)) };
}

void write_export_assets(ByteWriter& writer, ExportAssets const& exports, WriteContext const&)
{
    write_assets(writer, exports.assets);
}

Result<ImportAssets> read_import_assets(ByteReader& reader, int version, ReadContext& context)
{
    ImportAssets imports;
    imports.version = version;
    imports.url = TRY(reader.read_string());
    // Version 2 has two reserved bytes after the URL. They are discarded on read and written as 1
    // then 0.
    if (version >= 2) {
        TRY(reader.read_u8());
        TRY(reader.read_u8());
    }
    imports.assets = TRY(read_assets(reader, context));
    return imports;
}

void write_import_assets(ByteWriter& writer, ImportAssets const& imports, WriteContext const&)
{
    writer.write_string(imports.url);
    if (imports.version >= 2) {
        writer.write_u8(1);
        writer.write_u8(0);
    }
    write_assets(writer, imports.assets);
}

Result<DefineScalingGrid> read_define_scaling_grid(ByteReader& reader, int, ReadContext&)
{
    DefineScalingGrid grid;
    grid.character_id = TRY(reader.read_u16());
    grid.splitter = TRY(read_rect(reader));
    return grid;
}

void write_define_scaling_grid(ByteWriter& writer, DefineScalingGrid const& grid, WriteContext const&)
{
    writer.write_u16(grid.character_id);
    write_rect(writer, grid.splitter);
}

namespace {

Result<std::vector<DefineSceneAndFrameLabelData::Entry>> read_scene_entries(ByteReader& reader, ReadContext& context)
{
    // The count is an encoded u32, so it can be large. spend_records bounds the loop and read
    // errors end it early.
    std::size_t count = TRY(reader.read_encoded_u32());
    std::vector<DefineSceneAndFrameLabelData::Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        TRY(context.spend_records(reader));
        DefineSceneAndFrameLabelData::Entry entry;
        entry.frame = TRY(reader.read_encoded_u32());
        entry.name = TRY(reader.read_string());
        entries.push_back(std::move(entry));
    }
    return entries;
}

void write_scene_entries(ByteWriter& writer, std::vector<DefineSceneAndFrameLabelData::Entry> const& entries)
{
    // The count is cast to u32, and each frame is written as an encoded u32 followed by a
    // NUL-terminated name.
    writer.write_encoded_u32(static_cast<std::uint32_t>(entries.size()));
    for (auto const& entry : entries) {
        writer.write_encoded_u32(entry.frame);
        writer.write_string(entry.name);
    }
}

}

Result<DefineSceneAndFrameLabelData> read_define_scene_and_frame_label_data(ByteReader& reader, int, ReadContext& context)
{
    DefineSceneAndFrameLabelData data;
    // Scenes and frame labels share one layout and follow each other in this order.
    data.scenes = TRY(read_scene_entries(reader, context));
    data.labels = TRY(read_scene_entries(reader, context));
    return data;
}

void write_define_scene_and_frame_label_data(ByteWriter& writer, DefineSceneAndFrameLabelData const& data, WriteContext const&)
{
    write_scene_entries(writer, data.scenes);
    write_scene_entries(writer, data.labels);
}

}
