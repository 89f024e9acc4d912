#pragma once
// What the render targets draw: a shape, a morph shape or a font's glyphs, read from a tag in
// the tag input layout and prepared as the player prepares it when a movie loads. The bytes
// after the tag's records choose how it is drawn.

#include "fuzz/tag_input.h"

#include "flash/render/canvas.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <optional>
#include <vector>

namespace flash::fuzz {

struct Character {
    std::shared_ptr<render::PreparedShape const> shape;
    std::shared_ptr<render::PreparedMorph const> morph;
    std::vector<std::shared_ptr<render::PreparedShape const>> glyphs;
    std::span<std::uint8_t const> rest;   // what follows the tag's records
};

// Nothing for other tags, bodies that do not read, and shapes that do not prepare.
std::optional<Character> prepare_character(TagInput const&);

// Hit tests and bounds at points the provider chooses.
void query_character(Character const&, FuzzedDataProvider&);

// One draw call of the character with a transform, colour transform (and ratio or glyph
// placements) from the provider.
void draw_character(Character const&, render::Canvas&, FuzzedDataProvider&);

// A view and quality as the player sets them: the stage scaled into the target.
render::StageView any_stage_view(FuzzedDataProvider&);
render::Quality any_quality(FuzzedDataProvider&);

}
