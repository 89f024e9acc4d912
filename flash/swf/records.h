#pragma once
// The small records every tag is made of: RECT, MATRIX, CXFORM, colours. Each reader has its
// writer twin; reading what a writer wrote gives the value back.

#include "flash/swf/byte_reader.h"
#include "flash/swf/byte_writer.h"
#include "flash/swf/geometry.h"

namespace flash::swf {

enum class ColorFormat : std::uint8_t { Rgb, Rgba, Argb };
enum class WithAlpha : std::uint8_t { No, Yes };

Result<Rect> read_rect(ByteReader&);
Result<Matrix> read_matrix(ByteReader&);
Result<ColorTransform> read_color_transform(ByteReader&, WithAlpha);
Result<Rgba> read_color(ByteReader&, ColorFormat);

void write_rect(ByteWriter&, Rect const&);
void write_matrix(ByteWriter&, Matrix const&);
void write_color_transform(ByteWriter&, ColorTransform const&, WithAlpha);
void write_color(ByteWriter&, Rgba, ColorFormat);

}
