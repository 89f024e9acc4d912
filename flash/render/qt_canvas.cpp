#include "flash/render/qt_canvas.h"

#include "flash/render/pixel_filters.h"
#include "flash/render/prepared_shape_p.h"
#include "flash/render/qt_paint_style.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace flash::render {

namespace {

// Clipped bitmap fills are padded with their edge pixels at most this far, and to no more
// than this many pixels in all; beyond that the texture repeats.
constexpr int max_edge_padding = 2048;
constexpr std::int64_t max_padded_pixels = 4 * 1024 * 1024;

// Pixels of slack around what a draw call marks as touched: anti-aliasing and hairlines
// reach a little beyond the geometry.
constexpr int dirty_margin = 2;

QRectF to_qrect(BoxF const& box) { return QRectF(box.x_min, box.y_min, box.x_max - box.x_min, box.y_max - box.y_min); }

Qt::PenCapStyle cap_of(swf::CapStyle cap)
{
    switch (cap) {
    case swf::CapStyle::None:
        return Qt::FlatCap;
    case swf::CapStyle::Square:
        return Qt::SquareCap;
    case swf::CapStyle::Round:
        break;
    }
    return Qt::RoundCap;
}

Qt::PenJoinStyle join_of(swf::JoinStyle join)
{
    switch (join) {
    case swf::JoinStyle::Bevel:
        return Qt::BevelJoin;
    case swf::JoinStyle::Miter:
        return Qt::MiterJoin;
    case swf::JoinStyle::Round:
        break;
    }
    return Qt::RoundJoin;
}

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

PixelImage pixels_of(QImage& image)
{
    return { reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
             static_cast<int>(image.bytesPerLine() / 4) };
}

PixelRect pixel_rect(QRect const& rect) { return { rect.x(), rect.y(), rect.width(), rect.height() }; }

// How far past a bitmap's edges a clipped fill over `area` (shape twips) reaches, in bitmap pixels.
std::optional<EdgePadding> clamp_padding(Bitmap const& bitmap, Matrix const& bitmap_matrix, std::optional<BoxF> const& area)
{
    bool invertible = false;
    QTransform const inverse = to_qtransform(bitmap_matrix).inverted(&invertible);
    if (!invertible || !area)
        return std::nullopt;
    QRectF const reach = inverse.mapRect(to_qrect(*area));
    auto pad = [](double beyond) { return std::min(max_edge_padding, static_cast<int>(std::ceil(std::max(0.0, beyond))) + 1); };
    EdgePadding padding { pad(-reach.left()), pad(-reach.top()), pad(reach.right() - bitmap.width()), pad(reach.bottom() - bitmap.height()) };
    std::int64_t const pixels = std::int64_t(bitmap.width() + padding.left + padding.right) * (bitmap.height() + padding.top + padding.bottom);
    if (pixels > max_padded_pixels)
        padding = { 1, 1, 1, 1 };
    return padding;
}

bool is_clipped(swf::FillKind kind) { return kind == swf::FillKind::ClippedBitmap || kind == swf::FillKind::NonSmoothedClippedBitmap; }
bool is_smoothed(swf::FillKind kind) { return kind == swf::FillKind::ClippedBitmap || kind == swf::FillKind::RepeatingBitmap; }

}

QtCanvas::QtCanvas(QImage& target)
    : m_target(target)
{
}

QtCanvas::~QtCanvas()
{
    if (m_painting)
        end();
}

QTransform QtCanvas::device_transform(Matrix const& matrix) const
{
    QTransform const stage_pixels = QTransform::fromScale(1 / 20.0, 1 / 20.0);
    QTransform const view(m_view.scale_x, 0, 0, m_view.scale_y, m_view.offset_x, m_view.offset_y);
    return to_qtransform(matrix) * stage_pixels * view;
}

double QtCanvas::view_scale() const { return (std::abs(m_view.scale_x) + std::abs(m_view.scale_y)) / 2; }

void QtCanvas::start_painter(Layer& layer, QPaintDevice& device)
{
    layer.painter = std::make_unique<QPainter>(&device);
    bool const antialias = m_quality != Quality::Low;
    layer.painter->setRenderHint(QPainter::Antialiasing, antialias);
    layer.painter->setRenderHint(QPainter::TextAntialiasing, antialias);
}

void QtCanvas::begin(Rgba background, StageView const& view, Quality quality)
{
    if (m_painting)
        end();
    if (m_target.format() != QImage::Format_ARGB32_Premultiplied)
        m_target = m_target.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Own the pixels outright, so that blending by hand later writes where QPainter does.
    m_target.bits();
    m_target.fill(to_qcolor(background));
    m_view = view;
    m_quality = quality;
    m_layers.clear();
    m_layers.push_back(std::make_unique<Layer>());
    start_painter(top(), m_target);
    m_painting = true;
}

