// The QPainter backend's layers: masks, and groups with filters and blend modes, each drawn
// into an image of its own and put together with what lies below when popped.

#include "flash/render/qt_canvas.h"

#include "flash/render/pixel_filters.h"
#include "flash/render/qt_pixels.h"

#include <algorithm>

namespace flash::render {

namespace {

// Maps each blend mode QPainter can composite itself to its composition mode, with Normal and
// Layer both as plain SourceOver. Subtract and Invert, and any value the switch does not list,
// give nullopt; composite takes that as the cue to blend those pixels itself with blend_subtract
// or blend_invert.
std::optional<QPainter::CompositionMode> composition_of(swf::BlendMode mode)
{
    switch (mode) {
    case swf::BlendMode::Normal:
    case swf::BlendMode::Layer:
        return QPainter::CompositionMode_SourceOver;
    case swf::BlendMode::Multiply:
        return QPainter::CompositionMode_Multiply;
    case swf::BlendMode::Screen:
        return QPainter::CompositionMode_Screen;
    case swf::BlendMode::Lighten:
        return QPainter::CompositionMode_Lighten;
    case swf::BlendMode::Darken:
        return QPainter::CompositionMode_Darken;
    case swf::BlendMode::Difference:
        return QPainter::CompositionMode_Difference;
    case swf::BlendMode::Add:
        return QPainter::CompositionMode_Plus;
    case swf::BlendMode::Alpha:
        return QPainter::CompositionMode_DestinationIn;
    case swf::BlendMode::Erase:
        return QPainter::CompositionMode_DestinationOut;
    case swf::BlendMode::Overlay:
        return QPainter::CompositionMode_Overlay;
    case swf::BlendMode::HardLight:
        return QPainter::CompositionMode_HardLight;
    case swf::BlendMode::Subtract:
    case swf::BlendMode::Invert:
        break;
    }
    return std::nullopt;
}

}

// Nothing is pushed outside begin() and end(), and every pop checks m_painting too, so calls
// outside a frame stay balanced.
void QtCanvas::push(LayerRole role, swf::BlendMode blend, std::span<swf::Filter const> filters)
{
    if (!m_painting)
        return;
    // Content under a mask draws as the mask's own surroundings do, not as the mask does.
    Layer const& surroundings = role == LayerRole::Masked ? *m_layers[m_layers.size() - 2] : top();
    // A mask, or anything drawn where the surroundings already count only coverage, counts only
    // coverage. A Masked layer is pushed only by activate_mask, when the mask is on top, so the
    // entry at size - 2 is always there.
    bool const coverage_only = role == LayerRole::Mask || surroundings.coverage_only;
    // Past the depth limit, or under a hidden layer, a hidden placeholder with no image or painter
    // is pushed instead, so pushes and pops still pair up. For example, with 33 entries already on
    // the stack, the next push gets a placeholder.
    if (top().hidden || m_layers.size() > max_layers) {
        m_layers.push_back(std::make_unique<Layer>(Layer { role, QImage(), nullptr, coverage_only, blend, {}, QRect(), true }));
        return;
    }
    QImage image;
    // Spares are reused only at the target's current size; a spare of another size (the target was
    // resized) is dropped and the next spare is tried. Reused spares are already transparent
    // because release clears them, so only a new image needs filling.
    while (!m_spare_images.empty() && image.isNull()) {
        image = std::move(m_spare_images.back());
        m_spare_images.pop_back();
        if (image.size() != m_target.size())
            image = QImage();
    }
    if (image.isNull()) {
        image = QImage(m_target.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    m_layers.push_back(std::make_unique<Layer>(Layer { role, std::move(image), nullptr, coverage_only, blend, { filters.begin(), filters.end() }, QRect(), false }));
    Layer& layer = top();
    // The painter points into layer.image. The Layer sits behind a unique_ptr, so its address
    // stays put as m_layers grows.
    start_painter(layer, layer.image);
}

// Ends the painter before the caller reads, composites or hands on the image, and passes ownership
// of the layer to the caller.
std::unique_ptr<QtCanvas::Layer> QtCanvas::pop_top()
{
    std::unique_ptr<Layer> layer = std::move(m_layers.back());
    m_layers.pop_back();
    if (layer->painter) {
        layer->painter->end();
        layer->painter.reset();
    }
    return layer;
}

// Clears only the dirty rectangle, row by row, to zero (transparent in premultiplied ARGB32). This
// relies on mark having recorded every pixel drawn. For example, dirty (10, 20, 5×3) clears rows
// 20 to 22, five pixels each from x = 10.
void QtCanvas::release(Layer& layer)
{
    if (layer.hidden)
        return;
    // Spare images go back transparent; only what was drawn needs clearing.
    QRect const dirty = layer.dirty;
    for (int y = dirty.top(); y <= dirty.bottom() && !dirty.isEmpty(); ++y)
        std::fill_n(reinterpret_cast<std::uint32_t*>(layer.image.scanLine(y)) + dirty.left(), dirty.width(), 0u);
    m_spare_images.push_back(std::move(layer.image));
}

// The caller pops the layer first, so top() here is the layer it goes onto. The region is in
// device pixels, clipped to the image. Known modes go through the parent's painter. A
// coverage-only parent takes plain SourceOver whatever the blend, because only coverage counts
// there. Subtract and Invert are blended pixel by pixel.
void QtCanvas::composite(Layer& layer, QRect region, swf::BlendMode blend)
{
    Layer& parent = top();
    region &= layer.image.rect();
    if (region.isEmpty())
        return;
    auto const mode = composition_of(blend);
    bool const parent_is_stage = parent.role == LayerRole::Stage;
    // Alpha and Erase only act on a layer of their own; against the stage there is nothing to cut.
    if (parent_is_stage && (blend == swf::BlendMode::Alpha || blend == swf::BlendMode::Erase))
        return;
    if (mode && !parent.coverage_only) {
        QPainter& painter = *parent.painter;
        // The region is in device pixels, so the transform left by earlier drawing has to go.
        painter.resetTransform();
        painter.setCompositionMode(*mode);
        painter.drawImage(region.topLeft(), layer.image, region);
        // Later draws onto the parent must go back to plain SourceOver.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (parent.coverage_only) {
        QPainter& painter = *parent.painter;
        painter.resetTransform();
        painter.drawImage(region.topLeft(), layer.image, region);
    } else {
        // The stage's image is empty because it paints straight into the target, so pixel blends
        // aimed at the stage write to m_target.
        QImage& destination = parent_is_stage ? m_target : parent.image;
        if (blend == swf::BlendMode::Subtract)
            blend_subtract(pixels_of(destination), pixels_of(layer.image), pixel_rect(region));
        else
            blend_invert(pixels_of(destination), pixels_of(layer.image), pixel_rect(region));
    }
    // Marked dirty so that release later clears these pixels from the parent's image.
    mark(parent, region);
}

void QtCanvas::push_mask() { push(LayerRole::Mask, swf::BlendMode::Normal, {}); }

// Only a mask that has not yet been activated can be activated. The mask stays below, holding its
// coverage, while the masked content goes into a new layer above it.
void QtCanvas::activate_mask()
{
    if (m_painting && top().role == LayerRole::Mask)
        push(LayerRole::Masked, swf::BlendMode::Normal, {});
}

// Handles three cases: fewer than two layers, which does nothing; an unactivated mask on top; and
// a Masked layer directly over its Mask. Any other top, such as a Group, is left as it is.
void QtCanvas::pop_mask()
{
    if (!m_painting || m_layers.size() < 2)
        return;
    if (top().role == LayerRole::Mask) {
        // A mask that was never activated clips nothing and shows nothing.
        release(*pop_top());
        return;
    }
    if (top().role != LayerRole::Masked || m_layers[m_layers.size() - 2]->role != LayerRole::Mask)
        return;
    auto content = pop_top();
    auto mask = pop_top();
    if (content->hidden || mask->hidden)
        return;
    // Only pixels that were both drawn and covered can show. DestinationIn scales the content by
    // the mask's alpha. For example, content dirty (0,0,100,100) and mask dirty (50,50,100,100)
    // give region (50,50,50,50).
    QRect const region = content->dirty & mask->dirty;
    if (!region.isEmpty()) {
        QPainter clip(&content->image);
        clip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        clip.drawImage(region.topLeft(), mask->image, region);
    }
    // After both pops the top is the layer below the mask, so the clipped content goes onto that
    // layer.
    composite(*content, region, swf::BlendMode::Normal);
    release(*content);
    release(*mask);
}

void QtCanvas::push_layer(swf::BlendMode blend, std::span<swf::Filter const> filters)
{
    push(LayerRole::Group, blend, filters);
}

void QtCanvas::pop_layer()
{
    // Only a Group on top is popped; masks are left for pop_mask.
    if (!m_painting || top().role != LayerRole::Group)
        return;
    auto popped = pop_top();
    Layer& layer = *popped;
    if (layer.hidden)
        return;
    QRect region = layer.dirty;
    // Filters spread pixels past what was drawn, so the region grows by the sum of each filter's
    // reach at the view scale. For example, dirty (100,100,50,50) with reaches 4 and 6 becomes
    // (90,90,70,70), then is clipped to the image. Coverage-only layers skip filters.
    if (!region.isEmpty() && !layer.coverage_only && !layer.filters.empty()) {
        double const scale = view_scale();
        int reach = 0;
        for (auto const& filter : layer.filters)
            reach += filter_reach(filter, scale);
        region = region.adjusted(-reach, -reach, reach, reach) & layer.image.rect();
        for (auto const& filter : layer.filters)
            apply_filter(filter, pixels_of(layer.image), pixel_rect(region), scale);
        // Widened so that release also clears the pixels the filters spread into.
        layer.dirty = region;
    }
    composite(layer, region, layer.blend);
    release(layer);
}

// Pops one level, whatever its role; the stage is never popped.
void QtCanvas::pop_any()
{
    switch (top().role) {
    case LayerRole::Group:
        pop_layer();
        break;
    case LayerRole::Mask:
    case LayerRole::Masked:
        pop_mask();
        break;
    case LayerRole::Stage:
        break;
    }
}

}
