#pragma once
// The movies the seed corpora are cut from, built with the SWF builder: shapes and morphs,
// sprites and actions, fonts and text, buttons, bitmaps, event and stream sounds, and one movie
// per SWF version of the writer's own tag samples.

#include "flash/swf/movie.h"

#include <string>
#include <vector>

namespace flash::fuzz::seeds {

struct SeedMovie {
    std::string name;
    swf::Movie movie;
};

std::vector<SeedMovie> seed_movies();

}
