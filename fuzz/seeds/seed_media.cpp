/*
 * Builds the media that the seed movies embed. JPEGs are encoded with libjpeg and can be split
 * into a tables part and an image part. PNGs are saved through Qt. Lossless bitmaps are
 * zlib-deflated. Sounds are made as PCM, ADPCM or MP3 from a 440 Hz sine tone. Stream blocks are
 * made one per timeline frame. The pixel and sample patterns are fixed formulas, so every run
 * writes the same bytes.
 */
#include "fuzz/seeds/seed_media.h"

#include "adpcm_reference.h"
#include "mp3_fixture.h"

#include "flash/audio/decoder.h"
#include "flash/swf/compression.h"

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include <jpeglib.h>

namespace flash::fuzz::seeds {

namespace {

// Produces a 440 Hz sine at half of full scale. For example, at 11025 Hz one period is about 25
// samples.
std::vector<float> tone(int frames, double rate)
{
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * i / rate));
    return samples;
}

}

// Encodes into memory. libjpeg allocates buffer and sets size during compression, and the bytes
// are copied out before the compressor is destroyed and the buffer freed.
swf::Bytes encode_jpeg(int width, int height, JpegColors colors, JpegScan scan)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // Gray uses one component, Color uses three, and any other value uses four, as CMYK.
    info.input_components = colors == JpegColors::Gray ? 1 : colors == JpegColors::Color ? 3 : 4;
    info.in_color_space = colors == JpegColors::Gray ? JCS_GRAYSCALE : colors == JpegColors::Color ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 75, TRUE);
    if (scan == JpegScan::Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Each row holds width × components bytes, and the same row vector is refilled for every
    // scanline.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width * info.input_components));
    while (info.next_scanline < info.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>(i * 7 + info.next_scanline * 13);
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    swf::Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Walks the marker segments after SOI. Quantisation (DB) and Huffman (C4) segments go to tables,
// and every other segment goes to image. At start of scan (DA), the rest of the file is appended
// to image whole. Both outputs begin with SOI, and tables ends with EOI.
std::pair<swf::Bytes, swf::Bytes> split_jpeg_tables(swf::Bytes const& jpeg)
{
    swf::Bytes tables { 0xFF, 0xD8 };
    swf::Bytes image { 0xFF, 0xD8 };
    std::size_t position = 2;
    // A segment is only read while its marker and 16-bit length are fully present.
    while (position + 4 <= jpeg.size()) {
        std::uint8_t const marker = jpeg[position + 1];
        if (marker == 0xDA) {
            image.insert(image.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(position), jpeg.end());
            break;
        }
        // The big-endian length counts its own two bytes but not the marker. For example, a
        // segment at position 2 with length 0x0043 ends at 2 + 2 + 67 = 71.
        std::size_t const end = position + 2 + (std::size_t(jpeg[position + 2]) << 8 | jpeg[position + 3]);
        auto& target = marker == 0xDB || marker == 0xC4 ? tables : image;
        target.insert(target.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(position), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
        position = end;
    }
    tables.insert(tables.end(), { 0xFF, 0xD9 });
    return { tables, image };
}

swf::Bytes encode_png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 16, y * 16, 128, (x + y) * 8));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto const& bytes = buffer.data();
    return swf::Bytes(bytes.begin(), bytes.end());
}

// Format 3 is colour-mapped, with a 5-entry table of 3 bytes per entry in version 1 and 4 bytes in
// version 2. Format 4 uses 2 bytes per pixel, and any other format uses 4.
swf::DefineBitsLossless lossless(int version, std::uint8_t format, std::uint16_t width, std::uint16_t height)
{
    swf::DefineBitsLossless bitmap;
    bitmap.version = version;
    bitmap.format = format;
    bitmap.width = width;
    bitmap.height = height;
    std::size_t const entry_size = version >= 2 ? 4 : 3;
    swf::Bytes raw;
    if (format == 3) {
        bitmap.color_table_size = 5;
        for (std::size_t entry = 0; entry < bitmap.color_table_size; ++entry)
            for (std::size_t channel = 0; channel < entry_size; ++channel)
                raw.push_back(static_cast<std::uint8_t>(entry * 50 + channel * 20));
    }
    std::size_t const pixel_size = format == 3 ? 1 : format == 4 ? 2 : 4;
    // Each row is padded to a multiple of four bytes. For example, width 5 in format 3 gives 8 row
    // bytes, and width 3 in format 4 gives 6, which is padded to 8.
    std::size_t const row_bytes = (width * pixel_size + 3) & ~std::size_t(3);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t i = 0; i < row_bytes; ++i)
            raw.push_back(static_cast<std::uint8_t>(format == 3 ? (i + y) % 6 : i * 9 + y * 31));
    // The colour table and the pixel rows are deflated together as a single stream.
    bitmap.zlib_data = swf::deflate_zlib(raw);
    return bitmap;
}

