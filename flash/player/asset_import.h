#pragma once
// ImportAssets: a movie may use characters that another movie exports. Before the library is
// built, each ImportAssets tag is replaced by copies of the exported definitions (and whatever
// they draw with), renumbered so that the imported character gets the id the importing movie
// gave it and its parts get ids the importing movie leaves free.
//
// Only files in the importing movie's folder or below it are read: a lesson must not reach
// into the rest of the disk or the network. Whatever cannot be imported is a warning, and the
// characters it would have brought are missing, as they were in the historic player.

#include "flash/swf/movie.h"

#include <filesystem>
#include <string>
#include <vector>

namespace flash::player {

// Movies imported from movies imported from …: deeper chains are not followed.
inline constexpr int max_import_depth = 4;
// Files one movie may import from, over all its chains together.
inline constexpr int max_import_files = 32;

void resolve_imports(swf::Movie&, std::filesystem::path const& folder, std::vector<std::string>& warnings);

// Where an ImportAssets URL points, when that is a file in `folder` or below it; empty otherwise.
std::filesystem::path import_path(std::filesystem::path const& folder, std::string const& url);

}
