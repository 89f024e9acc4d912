/*
 * Reads a movie file, parses it, refuses what cannot play and resolves its imports. read_file
 * checks the size before allocating and reading; read_playable_movie parses and rejects
 * ActionScript 3 and cut-off tag streams; load_movie adds the import step and freezes the result.
 * Reader warnings come first in the list, then the importer's.
 */
#include "flash/player/movie_loader.h"

#include "flash/player/asset_import.h"
#include "flash/swf/limits.h"
#include "flash/swf/movie_reader.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace flash::player {

namespace {

// The first FileAttributes tag decides; a movie with no such tag is treated as not ActionScript 3.
bool is_actionscript3(swf::Movie const& movie)
{
    for (auto const& tag : movie.tags) {
        if (auto const* attributes = std::get_if<swf::FileAttributes>(&tag.body))
            return attributes->actionscript3;
    }
    return false;
}

// The reader keeps the tags before a cut so that a damaged sprite does not spoil a movie; a
// root tag stream that runs off the end of the file, though, is a file that was not copied whole.
bool is_cut_off(swf::ParsedMovie const& parsed)
{
    bool ends = !parsed.movie.tags.empty() && std::holds_alternative<swf::End>(parsed.movie.tags.back().body);
    // A root stream that reaches End is whole, even when a sprite inside it was truncated.
    if (ends)
        return false;
    for (auto const& warning : parsed.warnings) {
        if (warning.kind == ErrorKind::Truncated)
            return true;
    }
    return false;
}

}

Result<std::vector<std::uint8_t>> read_file(std::filesystem::path const& path)
{
    std::error_code error;
    // The error_code overloads keep a missing or unreadable path from throwing.
    if (!std::filesystem::is_regular_file(path, error))
        return make_error(ErrorKind::Io, std::filesystem::exists(path, error) ? "not a file" : "file not found");
    auto const size = std::filesystem::file_size(path, error);
    if (error)
        return make_error(ErrorKind::Io, "cannot read the file: " + error.message());
    // The size is checked before the buffer is allocated.
    if (size > swf::limits::max_movie_bytes)
        return make_error(ErrorKind::Limit, "file larger than a movie may be");
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return make_error(ErrorKind::Io, std::string("cannot open the file: ") + std::strerror(errno));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read (the file shrank after its size was taken) is an error rather than a padded
    // buffer.
    if (static_cast<std::size_t>(stream.gcount()) != bytes.size())
        return make_error(ErrorKind::Io, "cannot read the whole file");
    return bytes;
}

Result<swf::ParsedMovie> read_playable_movie(std::span<std::uint8_t const> file)
{
    if (file.empty())
        return make_error(ErrorKind::Invalid, "empty file");
    auto parsed = TRY(swf::read_movie(file));
    if (is_actionscript3(parsed.movie))
        return make_error(ErrorKind::Unsupported, "not supported: an ActionScript 3 movie");
    if (is_cut_off(parsed))
        return make_error(ErrorKind::Truncated, "the file is cut off");
    return parsed;
}

Result<LoadedMovie> load_movie(std::span<std::uint8_t const> file, std::filesystem::path const& folder)
{
    auto parsed = TRY(read_playable_movie(file));
    LoadedMovie loaded;
    for (auto const& warning : parsed.warnings)
        loaded.warnings.push_back(warning.to_string());
    // Import warnings follow the reader's in the list.
    resolve_imports(parsed.movie, folder, loaded.warnings);
    // The movie is made const only after resolve_imports has changed it.
    loaded.movie = std::make_shared<swf::Movie const>(std::move(parsed.movie));
    return loaded;
}

}