// MP3 data is encoded from the tone and wrapped with the summed encoder and decoder delay. Every
// other format is written as PCM, with samples interleaved by channel and the second channel
// inverted.
swf::DefineSound sound(swf::SoundSpec spec, int frames)
{
    double const rate = audio::rate_from_code(spec.rate_code);
    auto const samples = tone(frames, rate);
    swf::DefineSound tag;
    tag.spec = spec;
    tag.sample_count = static_cast<std::uint32_t>(frames);
    if (spec.format == swf::SoundFormat::Mp3) {
        auto const mp3 = audio::testing::encode_mp3(samples, static_cast<int>(rate), 32);
        tag.data = audio::testing::define_sound_data(mp3, audio::testing::lame_encoder_delay + audio::testing::decoder_delay);
        return tag;
    }
    int const channels = spec.stereo ? 2 : 1;
    for (float const sample : samples) {
        for (int channel = 0; channel < channels; ++channel) {
            auto const value = static_cast<std::int16_t>(sample * (channel ? -32767 : 32767));
            if (spec.is_16bit) {
                // 16-bit samples are written low byte first.
                tag.data.push_back(static_cast<std::uint8_t>(value & 0xFF));
                tag.data.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
            } else {
                // 8-bit samples are unsigned around 128. For example, 0.5 gives 16383, and 16383 /
                // 256 = 63, so the byte is 191.
                tag.data.push_back(static_cast<std::uint8_t>(128 + value / 256));
            }
        }
    }
    return tag;
}

// The tone is always generated at 11025 Hz. It is scaled so that it peaks near ±10000, with the
// second channel inverted, and then encoded by the reference ADPCM encoder at the requested bit
// depth.
swf::DefineSound adpcm_sound(int bits, bool stereo, int frames)
{
    std::vector<std::vector<int>> channels(stereo ? 2 : 1);
    auto const samples = tone(frames, 11025);
    for (std::size_t channel = 0; channel < channels.size(); ++channel)
        for (float const sample : samples)
            channels[channel].push_back(static_cast<int>(sample * (channel ? -20000 : 20000)));
    swf::DefineSound tag;
    tag.spec = { swf::SoundFormat::Adpcm, 1, true, stereo };
    tag.sample_count = static_cast<std::uint32_t>(frames);
    tag.data = audio::testing::reference_encode(channels, bits).data;
    return tag;
}

Stream stream(swf::SoundSpec spec, double frame_rate, int timeline_frames)
{
    Stream stream;
    stream.head.playback = spec;
    stream.head.stream = spec;
    double const rate = audio::rate_from_code(spec.rate_code);
    // The sample count is truncated to a whole number of samples per frame. For example, 22050 Hz
    // at 12 frames per second gives 1837.
    int const per_frame = static_cast<int>(rate / frame_rate);
    stream.head.samples_per_block = static_cast<std::uint16_t>(per_frame);
    if (spec.format == swf::SoundFormat::Mp3) {
        int const delay = audio::testing::lame_encoder_delay + audio::testing::decoder_delay;
        stream.head.latency_seek = static_cast<std::int16_t>(delay);
        // MP3 encodes the whole track once and then splits it into blocks by frame rate and delay.
        // latency_seek carries the same delay.
        auto const mp3 = audio::testing::encode_mp3(tone(per_frame * timeline_frames, rate), static_cast<int>(rate), 32);
        stream.blocks = audio::testing::stream_blocks(audio::testing::split_mp3_frames(mp3), frame_rate, delay);
        return stream;
    }
    for (int frame = 0; frame < timeline_frames; ++frame) {
        // Every block is built from a fresh tone that starts at phase zero, so all the blocks hold
        // the same samples. ADPCM blocks are always 4-bit.
        auto const block = spec.format == swf::SoundFormat::Adpcm ? adpcm_sound(4, spec.stereo, per_frame) : sound(spec, per_frame);
        stream.blocks.push_back({ block.data });
    }
    return stream;
}

}