void QtCanvas::end()
{
    if (!m_painting)
        return;
    while (m_layers.size() > 1)
        pop_any();
    top().painter->end();
    m_layers.clear();
    m_bitmaps.end_frame();
    m_painting = false;
}

void QtCanvas::mark(Layer& layer, QRectF const& device_rect)
{
    if (layer.role == LayerRole::Stage || device_rect.isEmpty())
        return;
    QRect const rect = device_rect.toAlignedRect().adjusted(-dirty_margin, -dirty_margin, dirty_margin, dirty_margin);
    layer.dirty |= rect & layer.image.rect();
}

void QtCanvas::mark_shape(Layer& layer, PreparedShape const& shape, QTransform const& device)
{
    if (auto const& box = shape.paint_bounds())
        mark(layer, device.mapRect(to_qrect(*box)));
}

std::optional<QtCanvas::Paint> QtCanvas::fill_paint(swf::FillStyle const& fill, Bitmap const* bitmap, Path const& area,
                                                   ColorTransform const& transform, bool coverage_only)
{
    if (coverage_only)
        return Paint { QBrush(Qt::white), false };
    if (fill.kind == swf::FillKind::Solid) {
        Rgba const color = transform.apply(fill.color);
        if (color.a == 0)
            return std::nullopt;
        return Paint { QBrush(to_qcolor(color)), false };
    }
    if (fill.is_gradient())
        return Paint { gradient_brush(fill, transform), false };
    if (!bitmap)
        return std::nullopt;
    EdgePadding padding;
    if (is_clipped(fill.kind)) {
        auto needed = clamp_padding(*bitmap, fill.bitmap_matrix, area.control_bounds());
        if (!needed)
            return std::nullopt;
        padding = *needed;
    }
    QImage const image = m_bitmaps.image(*bitmap, transform, padding);
    if (image.isNull())
        return std::nullopt;
    QBrush brush(image);
    brush.setTransform(QTransform::fromTranslate(-padding.left, -padding.top) * to_qtransform(fill.bitmap_matrix));
    bool const smooth = is_smoothed(fill.kind) && (m_quality == Quality::High || m_quality == Quality::Best);
    return Paint { brush, smooth };
}

std::optional<QPen> QtCanvas::stroke_pen(StrokePath const& stroke, QTransform const& device, Matrix const& matrix,
                                         ColorTransform const& transform, bool coverage_only, bool& smooth)
{
    auto const& style = stroke.style;
    smooth = false;
    QBrush brush;
    if (style.fill) {
        auto paint = fill_paint(*style.fill, stroke.bitmap.get(), stroke.path, transform, coverage_only);
        if (!paint)
            return std::nullopt;
        brush = paint->brush;
        smooth = paint->smooth;
    } else if (coverage_only) {
        brush = QBrush(Qt::white);
    } else {
        Rgba const color = transform.apply(style.color);
        if (color.a == 0)
            return std::nullopt;
        brush = QBrush(to_qcolor(color));
    }

    QPen pen(brush, 0);
    pen.setCapStyle(cap_of(style.start_cap));
    pen.setJoinStyle(join_of(style.join));
    if (style.join == swf::JoinStyle::Miter)
        pen.setMiterLimit(std::max(style.miter_limit, 1.0));

    // Widths in target pixels for the kinds that do not follow the shape's own scale.
    double const stage_width = style.width / 20.0 * view_scale();
    std::optional<double> device_width;
    if (style.width == 0)
        device_width = 1;
    else if (style.no_h_scale && style.no_v_scale)
        device_width = stage_width;
    else if (style.no_h_scale)
        device_width = stage_width * std::hypot(matrix.c, matrix.d);
    else if (style.no_v_scale)
        device_width = stage_width * std::hypot(matrix.a, matrix.b);
    else if (style.width * std::sqrt(std::abs(device.determinant())) < 1)
        device_width = 1;

    if (device_width) {
        pen.setCosmetic(true);
        // Lines never get thinner than a pixel.
        pen.setWidthF(std::max(*device_width, 1.0));
    } else {
        pen.setWidthF(style.width);
    }
    return pen;
}

