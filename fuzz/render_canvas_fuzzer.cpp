// A frame's calls to QtCanvas in an order the display side may make them: a character read from
// a tag (the tag input layout) drawn among bitmaps and rectangles, inside masks and filtered,
// blended layers nested at will, over two frames so that cached bitmap copies are reused and
// dropped. Filters are read with the file's own record reader from the bytes after the tag.

#include "fuzz/character.h"
#include "fuzz/fuzz_values.h"

#include "flash/render/qt_canvas.h"
#include "flash/swf/tag_io.h"

#include <vector>

using namespace flash;
using namespace flash::fuzz;

namespace {

// Records what each push left open: a mask that is not yet activated, an activated mask, or a
// layer.
enum class Open { Mask, ActiveMask, Layer };

// Rectangles come from RECT records (text field bounds), whose fields hold 31 bits.
constexpr std::int32_t rect_reach = (1 << 30) - 1;

// Makes zero to three attempts. Each attempt reads from its own slice of 1 to 80 bytes, so a
// malformed filter costs only its slice, and a filter that fails to read is dropped.
std::vector<swf::Filter> any_filters(FuzzedDataProvider& provider)
{
    std::vector<swf::Filter> filters;
    for (int i = provider.ConsumeIntegralInRange(0, 3); i > 0; --i) {
        // Near the end of the data, ConsumeBytes may return fewer bytes than were asked for.
        auto const bytes = provider.ConsumeBytes<std::uint8_t>(provider.ConsumeIntegralInRange(1, 80));
        swf::ByteReader reader(bytes);
        if (auto filter = swf::read_filter(reader); !filter.is_error())
            filters.push_back(filter.release_value());
    }
    return filters;
}

swf::BlendMode any_blend_mode(FuzzedDataProvider& provider)
{
    // Only values 1 to 14 are produced.
    return static_cast<swf::BlendMode>(provider.ConsumeIntegralInRange(1, 14));
}

void draw_frame(Character const& character, render::QtCanvas& canvas, FuzzedDataProvider& provider)
{
    canvas.begin(any_color(provider), any_stage_view(provider), any_quality(provider));
    auto const bitmap = small_bitmap(provider);
    std::vector<Open> open;
    // The loop stops early once the provider is empty, so short inputs end the frame rather than
    // repeat the same defaults.
    for (int step = provider.ConsumeIntegralInRange(1, 24); step > 0 && provider.remaining_bytes() > 0; --step) {
        // The character is drawn for two of the eight choices; each other operation gets one.
        switch (provider.ConsumeIntegralInRange(0, 7)) {
        case 0:
        case 1:
            draw_character(character, canvas, provider);
            break;
        case 2:
            canvas.draw_bitmap(*bitmap, any_matrix(provider), any_color_transform(provider),
                               provider.ConsumeBool() ? render::Smoothing::On : render::Smoothing::Off);
            break;
        case 3: {
            // Every edge spans the full ±rect_reach, in twips.
            auto edge = [&] { return Twips(provider.ConsumeIntegralInRange(-rect_reach, rect_reach)); };
            Rect const rect { edge(), edge(), edge(), edge() };
            std::optional<Rgba> fill, outline;
            if (provider.ConsumeBool())
                fill = any_color(provider);
            if (provider.ConsumeBool())
                outline = any_color(provider);
            canvas.draw_rect(rect, fill, outline, any_matrix(provider), any_color_transform(provider));
            break;
        }
        case 4:
            canvas.push_mask();
            open.push_back(Open::Mask);
            break;
        case 5: {
            auto const filters = any_filters(provider);
            canvas.push_layer(any_blend_mode(provider), filters);
            open.push_back(Open::Layer);
            break;
        }
        case 6:
            // Only a mask that is not yet activated can be activated. Otherwise the step does
            // nothing.
            if (!open.empty() && open.back() == Open::Mask) {
                canvas.activate_mask();
                open.back() = Open::ActiveMask;
            }
            break;
        case 7:
            // A pop happens only when the top is a layer or an activated mask. A mask that is
            // still open and not yet activated makes this a no-op, so pushes and pops stay
            // balanced.
            if (!open.empty() && open.back() == Open::Layer) {
                canvas.pop_layer();
                open.pop_back();
            } else if (!open.empty() && open.back() == Open::ActiveMask) {
                canvas.pop_mask();
                open.pop_back();
            }
            break;
        }
    }
    // Unwinding goes innermost first. A mask that was never activated is activated before it is
    // popped, which matches the activate-then-pop order used above.
    for (; !open.empty(); open.pop_back()) {
        if (open.back() == Open::Layer) {
            canvas.pop_layer();
            continue;
        }
        if (open.back() == Open::Mask)
            canvas.activate_mask();
        canvas.pop_mask();
    }
    canvas.end();
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto input = tag_input({ data, size });
    if (!input)
        return 0;
    auto character = prepare_character(*input);
    if (!character)
        return 0;
    // All of the choices below come from the bytes after the tag's records.
    FuzzedDataProvider provider(character->rest.data(), character->rest.size());
    // The target is between 1×1 and 48×48 pixels, premultiplied as QtCanvas draws into it.
    QImage image(provider.ConsumeIntegralInRange(1, 48), provider.ConsumeIntegralInRange(1, 48),
                 QImage::Format_ARGB32_Premultiplied);
    render::QtCanvas canvas(image);
    draw_frame(*character, canvas, provider);
    // The same provider carries on into this call, so the second frame makes its own choices on
    // the same canvas.
    draw_frame(*character, canvas, provider);
    return 0;
}
