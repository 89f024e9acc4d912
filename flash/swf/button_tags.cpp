// Buttons: DefineButton 1–2 with their records and condition actions, DefineButtonCxform,
// DefineButtonSound.

#include "flash/swf/records.h"
#include "flash/swf/tag_io.h"

namespace flash::swf {

namespace {

// A version 1 button's one action list is run on release.
constexpr std::uint16_t button1_condition = button_condition::OverDownToOverUp;

// Reads records up to the end flag; nothing if the flag byte is 0.
Result<std::vector<ButtonRecord>> read_button_records(ByteReader& reader, int version, ReadContext& context)
{
    // One flags byte starts each record; a flags byte of zero ends the list and is consumed along
    // with it.
    std::vector<ButtonRecord> records;
    for (;;) {
        auto flags = TRY(reader.read_u8());
        if (flags == 0)
            break;
        // The count check and the context charge come before the record's fields are read, so a
        // list that goes past limits::max_button_records fails without reading further.
        TRY(check_count(reader, records.size() + 1, limits::max_button_records, "button records"));
        TRY(context.spend_records(reader));
        ButtonRecord record;
        // 0x20 and 0x10 only say whether the optional fields that follow are present; the low four
        // bits are the states the record shows in.
        bool has_blend_mode = flags & 0x20;
        bool has_filters = flags & 0x10;
        record.state_hit_test = flags & 0x08;
        record.state_down = flags & 0x04;
        record.state_over = flags & 0x02;
        record.state_up = flags & 0x01;
        record.character_id = TRY(reader.read_u16());
        record.depth = TRY(reader.read_u16());
        record.matrix = TRY(read_matrix(reader));
        // A version 1 record ends after its matrix; version 2 adds the colour transform, then
        // filters, then blend mode, always in that order.
        if (version >= 2) {
            record.color_transform = TRY(read_color_transform(reader, WithAlpha::Yes));
            if (has_filters)
                record.filters = TRY(read_filter_list(reader, context));
            if (has_blend_mode)
                record.blend_mode = static_cast<BlendMode>(TRY(reader.read_u8()));
        }
        records.push_back(std::move(record));
    }
    return records;
}

void write_button_records(ByteWriter& writer, std::vector<ButtonRecord> const& records, int version)
{
    for (auto const& record : records) {
        // Filters and a blend mode are written only for version 2 and only when they are present,
        // so a version 1 write drops them.
        bool has_filters = version >= 2 && !record.filters.empty();
        bool has_blend_mode = version >= 2 && record.blend_mode.has_value();
        std::uint8_t states = (record.state_hit_test ? 0x08 : 0) | (record.state_down ? 0x04 : 0)
            | (record.state_over ? 0x02 : 0) | (record.state_up ? 0x01 : 0);
        // A record in no state would read as the end of the list; it shows nothing anyway.
        if (states == 0)
            continue;
        writer.write_u8(states | (has_blend_mode ? 0x20 : 0) | (has_filters ? 0x10 : 0));
        writer.write_u16(record.character_id);
        writer.write_u16(record.depth);
        write_matrix(writer, record.matrix);
        if (version >= 2) {
            write_color_transform(writer, record.color_transform, WithAlpha::Yes);
            if (has_filters)
                write_filter_list(writer, record.filters);
            if (has_blend_mode)
                writer.write_u8(static_cast<std::uint8_t>(*record.blend_mode));
        }
    }
    // This single zero byte ends the list, which is the flags byte that makes the reader's loop
    // break.
    writer.write_u8(0);
}

}

Result<DefineButton> read_define_button(ByteReader& reader, int version, ReadContext& context)
{
    DefineButton button;
    button.version = version;
    button.id = TRY(reader.read_u16());
    // In version 1 the records are followed by one action list that runs to the end of the tag.
    if (version == 1) {
        button.records = TRY(read_button_records(reader, version, context));
        auto actions = reader.read_rest();
        // An empty list (its end byte alone) is no action at all.
        if (!actions.empty() && !(actions.size() == 1 && actions[0] == 0))
            button.actions.push_back({ button1_condition, 0, to_bytes(actions) });
        return button;
    }
    // Only bit 0 of this byte is kept.
    button.track_as_menu = TRY(reader.read_u8()) & 0x01;
    std::size_t action_offset = TRY(reader.read_u16());
    // The action offset counts from the start of its own field, which lies two bytes back; for
    // example, a field at position 3 holding 20 puts the first action at 23.
    std::size_t offset_base = reader.position() - 2;
    button.records = TRY(read_button_records(reader, version, context));
    // An offset of zero means the button has no actions.
    if (action_offset == 0)
        return button;
    // The slice runs from the first action to the end of the tag. The min keeps the length from
    // wrapping when the offset points past the end; slice then rejects the start position.
    auto actions = TRY(reader.slice(offset_base + action_offset, reader.size() - std::min(reader.size(), offset_base + action_offset)));
    for (;;) {
        TRY(context.spend_records(actions));
        std::size_t size = TRY(actions.read_u16());
        auto conditions = TRY(actions.read_u16());
        ButtonCondAction action;
        // Stored big-endian as bit fields: the key code sits in bits 1–7 of the second byte.
        std::uint16_t bits = static_cast<std::uint16_t>((conditions & 0xFF) << 8 | conditions >> 8);
        action.conditions = bits & ~0x00FE;
        action.key_code = (bits >> 1) & 0x7F;
        // A size of zero marks the last action, which takes everything left in the tag.
        if (size == 0) {
            action.actions = to_bytes(actions.read_rest());
            button.actions.push_back(std::move(action));
            break;
        }
        // The size includes its own 4 header bytes, so 12 leaves 8 bytes of actions.
        if (size < 4)
            return actions.error(ErrorKind::Invalid, "button action shorter than its header");
        action.actions = to_bytes(TRY(actions.read_bytes(size - 4)));
        button.actions.push_back(std::move(action));
    }
    return button;
}

void write_define_button(ByteWriter& writer, DefineButton const& button, WriteContext const&)
{
    writer.write_u16(button.id);
    // Versions 0 and 1 are both written in the version 1 layout. Only the first action list's
    // bytes are kept, and its conditions are dropped.
    if (button.version <= 1) {
        write_button_records(writer, button.records, 1);
        // An empty list is written as its end byte alone, which the reader turns back into no
        // actions.
        if (button.actions.empty())
            writer.write_u8(0);
        else
            writer.write_bytes(button.actions.front().actions);
        return;
    }
    writer.write_u8(button.track_as_menu ? 1 : 0);
    // A zero offset is written as a placeholder; it is patched only if actions follow the records.
    auto offset_position = writer.size();
    writer.write_u16(0);
    write_button_records(writer, button.records, 2);
    if (button.actions.empty())
        return;
    // The offset is measured from the field's own position, to match offset_base in the reader.
    writer.patch_u16(offset_position, static_cast<std::uint16_t>(writer.size() - offset_position));
    for (std::size_t i = 0; i < button.actions.size(); ++i) {
        auto const& action = button.actions[i];
        bool last = i + 1 == button.actions.size();
        // The last action gets size 0 so that the reader takes the rest of the tag for it.
        writer.write_u16(last ? 0 : static_cast<std::uint16_t>(action.actions.size() + 4));
        // The key code is packed into bits 1–7 and the high byte is written first, the reverse of
        // the reader's swap.
        std::uint16_t bits = (action.conditions & ~0x00FE) | ((action.key_code & 0x7F) << 1);
        writer.write_u8(bits >> 8);
        writer.write_u8(bits & 0xFF);
        writer.write_bytes(action.actions);
    }
}

Result<DefineButtonCxform> read_define_button_cxform(ByteReader& reader, int, ReadContext&)
{
    DefineButtonCxform cxform;
    cxform.button_id = TRY(reader.read_u16());
    // DefineButtonCxform's transform has no alpha terms.
    cxform.color_transform = TRY(read_color_transform(reader, WithAlpha::No));
    return cxform;
}

void write_define_button_cxform(ByteWriter& writer, DefineButtonCxform const& cxform, WriteContext const&)
{
    writer.write_u16(cxform.button_id);
    write_color_transform(writer, cxform.color_transform, WithAlpha::No);
}

Result<DefineButtonSound> read_define_button_sound(ByteReader& reader, int, ReadContext& context)
{
    DefineButtonSound sound;
    sound.button_id = TRY(reader.read_u16());
    // Every slot in the fixed set is read in order; a sound id of zero has no sound info after it.
    for (auto& entry : sound.sounds) {
        entry.sound_id = TRY(reader.read_u16());
        if (entry.sound_id != 0)
            entry.info = TRY(read_sound_info(reader, context));
    }
    return sound;
}

void write_define_button_sound(ByteWriter& writer, DefineButtonSound const& sound, WriteContext const&)
{
    writer.write_u16(sound.button_id);
    for (auto const& entry : sound.sounds) {
        writer.write_u16(entry.sound_id);
        // The same zero-id rule as the reader, so slots without sounds write only their id.
        if (entry.sound_id != 0)
            write_sound_info(writer, entry.info);
    }
}

}
