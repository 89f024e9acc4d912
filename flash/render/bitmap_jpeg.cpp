// DefineBits, DefineBitsJPEG2/3/4: JPEG through libjpeg-turbo, PNG and GIF through Qt's image
// readers, and the JPEG3/4 alpha plane.

#include "flash/render/bitmap.h"
#include "flash/render/bitmap_decoding.h"
#include "flash/render/zlib_inflate.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace flash::render {

namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return: it jumps back to
// the step that started the work. The steps below keep no C++ objects alive across that jump.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpeg_fail(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a stream that ends early, a bad marker) are what SWF JPEGs are full of; the image
// decodes as far as it goes.
void jpeg_ignore(j_common_ptr, int) { }

struct JpegDecoder {
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    bool created { false };

    ~JpegDecoder()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// Up to how much working memory libjpeg may take (progressive images keep all coefficients).
constexpr long max_jpeg_memory = 256l * 1024 * 1024;

bool jpeg_read_header_of(JpegDecoder& decoder, std::uint8_t const* data, std::size_t size)
{
    decoder.info.err = jpeg_std_error(&decoder.errors.manager);
    decoder.errors.manager.error_exit = jpeg_fail;
    decoder.errors.manager.emit_message = jpeg_ignore;
    if (setjmp(decoder.errors.jump))
        return false;
    jpeg_create_decompress(&decoder.info);
    decoder.created = true;
    decoder.info.mem->max_memory_to_use = max_jpeg_memory;
    jpeg_mem_src(&decoder.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&decoder.info, TRUE);
    return true;
}

bool is_cmyk(JpegDecoder const& decoder)
{
    return decoder.info.jpeg_color_space == JCS_CMYK || decoder.info.jpeg_color_space == JCS_YCCK;
}

// Writes 4 bytes per pixel: B, G, R, A on little-endian machines (0xAARRGGBB words), or C, M, Y, K.
bool jpeg_read_pixels(JpegDecoder& decoder, std::uint8_t* out, std::size_t row_bytes)
{
    if (setjmp(decoder.errors.jump))
        return false;
    if (is_cmyk(decoder))
        decoder.info.out_color_space = JCS_CMYK;
    else
        decoder.info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&decoder.info);
    while (decoder.info.output_scanline < decoder.info.output_height) {
        JSAMPROW row = out + row_bytes * decoder.info.output_scanline;
        jpeg_read_scanlines(&decoder.info, &row, 1);
    }
    jpeg_finish_decompress(&decoder.info);
    return true;
}

Result<std::shared_ptr<Bitmap const>> decode_jpeg(std::span<std::uint8_t const> stream)
{
    auto joined = TRY(join_jpeg_streams(stream));
    JpegDecoder decoder;
    if (!jpeg_read_header_of(decoder, joined.data(), joined.size()))
        return make_error(ErrorKind::Invalid, std::string("JPEG: ") + decoder.errors.message);
    TRY(check_bitmap_size(decoder.info.image_width, decoder.info.image_height));
    int const width = static_cast<int>(decoder.info.image_width);
    int const height = static_cast<int>(decoder.info.image_height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    if (!jpeg_read_pixels(decoder, reinterpret_cast<std::uint8_t*>(pixels.data()), static_cast<std::size_t>(width) * 4))
        return make_error(ErrorKind::Invalid, std::string("JPEG: ") + decoder.errors.message);
    if (decoder.info.out_color_space == JCS_CMYK) {
        // Adobe's CMYK JPEGs store the inks inverted.
        bool const inverted = decoder.info.saw_Adobe_marker;
        for (auto& pixel : pixels) {
            std::uint8_t bytes[4];
            std::memcpy(bytes, &pixel, 4);
            int c = bytes[0], m = bytes[1], y = bytes[2], k = bytes[3];
            if (!inverted) {
                c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            }
            pixel = 0xFF000000u | (std::uint32_t(c * k / 255) << 16) | (std::uint32_t(m * k / 255) << 8) | std::uint32_t(y * k / 255);
        }
    }
    return std::make_shared<Bitmap const>(width, height, std::move(pixels));
}

bool starts_with(std::span<std::uint8_t const> data, std::initializer_list<std::uint8_t> prefix)
{
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

Result<std::shared_ptr<Bitmap const>> decode_with_qt(std::span<std::uint8_t const> data, char const* format)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<char const*>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QSize const size = reader.size();
    if (!size.isValid())
        return make_error(ErrorKind::Invalid, std::string(format) + ": unreadable header");
    TRY(check_bitmap_size(size.width(), size.height()));
    QImage image = reader.read();
    if (image.isNull())
        return make_error(ErrorKind::Invalid, std::string(format) + ": " + reader.errorString().toStdString());
    TRY(check_bitmap_size(image.width(), image.height()));
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * image.width(), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    return std::make_shared<Bitmap const>(image.width(), image.height(), std::move(pixels));
}

}

