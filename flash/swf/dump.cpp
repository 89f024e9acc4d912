/*
 * Renders a parsed Movie as text. dump_movie writes one header line (signature, version, frame
 * size in pixels, frame rate, frame count, stated length) and then passes the top-level tags to a
 * Dumper. The Dumper walks each tag list, printing indentation, tag code and name, then uses
 * std::visit to reach the describe overload for the body's type. A DefineSprite's own tags follow
 * its line one level deeper. All output gathers in one ostringstream, and file strings are decoded
 * with the movie's SWF version.
 */
#include "flash/swf/dump.h"

#include "flash/swf/strings.h"
#include "flash/swf/tag_codes.h"

#include <iomanip>
#include <sstream>

namespace flash::swf {

namespace {

// Holds the output stream and the SWF version that every string field is decoded with.
class Dumper {
public:
    // The version is kept only for decode_string, used by text and by the ExportAssets overload.
    explicit Dumper(int swf_version) : m_swf_version(swf_version) { }

    // Each tag becomes one line, indented two spaces per level; indent 1 gives two spaces.
    void list(std::vector<Tag> const& tags, int indent)
    {
        for (auto const& tag : tags) {
            auto code = tag_code(tag.body);
            // tag_code derives the code from the body alone, so no code is stored in Tag.
            m_out << std::string(indent * 2, ' ') << '[' << code << "] " << tag_name(code);
            // Overload resolution picks a non-template describe when one matches the alternative
            // exactly; otherwise the empty template is used.
            std::visit([&](auto const& body) { describe(body); }, tag.body);
            m_out << '\n';
            // Runs after the sprite's own line and newline, so its child tags print beneath it;
            // the depth is that of the parsed movie, which the reader caps at
            // limits::max_sprite_nesting.
            if (auto const* sprite = std::get_if<DefineSprite>(&tag.body))
                list(sprite->tags, indent + 1);
        }
    }

    // Exposed so dump_movie can write the header before list and take str() after it.
    std::ostringstream& out() { return m_out; }

private:
    // The bytes are raw from the file, so they go through decode_string with the movie's version
    // before printing.
    void text(char const* key, std::string const& bytes)
    {
        m_out << ' ' << key << "=\"" << decode_string(bytes, m_swf_version) << '"';
    }
    template<typename T>
    void field(char const* key, T const& value) { m_out << ' ' << key << '=' << value; }
    // Without this overload a std::uint8_t would stream as a character; the cast makes it print as
    // a number. The non-template overload is preferred over the template for an equally exact
    // match.
    void field(char const* key, std::uint8_t value) { field(key, static_cast<int>(value)); }
    void size(char const* key, std::size_t bytes) { m_out << ' ' << key << '=' << bytes << " bytes"; }
    void color(char const* key, Rgba color)
    {
        // setw applies only to the next insertion, so it is repeated per channel. Example: r=255,
        // g=0, b=128 prints #FF0080.
        m_out << ' ' << key << "=#" << std::hex << std::uppercase << std::setfill('0') << std::setw(2) << int(color.r)
              << std::setw(2) << int(color.g) << std::setw(2) << int(color.b);
        // Alpha is appended only when not opaque, so a=128 with the colour above prints #FF008080.
        if (color.a != 255)
            m_out << std::setw(2) << int(color.a);
        // Hex base, uppercase and fill persist on the stream, so they are reset here or later
        // numbers would print in hex.
        m_out << std::dec << std::nouppercase << std::setfill(' ');
    }
    void rect(char const* key, Rect const& rect)
    {
        // Edges print in pixels (twips / 20); x_min 0 and x_max 11000 twips print as 0 and 550.
        m_out << ' ' << key << "=(" << rect.x_min.pixels() << ',' << rect.y_min.pixels() << ")-(" << rect.x_max.pixels()
              << ',' << rect.y_max.pixels() << ')';
    }
    void matrix(Matrix const& matrix)
    {
        // a to d print as stored, while tx and ty are twips and are divided by 20; tx 200 prints
        // as 10.
        m_out << " matrix=[" << matrix.a << ' ' << matrix.b << ' ' << matrix.c << ' ' << matrix.d << ' '
              << matrix.tx / 20.0 << ' ' << matrix.ty / 20.0 << ']';
    }

    // Catch-all for bodies without an overload (ShowFrame, End, Protect, Metadata,
    // DefineFontAlignZones, CsmTextSettings), which print only their code and name.
    template<typename Body>
    void describe(Body const&) { }

