#pragma once
// Turning a file or a buffer into a movie the player can build a library from: read within
// the reader's limits, refuse what cannot play (ActionScript 3, a tag stream cut off before
// its End), and bring in the characters of ImportAssets from the movie's own folder.

#include "flash/swf/movie.h"
#include "flash/swf/movie_reader.h"
#include "flash/swf/result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace flash::player {

struct LoadedMovie {
    std::shared_ptr<swf::Movie const> movie;
    std::vector<std::string> warnings;
};

// The whole file, refused before reading when it is larger than any movie may be.
Result<std::vector<std::uint8_t>> read_file(std::filesystem::path const&);

// A movie that plays, or the reason why it does not. `folder` is where imports are looked for;
// empty means the movie may import nothing.
Result<LoadedMovie> load_movie(std::span<std::uint8_t const> file, std::filesystem::path const& folder);

// One movie read and checked, imports not yet resolved: the asset importer's step for the
// movies it reads.
Result<swf::ParsedMovie> read_playable_movie(std::span<std::uint8_t const> file);

}
