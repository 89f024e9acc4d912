#pragma once
// Inside the reader and writer: the per-tag functions named by the tag code table, the records
// several tags share, and the state a read carries from tag to tag.

#include "flash/swf/byte_reader.h"
#include "flash/swf/byte_writer.h"
#include "flash/swf/limits.h"
#include "flash/swf/movie.h"
#include "flash/swf/tag_codes.h"

#include <vector>

namespace flash::swf {

struct ReadContext {
    std::uint8_t swf_version { 6 };
    int sprite_depth { 0 };
    std::size_t tags_left { limits::max_tags };
    std::size_t records_left { limits::max_records };
    std::vector<Error> warnings;

    // Takes `count` records from the movie's budget; a Limit error once it is spent.
    Result<void> spend_records(ByteReader const&, std::size_t count = 1);
};

struct WriteContext {
    std::uint8_t swf_version { 6 };
};

inline Bytes to_bytes(std::span<std::uint8_t const> span)
{
    return Bytes(span.begin(), span.end());
}

// A count read from the file checked against a named limit.
Result<void> check_count(ByteReader const&, std::size_t count, std::size_t limit, char const* what);

#define FLASH_SWF_DECLARE_TAG_IO(code_, name_, Body_, version_, stem_)   \
    Result<Body_> read_##stem_(ByteReader&, int version, ReadContext&);  \
    void write_##stem_(ByteWriter&, Body_ const&, WriteContext const&);
FLASH_SWF_PARSED_TAGS(FLASH_SWF_DECLARE_TAG_IO)
#undef FLASH_SWF_DECLARE_TAG_IO

// A timeline's tags up to End or the end of the reader. A cut-off tag stream ends the list with
// a warning; only a limit makes it an error.
Result<std::vector<Tag>> read_tag_list(ByteReader&, ReadContext&);
void write_tag_list(ByteWriter&, std::vector<Tag> const&, WriteContext const&);
void write_tag(ByteWriter&, Tag const&, WriteContext const&);

// Shape parts; `shape_version` is the DefineShape version (1–4) or the morph shape's (1–2 as 3–4).
Result<FillStyle> read_fill_style(ByteReader&, int shape_version, ReadContext&);
Result<LineStyle> read_line_style(ByteReader&, int shape_version, ReadContext&);
Result<ShapeOutline> read_shape_outline(ByteReader&, int shape_version, ReadContext&);
void write_fill_style(ByteWriter&, FillStyle const&, int shape_version);
void write_line_style(ByteWriter&, LineStyle const&, int shape_version);
void write_shape_outline(ByteWriter&, ShapeOutline const&, int shape_version);

// Display parts.
Result<Filter> read_filter(ByteReader&);
void write_filter(ByteWriter&, Filter const&);
Result<std::vector<Filter>> read_filter_list(ByteReader&, ReadContext&);
void write_filter_list(ByteWriter&, std::vector<Filter> const&);
Result<std::vector<ClipAction>> read_clip_actions(ByteReader&, ReadContext&);
void write_clip_actions(ByteWriter&, std::vector<ClipAction> const&, WriteContext const&);

Result<SoundInfo> read_sound_info(ByteReader&, ReadContext&);
void write_sound_info(ByteWriter&, SoundInfo const&);

}