void QtCanvas::paint_shape(PreparedShape const& shape, Matrix const& matrix, ColorTransform const& transform)
{
    Layer& layer = top();
    QPainter& painter = *layer.painter;
    QTransform const device = device_transform(matrix);
    painter.setTransform(device);
    double widest_cosmetic = 0;
    for (auto const& group : shape.groups()) {
        for (auto const& fill : group.fills) {
            auto paint = fill_paint(fill.style, fill.bitmap.get(), fill.path, transform, layer.coverage_only);
            if (!paint)
                continue;
            painter.setRenderHint(QPainter::SmoothPixmapTransform, paint->smooth);
            painter.fillPath(to_painter_path(fill.path, shape.fill_rule()), paint->brush);
        }
        for (auto const& stroke : group.strokes) {
            bool smooth = false;
            auto pen = stroke_pen(stroke, device, matrix, transform, layer.coverage_only, smooth);
            if (!pen)
                continue;
            if (pen->isCosmetic())
                widest_cosmetic = std::max(widest_cosmetic, pen->widthF());
            painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            painter.strokePath(to_painter_path(stroke.path, FillRule::NonZero), *pen);
        }
    }
    if (auto const& box = shape.paint_bounds())
        mark(layer, device.mapRect(to_qrect(*box)).adjusted(-widest_cosmetic, -widest_cosmetic, widest_cosmetic, widest_cosmetic));
}

void QtCanvas::draw_shape(PreparedShape const& shape, Matrix const& matrix, ColorTransform const& transform)
{
    if (m_painting)
        paint_shape(shape, matrix, transform);
}

void QtCanvas::draw_morph(PreparedMorph const& morph, std::uint16_t ratio, Matrix const& matrix, ColorTransform const& transform)
{
    if (m_painting)
        paint_shape(*morph.at(ratio), matrix, transform);
}

void QtCanvas::draw_bitmap(Bitmap const& bitmap, Matrix const& matrix, ColorTransform const& transform, Smoothing smoothing)
{
    if (!m_painting)
        return;
    Layer& layer = top();
    QPainter& painter = *layer.painter;
    QTransform const device = QTransform::fromScale(20, 20) * device_transform(matrix);
    painter.setTransform(device);
    QRectF const area(0, 0, bitmap.width(), bitmap.height());
    if (layer.coverage_only) {
        painter.fillRect(area, Qt::white);
    } else {
        QImage const image = m_bitmaps.image(bitmap, transform);
        if (image.isNull())
            return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              smoothing == Smoothing::On && (m_quality == Quality::High || m_quality == Quality::Best));
        painter.drawImage(QPointF(0, 0), image);
    }
    mark(layer, device.mapRect(area));
}

void QtCanvas::draw_glyphs(std::span<GlyphPlacement const> placements, Rgba color, Matrix const& matrix, ColorTransform const& transform)
{
    if (!m_painting)
        return;
    Layer& layer = top();
    QPainter& painter = *layer.painter;
    Rgba const shown = transform.apply(color);
    if (shown.a == 0 && !layer.coverage_only)
        return;
    QBrush const brush = layer.coverage_only ? QBrush(Qt::white) : QBrush(to_qcolor(shown));
    for (auto const& placement : placements) {
        if (!placement.glyph)
            continue;
        QTransform const device = device_transform(matrix * placement.transform);
        painter.setTransform(device);
        for (auto const& group : placement.glyph->groups()) {
            for (auto const& fill : group.fills)
                painter.fillPath(to_painter_path(fill.path, placement.glyph->fill_rule()), brush);
        }
        mark_shape(layer, *placement.glyph, device);
    }
}

void QtCanvas::draw_device_text(DeviceTextRun const& run, Matrix const& matrix, ColorTransform const& transform)
{
    if (!m_painting || run.utf8.empty())
        return;
    Layer& layer = top();
    QPainter& painter = *layer.painter;
    QTransform const device = device_transform(matrix);
    // Target pixels per twip; the font is chosen at its size in target pixels so that it is
    // rasterised there rather than scaled.
    double const scale = std::sqrt(std::abs(device.determinant()));
    if (!(scale > 0))
        return;
    Rgba const color = layer.coverage_only ? Rgba { 255, 255, 255, 255 } : transform.apply(run.color);
    if (color.a == 0)
        return;
    auto const antialiasing = m_quality == Quality::Low ? QtDeviceFonts::Antialiasing::Off : QtDeviceFonts::Antialiasing::On;
    QFont const font = QtDeviceFonts::font(run.font_name, run.size_twips * scale, run.bold, run.italic, run.underline,
                                           painter.device()->logicalDpiY(), antialiasing);
    QTransform const text_space = QTransform::fromScale(1 / scale, 1 / scale) * device;
    painter.setTransform(text_space);
    painter.setFont(font);
    painter.setPen(to_qcolor(color));
    QString const text = QString::fromStdString(run.utf8);
    QPointF const origin(run.x_twips * scale, run.baseline_twips * scale);
    painter.drawText(origin, text);
    QRectF const extent = QFontMetricsF(font, painter.device()).boundingRect(text).translated(origin);
    mark(layer, text_space.mapRect(extent));
}

