// Sound tags, kept as data for the audio module: DefineSound, StartSound 1–2, SoundStreamHead
// 1–2, SoundStreamBlock, and the SOUNDINFO record they share with DefineButtonSound.

#include "flash/swf/tag_io.h"

namespace flash::swf {

namespace {

// SoundFormat UB4, SoundRate UB2, SoundSize UB1, SoundType UB1: one byte.
SoundSpec split_spec(std::uint8_t byte)
{
    // Example: byte 0x2F gives format 2, rate_code 3 (0x2F >> 2 is 0x0B, masked to 3), and both
    // is_16bit and stereo true. join_spec packs these back into 0x2F.
    SoundSpec spec;
    spec.format = static_cast<SoundFormat>(byte >> 4);
    spec.rate_code = (byte >> 2) & 0x03;
    spec.is_16bit = byte & 0x02;
    spec.stereo = byte & 0x01;
    return spec;
}

std::uint8_t join_spec(SoundSpec const& spec)
{
    // This is the inverse of split_spec. Each field is masked to its width first, so an
    // out-of-range format or rate_code cannot spill into the neighbouring bits.
    return static_cast<std::uint8_t>((static_cast<std::uint8_t>(spec.format) & 0x0F) << 4 | (spec.rate_code & 0x03) << 2
                                     | (spec.is_16bit ? 0x02 : 0) | (spec.stereo ? 0x01 : 0));
}

}

Result<SoundInfo> read_sound_info(ByteReader& reader, ReadContext& context)
{
    SoundInfo info;
    // The flags byte decides which optional fields follow, always in the order in point, out
    // point, loop count, envelope. Bits 0x40 and 0x80 are not looked at.
    auto flags = TRY(reader.read_u8());
    info.sync_stop = flags & 0x20;
    info.sync_no_multiple = flags & 0x10;
    if (flags & 0x01)
        info.in_point = TRY(reader.read_u32());
    if (flags & 0x02)
        info.out_point = TRY(reader.read_u32());
    if (flags & 0x04)
        info.loop_count = TRY(reader.read_u16());
    if (flags & 0x08) {
        auto count = TRY(reader.read_u8());
        // The count goes to context.spend_records before any point is read. If that fails, TRY
        // returns its error and no envelope is stored.
        TRY(context.spend_records(reader, count));
        std::vector<SoundEnvelopePoint> envelope;
        for (int i = 0; i < count; ++i) {
            SoundEnvelopePoint point;
            point.position = TRY(reader.read_u32());
            point.left_level = TRY(reader.read_u16());
            point.right_level = TRY(reader.read_u16());
            envelope.push_back(point);
        }
        info.envelope = std::move(envelope);
    }
    return info;
}

void write_sound_info(ByteWriter& writer, SoundInfo const& info)
{
    // Each flag bit is set exactly when its optional field is present, so read_sound_info finds
    // the same fields in the same order.
    writer.write_u8((info.sync_stop ? 0x20 : 0) | (info.sync_no_multiple ? 0x10 : 0) | (info.envelope ? 0x08 : 0)
                    | (info.loop_count ? 0x04 : 0) | (info.out_point ? 0x02 : 0) | (info.in_point ? 0x01 : 0));
    if (info.in_point)
        writer.write_u32(*info.in_point);
    if (info.out_point)
        writer.write_u32(*info.out_point);
    if (info.loop_count)
        writer.write_u16(*info.loop_count);
    if (info.envelope) {
        // The count field is one byte, so an envelope longer than 255 points is written as its
        // first 255 points only.
        auto count = std::min<std::size_t>(info.envelope->size(), 0xFF);
        writer.write_u8(static_cast<std::uint8_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            auto const& point = (*info.envelope)[i];
            writer.write_u32(point.position);
            writer.write_u16(point.left_level);
            writer.write_u16(point.right_level);
        }
    }
}

Result<DefineSound> read_define_sound(ByteReader& reader, int, ReadContext&)
{
    DefineSound sound;
    sound.id = TRY(reader.read_u16());
    sound.spec = split_spec(TRY(reader.read_u8()));
    sound.sample_count = TRY(reader.read_u32());
    // Everything in the tag body after the id, spec and sample count is kept as opaque sound data.
    sound.data = to_bytes(reader.read_rest());
    return sound;
}

void write_define_sound(ByteWriter& writer, DefineSound const& sound, WriteContext const&)
{
    writer.write_u16(sound.id);
    writer.write_u8(join_spec(sound.spec));
    writer.write_u32(sound.sample_count);
    writer.write_bytes(sound.data);
}

Result<StartSound> read_start_sound(ByteReader& reader, int version, ReadContext& context)
{
    StartSound start;
    // Version 2 names the sound by a class-name string and version 1 by a 16-bit id. The SOUNDINFO
    // record follows in both cases.
    if (version >= 2)
        start.class_name = TRY(reader.read_string());
    else
        start.sound_id = TRY(reader.read_u16());
    start.info = TRY(read_sound_info(reader, context));
    return start;
}

void write_start_sound(ByteWriter& writer, StartSound const& start, WriteContext const&)
{
    // The form is chosen by whether class_name is set, the same test body_version uses when
    // tag_code picks the StartSound code.
    if (start.class_name)
        writer.write_string(*start.class_name);
    else
        writer.write_u16(start.sound_id);
    write_sound_info(writer, start.info);
}

// The playback format is not stored (its four bits are reserved); it reads as the stream's.
Result<SoundStreamHead> read_sound_stream_head(ByteReader& reader, int version, ReadContext&)
{
    SoundStreamHead head;
    head.version = version;
    head.playback = split_spec(TRY(reader.read_u8()));
    head.stream = split_spec(TRY(reader.read_u8()));
    head.playback.format = head.stream.format;
    head.samples_per_block = TRY(reader.read_u16());
    // Some encoders leave the seek field out of MP3 stream heads.
    if (head.stream.format == SoundFormat::Mp3 && reader.remaining() >= 2)
        head.latency_seek = TRY(reader.read_i16());
    return head;
}

void write_sound_stream_head(ByteWriter& writer, SoundStreamHead const& head, WriteContext const&)
{
    // Masking with 0x0F zeroes the four reserved format bits, so the stream format copied in on
    // read never lands in the playback byte.
    writer.write_u8(join_spec(head.playback) & 0x0F);
    writer.write_u8(join_spec(head.stream));
    writer.write_u16(head.samples_per_block);
    // The seek field is written for every MP3 head, so a head read without it grows by two bytes
    // when written back.
    if (head.stream.format == SoundFormat::Mp3)
        writer.write_i16(head.latency_seek);
}

Result<SoundStreamBlock> read_sound_stream_block(ByteReader& reader, int, ReadContext&)
{
    // The whole remaining tag body becomes one block of stream data, with no format-specific
    // parsing.
    return SoundStreamBlock { to_bytes(reader.read_rest()) };
}

void write_sound_stream_block(ByteWriter& writer, SoundStreamBlock const& block, WriteContext const&)
{
    writer.write_bytes(block.data);
}

}
