// Writes the seed corpora: fuzz_seeds <folder>. One subfolder per input layout:
//   swf/     whole movies, uncompressed, and the larger ones also CWS and ZWS
//   tag/     every tag of those movies in the tag input layout (fuzz/tag_input.h)
//   sound/   each DefineSound after each SOUNDINFO of the movies (audio_sound_fuzzer)
//   stream/  each stream track from each of its blocks (audio_stream_fuzzer)
//   script/  each frame, init and button script after a byte for its movie's version (avm1_script_fuzzer)
// Folders are emptied first, so the corpora are exactly what this run made.

#include "fuzz/seeds/seed_movies.h"
#include "fuzz/tag_input.h"

#include "flash/swf/swf.h"
#include "flash/swf/tag_io.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace flash;
using namespace flash::fuzz;

namespace {

class Corpora {
public:
    explicit Corpora(std::filesystem::path root) : m_root(std::move(root))
    {
        for (char const* kind : { "swf", "tag", "sound", "stream", "script" }) {
            std::filesystem::remove_all(m_root / kind);
            std::filesystem::create_directories(m_root / kind);
        }
    }

    void add(char const* kind, std::string const& name, swf::Bytes const& bytes)
    {
        std::ofstream(m_root / kind / name, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ++m_count;
    }
    int count() const { return m_count; }

private:
    std::filesystem::path m_root;
    int m_count { 0 };
};

// The body of a tag as written, without its header.
swf::Bytes body_of(swf::Tag const& tag, std::uint8_t version)
{
    swf::ByteWriter writer;
    swf::write_tag(writer, tag, { version });
    auto bytes = writer.take();
    std::size_t const header = (bytes[0] & 0x3F) == 0x3F ? 6 : 2;
    return swf::Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end());
}

struct Timeline {
    std::string name;
    std::vector<swf::Tag> const* tags;
};

// The scripts a tag holds, each after the version byte the script target reads first (it
// plays versions 5 to 8, so the byte is the version less 5).
void add_scripts(Corpora& corpora, std::string const& name, swf::Tag const& tag, std::uint8_t version)
{
    auto const add = [&](std::string const& suffix, swf::Bytes const& actions) {
        swf::Bytes input { static_cast<std::uint8_t>(version >= 5 ? version - 5 : 0) };
        input.insert(input.end(), actions.begin(), actions.end());
        corpora.add("script", name + suffix, input);
    };
    if (auto const* action = std::get_if<swf::DoAction>(&tag.body))
        add("", action->actions);
    if (auto const* init = std::get_if<swf::DoInitAction>(&tag.body))
        add("", init->actions);
    if (auto const* button = std::get_if<swf::DefineButton>(&tag.body))
        for (std::size_t i = 0; i < button->actions.size(); ++i)
            add("_" + std::to_string(i), button->actions[i].actions);
}

// Every tag, sprites' own included. DefineBits also comes with the movie's tables in front of
// its image, as the JPEG target splits them off again.
void add_tags(Corpora& corpora, std::string const& movie, std::vector<swf::Tag> const& tags, std::uint8_t version,
              std::vector<Timeline>& timelines)
{
    swf::Bytes tables;
    timelines.push_back({ movie, &tags });
    for (std::size_t i = 0; i < tags.size(); ++i) {
        auto const& tag = tags[i];
        auto const code = swf::tag_code(tag.body);
        std::string const name = movie + "_" + std::to_string(i) + "_" + std::string(swf::tag_name(code));
        corpora.add("tag", name, tag_input_bytes(version, code, body_of(tag, version)));
        if (auto const* jpeg_tables = std::get_if<swf::JpegTables>(&tag.body))
            tables = jpeg_tables->data;
        if (auto const* bits = std::get_if<swf::DefineBitsJpeg>(&tag.body); bits && bits->version == 1 && !tables.empty()) {
            auto joined = *bits;
            joined.image_data.insert(joined.image_data.begin(), tables.begin(), tables.end());
            corpora.add("tag", name + "_with_tables", tag_input_bytes(version, code, body_of(swf::Tag { joined }, version)));
        }
        if (auto const* sprite = std::get_if<swf::DefineSprite>(&tag.body))
            add_tags(corpora, name, sprite->tags, version, timelines);
        add_scripts(corpora, name, tag, version);
    }
}

void add_sounds(Corpora& corpora, std::string const& movie, std::vector<swf::Tag> const& tags)
{
    std::vector<swf::SoundInfo> infos { {} };
    for (auto const& tag : tags)
        if (auto const* start = std::get_if<swf::StartSound>(&tag.body))
            infos.push_back(start->info);
    swf::WriteContext const context;
    int count = 0;
    for (auto const& tag : tags) {
        auto const* sound = std::get_if<swf::DefineSound>(&tag.body);
        if (!sound)
            continue;
        for (auto const& info : infos) {
            swf::ByteWriter writer;
            swf::write_sound_info(writer, info);
            swf::write_define_sound(writer, *sound, context);
            corpora.add("sound", movie + "_" + std::to_string(count++), writer.take());
        }
    }
}

// The stream input layout: start block, head version, head, frame rate, then the blocks.
void add_streams(Corpora& corpora, Timeline const& timeline, double frame_rate)
{
    swf::SoundStreamHead const* head = nullptr;
    std::vector<std::pair<int, swf::Bytes const*>> blocks;
    int frame = 0;
    for (auto const& tag : *timeline.tags) {
        if (auto const* found = std::get_if<swf::SoundStreamHead>(&tag.body))
            head = found;
        if (auto const* block = std::get_if<swf::SoundStreamBlock>(&tag.body))
            blocks.push_back({ frame, &block->data });
        if (std::holds_alternative<swf::ShowFrame>(tag.body))
            ++frame;
    }
    if (!head || blocks.empty())
        return;
    for (std::size_t start = 0; start < blocks.size(); start += 2) {
        swf::ByteWriter writer;
        writer.write_u8(static_cast<std::uint8_t>(start));
        writer.write_u8(static_cast<std::uint8_t>(head->version - 1));
        swf::write_sound_stream_head(writer, *head, {});
        writer.write_u16(static_cast<std::uint16_t>(frame_rate * 256));
        int last = -1;
        for (auto const& [block_frame, data] : blocks) {
            writer.write_u8(static_cast<std::uint8_t>(block_frame - last));
            writer.write_u16(static_cast<std::uint16_t>(data->size()));
            writer.write_bytes(*data);
            last = block_frame;
        }
        corpora.add("stream", timeline.name + "_from_" + std::to_string(start), writer.take());
    }
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    Corpora corpora(argv[1]);
    for (auto const& seed : seeds::seed_movies()) {
        auto const& movie = seed.movie;
        auto const file = swf::write_movie(movie, swf::Compression::None);
        corpora.add("swf", seed.name + ".swf", file);
        if (file.size() > 2048) {
            corpora.add("swf", seed.name + "_zlib.swf", swf::write_movie(movie, swf::Compression::Zlib));
            corpora.add("swf", seed.name + "_lzma.swf", swf::write_movie(movie, swf::Compression::Lzma));
        }
        std::vector<Timeline> timelines;
        add_tags(corpora, seed.name, movie.tags, movie.header.version, timelines);
        add_sounds(corpora, seed.name, movie.tags);
        for (auto const& timeline : timelines)
            add_streams(corpora, timeline, movie.header.frame_rate);
    }
    std::printf("fuzz_seeds: %d seeds in %s\n", corpora.count(), argv[1]);
    return 0;
}