void QtCanvas::draw_rect(Rect const& rect, std::optional<Rgba> fill, std::optional<Rgba> outline, Matrix const& matrix,
                         ColorTransform const& transform)
{
    if (!m_painting)
        return;
    Layer& layer = top();
    QPainter& painter = *layer.painter;
    QTransform const device = device_transform(matrix);
    painter.setTransform(device);
    QRectF const area(rect.x_min.value, rect.y_min.value, rect.width().value, rect.height().value);
    auto brush_of = [&](Rgba color) { return layer.coverage_only ? QColor(Qt::white) : to_qcolor(transform.apply(color)); };
    if (fill)
        painter.fillRect(area, brush_of(*fill));
    if (outline) {
        QPen pen(brush_of(*outline), 1);
        pen.setCosmetic(true);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (device.type() <= QTransform::TxScale) {
            // A border one whole pixel wide, as text fields have, rather than smeared over two.
            QRectF const box = device.mapRect(area);
            painter.resetTransform();
            painter.drawRect(QRectF(std::round(box.left()) + 0.5, std::round(box.top()) + 0.5, std::max(0.0, std::round(box.width()) - 1),
                                    std::max(0.0, std::round(box.height()) - 1)));
        } else {
            painter.drawRect(area);
        }
    }
    mark(layer, device.mapRect(area));
}

void QtCanvas::push(LayerRole role, swf::BlendMode blend, std::span<swf::Filter const> filters)
{
    if (!m_painting)
        return;
    QImage image;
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
    // Content under a mask draws as the mask's own surroundings do, not as the mask does.
    Layer const& surroundings = role == LayerRole::Masked ? *m_layers[m_layers.size() - 2] : top();
    bool const coverage_only = role == LayerRole::Mask || surroundings.coverage_only;
    m_layers.push_back(std::make_unique<Layer>(Layer { role, std::move(image), nullptr, coverage_only, blend, { filters.begin(), filters.end() }, QRect() }));
    Layer& layer = top();
    start_painter(layer, layer.image);
}

std::unique_ptr<QtCanvas::Layer> QtCanvas::pop_top()
{
    std::unique_ptr<Layer> layer = std::move(m_layers.back());
    m_layers.pop_back();
    layer->painter->end();
    layer->painter.reset();
    return layer;
}

void QtCanvas::release(Layer& layer)
{
    // Spare images go back transparent; only what was drawn needs clearing.
    QRect const dirty = layer.dirty;
    for (int y = dirty.top(); y <= dirty.bottom() && !dirty.isEmpty(); ++y)
        std::fill_n(reinterpret_cast<std::uint32_t*>(layer.image.scanLine(y)) + dirty.left(), dirty.width(), 0u);
    m_spare_images.push_back(std::move(layer.image));
}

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
        painter.resetTransform();
        painter.setCompositionMode(*mode);
        painter.drawImage(region.topLeft(), layer.image, region);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (parent.coverage_only) {
        QPainter& painter = *parent.painter;
        painter.resetTransform();
        painter.drawImage(region.topLeft(), layer.image, region);
    } else {
        QImage& destination = parent_is_stage ? m_target : parent.image;
        if (blend == swf::BlendMode::Subtract)
            blend_subtract(pixels_of(destination), pixels_of(layer.image), pixel_rect(region));
        else
            blend_invert(pixels_of(destination), pixels_of(layer.image), pixel_rect(region));
    }
    mark(parent, region);
}

void QtCanvas::push_mask() { push(LayerRole::Mask, swf::BlendMode::Normal, {}); }

void QtCanvas::activate_mask()
{
    if (m_painting && top().role == LayerRole::Mask)
        push(LayerRole::Masked, swf::BlendMode::Normal, {});
}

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
    QRect const region = content->dirty & mask->dirty;
    if (!region.isEmpty()) {
        QPainter clip(&content->image);
        clip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        clip.drawImage(region.topLeft(), mask->image, region);
    }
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
    if (!m_painting || top().role != LayerRole::Group)
        return;
    auto popped = pop_top();
    Layer& layer = *popped;
    QRect region = layer.dirty;
    if (!region.isEmpty() && !layer.coverage_only && !layer.filters.empty()) {
        double const scale = view_scale();
        int reach = 0;
        for (auto const& filter : layer.filters)
            reach += filter_reach(filter, scale);
        region = region.adjusted(-reach, -reach, reach, reach) & layer.image.rect();
        for (auto const& filter : layer.filters)
            apply_filter(filter, pixels_of(layer.image), pixel_rect(region), scale);
        layer.dirty = region;
    }
    composite(layer, region, layer.blend);
    release(layer);
}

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