    void describe(SetBackgroundColor const& tag) { color("color", tag.color); }
    void describe(FrameLabel const& tag)
    {
        text("name", tag.name);
        if (tag.named_anchor)
            m_out << " anchor";
    }
    void describe(FileAttributes const& tag)
    {
        if (tag.actionscript3)
            m_out << " as3";
        if (tag.use_network)
            m_out << " network";
        if (tag.has_metadata)
            m_out << " metadata";
    }
    void describe(ScriptLimits const& tag)
    {
        field("recursion", tag.max_recursion_depth);
        field("timeout", tag.script_timeout_seconds);
    }
    void describe(ShapeDef const& tag)
    {
        field("id", tag.id);
        rect("bounds", tag.bounds);
        field("fills", tag.fills.size());
        field("lines", tag.lines.size());
        field("records", tag.records.size());
    }
    void describe(MorphShapeDef const& tag)
    {
        field("id", tag.id);
        field("fills", tag.fills.size());
        field("lines", tag.lines.size());
        // Only the start shape's edge records are counted.
        field("records", tag.start_edges.records.size());
    }
    void describe(DefineBitsJpeg const& tag)
    {
        field("id", tag.id);
        size("image", tag.image_data.size());
        // Alpha size is shown only when the tag carries alpha bytes.
        if (!tag.alpha_data.empty())
            size("alpha", tag.alpha_data.size());
    }
    void describe(JpegTables const& tag) { size("data", tag.data.size()); }
    void describe(DefineBitsLossless const& tag)
    {
        field("id", tag.id);
        field("format", tag.format);
        m_out << " size=" << tag.width << 'x' << tag.height;
    }
    void describe(DefineFont const& tag)
    {
        field("id", tag.id);
        if (!tag.name.empty())
            text("name", tag.name);
        field("glyphs", tag.glyphs.size());
    }
    void describe(DefineFontInfo const& tag)
    {
        field("font", tag.font_id);
        text("name", tag.name);
        field("codes", tag.codes.size());
    }
    void describe(DefineFontName const& tag)
    {
        field("font", tag.font_id);
        text("name", tag.name);
    }
    void describe(DefineText const& tag)
    {
        field("id", tag.id);
        rect("bounds", tag.bounds);
        field("records", tag.records.size());
    }
    void describe(DefineEditText const& tag)
    {
        field("id", tag.id);
        rect("bounds", tag.bounds);
        // Optional members print only when present, so absent ones leave no key at all.
        if (tag.font_id)
            field("font", *tag.font_id);
        if (!tag.variable_name.empty())
            text("variable", tag.variable_name);
        if (tag.initial_text)
            text("text", *tag.initial_text);
    }
    void describe(DefineButton const& tag)
    {
        field("id", tag.id);
        field("records", tag.records.size());
        field("actions", tag.actions.size());
    }
    void describe(DefineButtonCxform const& tag) { field("button", tag.button_id); }
    void describe(DefineButtonSound const& tag) { field("button", tag.button_id); }
    void describe(DefineSprite const& tag)
    {
        field("id", tag.id);
        field("frames", tag.frame_count);
    }
    // Only the members the placement carries are printed; the colour transform is shown as a bare
    // marker without its values.
    void describe(PlaceObject const& tag)
    {
        field("depth", tag.depth);
        if (tag.move)
            m_out << " move";
        if (tag.character_id)
            field("id", *tag.character_id);
        if (tag.name)
            text("name", *tag.name);
        if (tag.class_name)
            text("class", *tag.class_name);
        if (tag.ratio)
            field("ratio", *tag.ratio);
        if (tag.clip_depth)
            field("clip_depth", *tag.clip_depth);
        if (tag.matrix)
            matrix(*tag.matrix);
        if (tag.color_transform)
            m_out << " cxform";
        if (tag.filters)
            field("filters", tag.filters->size());
        if (tag.blend_mode)
            field("blend", static_cast<int>(*tag.blend_mode));
        if (!tag.clip_actions.empty())
            field("clip_actions", tag.clip_actions.size());
    }
    void describe(RemoveObject const& tag)
    {
        field("depth", tag.depth);
        // Only the version 1 form prints a character id; other versions print only the depth.
        if (tag.version == 1)
            field("id", tag.character_id);
    }
    void describe(DoAction const& tag) { size("actions", tag.actions.size()); }
    void describe(DoInitAction const& tag)
    {
        field("sprite", tag.sprite_id);
        size("actions", tag.actions.size());
    }
    void describe(DefineSound const& tag)
    {
        field("id", tag.id);
        field("format", static_cast<int>(tag.spec.format));
        field("samples", tag.sample_count);
    }
    void describe(StartSound const& tag)
    {
        // A class name, when present, is shown instead of the sound id.
        if (tag.class_name)
            text("class", *tag.class_name);
        else
            field("sound", tag.sound_id);
    }
    void describe(SoundStreamHead const& tag)
    {
        field("format", static_cast<int>(tag.stream.format));
        // The value printed under this key is samples_per_block.
        field("samples_per_frame", tag.samples_per_block);
    }
    void describe(SoundStreamBlock const& tag) { size("data", tag.data.size()); }
    void describe(ExportAssets const& tag)
    {
        // Each asset prints as id:"name", its name decoded like any other text field.
        for (auto const& asset : tag.assets)
            m_out << ' ' << asset.id << ":\"" << decode_string(asset.name, m_swf_version) << '"';
    }
    void describe(ImportAssets const& tag)
    {
        text("url", tag.url);
        field("assets", tag.assets.size());
    }
    void describe(DefineScalingGrid const& tag)
    {
        field("id", tag.character_id);
        rect("grid", tag.splitter);
    }
    void describe(DefineSceneAndFrameLabelData const& tag)
    {
        field("scenes", tag.scenes.size());
        field("labels", tag.labels.size());
    }
    // The code is already on the line, so only the body's byte count is added.
    void describe(UnknownTag const& tag) { size("data", tag.data.size()); }

    int m_swf_version;
    std::ostringstream m_out;
};

}

std::string dump_movie(Movie const& movie)
{
    auto const& header = movie.header;
    Dumper dumper(header.version);
    // Maps the compression back to the signature the reader accepted: Zlib is CWS, Lzma is ZWS,
    // anything else FWS.
    char const* signature = header.compression == Compression::Zlib ? "CWS" : header.compression == Compression::Lzma ? "ZWS" : "FWS";
    // The version is a std::uint8_t and is cast to int so it prints as a number.
    dumper.out() << signature << " version " << int(header.version) << ", " << header.frame_size.width().pixels() << 'x'
                 << header.frame_size.height().pixels() << " px, " << header.frame_rate << " fps, " << header.frame_count
                 << " frames, " << header.file_length << " bytes\n";
    dumper.list(movie.tags, 0);
    return dumper.out().str();
}

}
