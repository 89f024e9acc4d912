#pragma once
// Reference-image cases: each draws into a small QtCanvas, and the result is compared with
// reference/<name>.png. A pixel differs when any channel is off by more than `tolerance`;
// a case passes with at most `max_differing` such pixels. The defaults allow for rounding
// differences between Qt versions; text allows more, for font rasteriser versions.
// YINBIAO_UPDATE_REFERENCES=1 writes the references instead (update_references.sh).

#include "flash/render/canvas.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace flash::render::test {

struct RenderCase {
    std::string name;
    std::function<void(Canvas&)> draw;
    int width { 64 };
    int height { 64 };
    Quality quality { Quality::High };
    StageView view {};
    int tolerance { 3 };
    int max_differing { 4 };
};

// Test names and failure messages show a case by its name.
inline void PrintTo(RenderCase const& c, std::ostream* out) { *out << c.name; }

std::vector<RenderCase> shape_cases();
std::vector<RenderCase> paint_cases();
std::vector<RenderCase> composition_cases();

}
