// Shapes, morph shapes and glyphs read from a tag (the tag input layout), prepared, hit-tested
// and drawn by QtCanvas's own rasteriser and stroker into a small image, at transforms, views
// and qualities chosen by the bytes after the tag.

#include "fuzz/character.h"

#include "flash/render/qt_canvas.h"

using namespace flash;
using namespace flash::fuzz;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto input = tag_input({ data, size });
    if (!input)
        return 0;
    auto character = prepare_character(*input);
    if (!character)
        return 0;
    FuzzedDataProvider provider(character->rest.data(), character->rest.size());
    query_character(*character, provider);

    QImage image(provider.ConsumeIntegralInRange(1, 64), provider.ConsumeIntegralInRange(1, 64),
                 QImage::Format_ARGB32_Premultiplied);
    render::QtCanvas canvas(image);
    canvas.begin({ 255, 255, 255, 255 }, any_stage_view(provider), any_quality(provider));
    for (int i = provider.ConsumeIntegralInRange(1, 4); i > 0; --i)
        draw_character(*character, canvas, provider);
    canvas.end();
    return 0;
}