Result<std::vector<std::uint8_t>> join_jpeg_streams(std::span<std::uint8_t const> data)
{
    std::vector<std::uint8_t> out;
    out.reserve(data.size());
    bool started = false;
    std::size_t pos = 0;
    while (pos + 1 < data.size()) {
        if (data[pos] != 0xFF)
            return make_error(ErrorKind::Invalid, "JPEG: marker expected");
        std::uint8_t const marker = data[pos + 1];
        if (marker == 0xFF) {
            ++pos;   // fill byte
            continue;
        }
        if (marker == 0xD8) {
            if (!started)
                out.insert(out.end(), { 0xFF, 0xD8 });
            started = true;
            pos += 2;
            continue;
        }
        // An end of image before the scan closes the tables or is the stray pair; the image's own
        // end comes with the scan data below.
        if (marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (pos + 4 > data.size())
            return make_error(ErrorKind::Truncated, "JPEG: marker segment ends early");
        std::size_t const length = (std::size_t(data[pos + 2]) << 8) | data[pos + 3];
        if (length < 2 || pos + 2 + length > data.size())
            return make_error(ErrorKind::Truncated, "JPEG: marker segment ends early");
        if (!started)
            out.insert(out.end(), { 0xFF, 0xD8 });
        started = true;
        if (marker == 0xDA) {
            // The scan and everything after it (more scans of a progressive image, the end).
            out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos), data.end());
            return out;
        }
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos), data.begin() + static_cast<std::ptrdiff_t>(pos + 2 + length));
        pos += 2 + length;
    }
    return make_error(ErrorKind::Invalid, "JPEG: no image scan");
}

Result<std::shared_ptr<Bitmap const>> decode_bitmap(swf::DefineBitsJpeg const& tag, swf::JpegTables const* tables)
{
    std::span<std::uint8_t const> const data = tag.image_data;
    if (tag.version >= 2 && starts_with(data, { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A }))
        return decode_with_qt(data, "png");
    if (tag.version >= 2 && (starts_with(data, { 'G', 'I', 'F', '8', '7', 'a' }) || starts_with(data, { 'G', 'I', 'F', '8', '9', 'a' })))
        return decode_with_qt(data, "gif");

    std::vector<std::uint8_t> stream;
    if (tag.version == 1 && tables)
        stream.insert(stream.end(), tables->data.begin(), tables->data.end());
    stream.insert(stream.end(), data.begin(), data.end());
    auto bitmap = TRY(decode_jpeg(stream));
    if (tag.version < 3 || tag.alpha_data.empty())
        return bitmap;

    // The colours were stored premultiplied by the alpha plane; clamping keeps stray ones in range.
    auto alpha = TRY(inflate_exact(tag.alpha_data, static_cast<std::size_t>(bitmap->width()) * bitmap->height()));
    std::vector<std::uint32_t> pixels = bitmap->pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t const a = alpha[i];
        std::uint32_t const r = std::min((pixels[i] >> 16) & 0xFF, a);
        std::uint32_t const g = std::min((pixels[i] >> 8) & 0xFF, a);
        std::uint32_t const b = std::min(pixels[i] & 0xFF, a);
        pixels[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return std::make_shared<Bitmap const>(bitmap->width(), bitmap->height(), std::move(pixels));
}

}
