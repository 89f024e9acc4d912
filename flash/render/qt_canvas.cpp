/*
 * Paints prepared shapes, morphs, bitmaps, glyphs, device text and rectangles into a QImage
 * through a stack of layers. begin() prepares the target and pushes the stage layer with its
 * QPainter. Each draw call paints into the top layer and, except on the stage, marks the pixels it
 * touched as dirty. end() pops the remaining layers and ends the painter. Solid fills and strokes
 * go through a coverage rasterizer that writes premultiplied pixels directly, while gradients and
 * bitmaps use QPainter brushes. Coverage-only layers paint everything opaque white.
 */
#include "flash/render/qt_canvas.h"

#include "flash/render/pixel_filters.h"
#include "flash/render/prepared_shape_p.h"
#include "flash/render/qt_paint_style.h"
#include "flash/render/qt_pixels.h"
#include "flash/render/stroker.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace flash::render {

namespace {

// Clipped bitmap fills are padded with their edge pixels at most this far, and to no more
// than this many pixels in all; beyond that the texture repeats.
constexpr int max_edge_padding = 2048;
// Four mebipixels, counting the bitmap and its padding together.
constexpr std::int64_t max_padded_pixels = 4 * 1024 * 1024;

// Pixels of slack around what a draw call marks as touched: anti-aliasing and hairlines
// reach a little beyond the geometry.
constexpr int dirty_margin = 2;

// How far, in target pixels, straight pieces may stray from the curves they stand for.
constexpr double flattening_tolerance = 0.2;

// The tolerance in the units a transform maps to target pixels.
double tolerance_for(QTransform const& device)
{
    // The square root of the determinant's magnitude is the transform's mean scale. At 1:1, twips
    // to pixels has a determinant of (1/20)², giving a scale of 0.05 and a tolerance of 0.2 / 0.05
    // = 4 twips. A degenerate transform falls back to 1.
    double const scale = std::sqrt(std::abs(device.determinant()));
    return scale > 0 ? flattening_tolerance / scale : 1;
}

QRectF to_qrect(BoxF const& box) { return QRectF(box.x_min, box.y_min, box.x_max - box.x_min, box.y_max - box.y_min); }

// The whole pixels of `limit` that a rectangle touches, with `margin` more around it; clipped
// before rounding, so that far-off geometry cannot overflow.
QRect pixels_touched(QRectF const& rect, QRect const& limit, int margin)
{
    // The intersection is again taken after toAlignedRect, because aligning may round one pixel
    // past the limit.
    QRectF const clipped = rect.adjusted(-margin, -margin, margin, margin) & QRectF(limit);
    return clipped.isEmpty() ? QRect() : clipped.toAlignedRect() & limit;
}

// How far past a bitmap's edges a clipped fill over `area` (shape twips) reaches, in bitmap pixels.
std::optional<EdgePadding> clamp_padding(Bitmap const& bitmap, Matrix const& bitmap_matrix, std::optional<BoxF> const& area)
{
    bool invertible = false;
    // The bitmap matrix maps bitmap pixels to shape twips, so its inverse brings the area into
    // bitmap pixels. A singular matrix or an empty area yields no padding, and fill_paint then
    // draws nothing.
    QTransform const inverse = to_qtransform(bitmap_matrix).inverted(&invertible);
    if (!invertible || !area)
        return std::nullopt;
    QRectF const reach = inverse.mapRect(to_qrect(*area));
    // Bounded as a double first: a far-off area reaches past what an int holds (NaN counts as 0).
    auto pad = [](double beyond) {
        // Each side gets at least 1 and at most max_edge_padding pixels: 5.3 beyond gives ceil 6 +
        // 1 = 7, and a huge reach is capped at 2047 + 1 = 2048.
        return static_cast<int>(std::ceil(beyond > 0 ? std::min(beyond, double(max_edge_padding - 1)) : 0.0)) + 1;
    };
    EdgePadding padding { pad(-reach.left()), pad(-reach.top()), pad(reach.right() - bitmap.width()), pad(reach.bottom() - bitmap.height()) };
    // Counted in 64 bits so large sizes cannot overflow. Over the cap every side drops to one
    // pixel and the texture repeats beyond it.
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
    // A canvas destroyed mid-frame still ends its painters.
    if (m_painting)
        end();
}

QTransform QtCanvas::device_transform(Matrix const& matrix) const
{
    // QTransform products apply left first: the shape matrix to stage twips, division by 20 to
    // stage pixels, then the view's scale and offset to target pixels.
    QTransform const stage_pixels = QTransform::fromScale(1 / 20.0, 1 / 20.0);
    QTransform const view(m_view.scale_x, 0, 0, m_view.scale_y, m_view.offset_x, m_view.offset_y);
    return to_qtransform(matrix) * stage_pixels * view;
}

// The mean of the absolute view scales, used for strokes that ignore the shape's own scale.
double QtCanvas::view_scale() const { return (std::abs(m_view.scale_x) + std::abs(m_view.scale_y)) / 2; }

void QtCanvas::start_painter(Layer& layer, QPaintDevice& device)
{
    layer.painter = std::make_unique<QPainter>(&device);
    // Low quality turns off antialiasing for both shapes and text.
    bool const antialias = m_quality != Quality::Low;
    layer.painter->setRenderHint(QPainter::Antialiasing, antialias);
    layer.painter->setRenderHint(QPainter::TextAntialiasing, antialias);
}

void QtCanvas::begin(Rgba background, StageView const& view, Quality quality)
{
    if (m_painting)
        end();
    // fill_solid writes premultiplied ARGB words straight into the pixels, so the target must hold
    // that format.
    if (m_target.format() != QImage::Format_ARGB32_Premultiplied)
        m_target = m_target.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Own the pixels outright, so that blending by hand later writes where QPainter does.
    m_target.bits();
    m_target.fill(to_qcolor(background));
    m_view = view;
    m_quality = quality;
    // Layers left over are dropped and a fresh stage layer sits at the bottom.
    m_layers.clear();
    m_layers.push_back(std::make_unique<Layer>());
    start_painter(top(), m_target);
    m_painting = true;
}

void QtCanvas::end()
{
    if (!m_painting)
        return;
    // Pops every layer above the stage, then ends the stage painter before the layer holding it is
    // destroyed.
    while (m_layers.size() > 1)
        pop_any();
    top().painter->end();
    m_layers.clear();
    // Lets the bitmap cache know a frame has finished.
    m_bitmaps.end_frame();
    m_painting = false;
}

void QtCanvas::mark(Layer& layer, QRectF const& device_rect)
{
    // The stage layer keeps no dirty rectangle.
    if (layer.role == LayerRole::Stage)
        return;
    layer.dirty |= pixels_touched(device_rect, layer.image.rect(), dirty_margin);
}

void QtCanvas::mark_shape(Layer& layer, PreparedShape const& shape, QTransform const& device)
{
    if (auto const& box = shape.paint_bounds())
        mark(layer, device.mapRect(to_qrect(*box)));
}

std::optional<QtCanvas::Paint> QtCanvas::fill_paint(swf::FillStyle const& fill, Bitmap const* bitmap, Path const& area,
                                                   ColorTransform const& transform, bool coverage_only)
{
    // Coverage-only layers want shape alone, so every fill becomes solid opaque white.
    if (coverage_only)
        return Paint { QBrush(Qt::white), false, Rgba { 255, 255, 255, 255 } };
    if (fill.kind == swf::FillKind::Solid) {
        Rgba const color = transform.apply(fill.color);
        // A colour made fully transparent by the transform paints nothing.
        if (color.a == 0)
            return std::nullopt;
        // Carrying the colour marks the paint as solid, which routes it to the rasterizer instead
        // of QPainter.
        return Paint { QBrush(to_qcolor(color)), false, color };
    }
    if (fill.is_gradient())
        return Paint { gradient_brush(fill, transform), false };
    // A bitmap fill whose bitmap is missing draws nothing.
    if (!bitmap)
        return std::nullopt;
    EdgePadding padding;
    // Clipped fills pad the texture with edge pixels far enough to cover the area, so the
    // repeating brush shows edge colours there instead of tiling.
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
    // Shifting back by the padding keeps bitmap pixel 0,0 where the bitmap matrix places it.
    brush.setTransform(QTransform::fromTranslate(-padding.left, -padding.top) * to_qtransform(fill.bitmap_matrix));
    // Smoothing applies only to the smoothed kinds, and only at High or Best quality.
    bool const smooth = is_smoothed(fill.kind) && (m_quality == Quality::High || m_quality == Quality::Best);
    return Paint { brush, smooth };
}

std::optional<QtCanvas::StrokePaint> QtCanvas::stroke_paint(StrokePath const& stroke, QTransform const& device, Matrix const& matrix,
                                                            ColorTransform const& transform, bool coverage_only)
{
    auto const& style = stroke.style;
    StrokePaint result;
    // A line with a fill style paints with that fill; when the fill yields no paint the whole
    // stroke is skipped.
    if (style.fill) {
        auto paint = fill_paint(*style.fill, stroke.bitmap.get(), stroke.path, transform, coverage_only);
        if (!paint)
            return std::nullopt;
        result.paint = *paint;
    } else {
        Rgba const color = coverage_only ? Rgba { 255, 255, 255, 255 } : transform.apply(style.color);
        if (color.a == 0)
            return std::nullopt;
        result.paint = Paint { QBrush(to_qcolor(color)), false, color };
    }

    // Widths in target pixels for the kinds that do not follow the shape's own scale.
    double const stage_width = style.width / 20.0 * view_scale();
    std::optional<double> device_width;
    // Width 0 is a one-pixel hairline. Width unscaled both ways uses the stage width, and unscaled
    // one way multiplies it by the length of the matrix's (c, d) or (a, b) column. A scaled stroke
    // thinner than a pixel becomes a one-pixel device stroke. Otherwise the width stays in shape
    // twips.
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

    // Device-space widths are in target pixels, and such strokes are built after their points are
    // mapped.
    result.device_space = device_width.has_value();
    // Lines never get thinner than a pixel.
    result.width = device_width ? std::max(*device_width, 1.0) : style.width;
    return result;
}

// The stage layer draws into the target; other layers into their own images.
QImage& QtCanvas::image_of(Layer& layer) { return layer.role == LayerRole::Stage ? m_target : layer.image; }

bool QtCanvas::begin_raster(Layer& layer, QRectF const& device_bounds, int fills)
{
    // One pixel of margin covers antialiasing; an empty area returns false and the caller draws
    // nothing.
    QRect const area = pixels_touched(device_bounds, image_of(layer).rect(), 1);
    if (area.isEmpty())
        return false;
    // Example: a 100 × 50 area with 3 fills needs 102 × 50 × 3 = 15300 cells. Only multi-fill
    // requests are refused over the limit, so callers can retry one fill at a time.
    std::size_t const cells = static_cast<std::size_t>(area.width() + 2) * area.height() * fills;
    if (fills > 1 && cells > CoverageRasterizer::max_cells)
        return false;
    m_rasterizer.begin(pixel_rect(area), fills);
    return true;
}

void QtCanvas::add_outline(Path const& path, QTransform const& device, int fill)
{
    // Curves are flattened in shape units with a tolerance that equals 0.2 target pixels, then
    // each point is mapped.
    double const tolerance = tolerance_for(device);
    auto to_device = [&](PathPoint p) {
        PathPoint mapped;
        device.map(p.x, p.y, &mapped.x, &mapped.y);
        return mapped;
    };
    for (auto const& contour : path.contours()) {
        PathPoint previous = to_device(contour.start);
        flatten(contour, tolerance, [&](PathPoint, PathPoint to) {
            PathPoint const next = to_device(to);
            // Each segment's end becomes the next one's start.
            m_rasterizer.line(previous, next, fill);
            previous = next;
        });
        // Fills close every contour.
        m_rasterizer.line(previous, to_device(contour.start), fill);
    }
}

void QtCanvas::fill_solid(Layer& layer, std::span<Rgba const> colors, FillRule rule)
{
    std::vector<std::uint32_t> premultiplied;
    for (Rgba const color : colors) {
        std::uint32_t const a = color.a;
        // Rounded premultiply: red 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        auto premultiply = [a](std::uint32_t channel) { return (channel * a + 127) / 255; };
        // Packs alpha, red, green and blue from high byte to low, the word layout of
        // Format_ARGB32_Premultiplied.
        premultiplied.push_back((a << 24) | (premultiply(color.r) << 16) | (premultiply(color.g) << 8) | premultiply(color.b));
    }
    m_rasterizer.fill(pixels_of(image_of(layer)), premultiplied, rule, m_quality == Quality::Low ? Antialiasing::Off : Antialiasing::On);
}

void QtCanvas::fill_outline(Layer& layer, Path const& path, FillRule rule, Paint const& paint, QTransform const& device)
{
    // Gradient and bitmap paints go through QPainter with the device transform.
    if (!paint.solid) {
        QPainter& painter = *layer.painter;
        painter.setTransform(device);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, paint.smooth);
        painter.fillPath(to_painter_path(path, rule, tolerance_for(device)), paint.brush);
        return;
    }
    auto const box = path.control_bounds();
    // An empty path, or one entirely off the image, draws nothing.
    if (!box || !begin_raster(layer, device.mapRect(to_qrect(*box))))
        return;
    add_outline(path, device, 0);
    fill_solid(layer, std::span(&*paint.solid, 1), rule);
}

bool QtCanvas::fill_outlines_together(Layer& layer, StyleGroup const& group, std::span<Paint const> paints, FillRule rule,
                                      QTransform const& device)
{
    // The union of every fill's bounds. With no points at all there is nothing to draw, which
    // counts as done.
    std::optional<BoxF> box;
    for (auto const& fill : group.fills) {
        if (auto part = fill.path.control_bounds()) {
            if (box)
                box->include(*part);
            else
                box = part;
        }
    }
    if (!box)
        return true;
    int const count = static_cast<int>(group.fills.size());
    // Returns false when the cell budget is exceeded, sending the caller back to painting fills
    // one by one.
    if (!begin_raster(layer, device.mapRect(to_qrect(*box)), count))
        return false;
    std::vector<Rgba> colors;
    for (int i = 0; i < count; ++i) {
        // Index i is both the outline's coverage slot and the position of its colour, so fills and
        // colours stay in step.
        add_outline(group.fills[i].path, device, i);
        colors.push_back(*paints[i].solid);
    }
    fill_solid(layer, colors, rule);
    return true;
}

void QtCanvas::paint_stroke(Layer& layer, StrokePath const& stroke, StrokePaint const& paint, QTransform const& device)
{
    auto const& style = stroke.style;
    double const tolerance = tolerance_for(device);
    // The stroker's own tolerance is in pixels for device-space strokes and in shape units
    // otherwise.
    StrokeStyle const geometry { paint.width / 2, style.start_cap, style.end_cap, style.join, style.miter_limit,
                                 paint.device_space ? flattening_tolerance : tolerance };
    auto const box = stroke.path.control_bounds();
    if (!box)
        return;
    // Square caps reach half a width diagonally past an end; miters as far as their limit.
    double const reach = geometry.half_width * (style.join == swf::JoinStyle::Miter ? std::max(style.miter_limit, 1.5) : 1.5);
    // Device-space strokes widen by the reach after mapping, since it is in pixels; others widen
    // in shape units before mapping.
    QRectF const device_bounds = paint.device_space ? device.mapRect(to_qrect(*box)).adjusted(-reach, -reach, reach, reach)
                                                    : device.mapRect(to_qrect(box->expanded(reach)));

    QPainterPath outline;
    PolygonSink sink;
    // Solid strokes send each polygon from the stroker as edges to the rasterizer. Starting from
    // the last point closes the polygon, and points are mapped unless already in pixels.
    if (paint.paint.solid) {
        if (!begin_raster(layer, device_bounds))
            return;
        sink = [&](std::span<PathPoint const> polygon) {
            PathPoint previous = polygon.back();
            if (!paint.device_space)
                device.map(previous.x, previous.y, &previous.x, &previous.y);
            for (PathPoint point : polygon) {
                if (!paint.device_space)
                    device.map(point.x, point.y, &point.x, &point.y);
                m_rasterizer.line(previous, point);
                previous = point;
            }
        };
    } else {
        // Other strokes gather every polygon into one path with winding fill, so overlapping
        // pieces paint once.
        outline.setFillRule(Qt::WindingFill);
        sink = [&](std::span<PathPoint const> polygon) {
            outline.moveTo(polygon[0].x, polygon[0].y);
            for (std::size_t i = 1; i < polygon.size(); ++i)
                outline.lineTo(polygon[i].x, polygon[i].y);
            outline.closeSubpath();
        };
    }

    std::vector<PathPoint> polyline;
    for (auto const& contour : stroke.path.contours()) {
        // The buffer is reused per contour: its start point, then each flattened point.
        polyline.assign(1, contour.start);
        flatten(contour, tolerance, [&](PathPoint, PathPoint to) { polyline.push_back(to); });
        if (paint.device_space) {
            for (auto& p : polyline)
                device.map(p.x, p.y, &p.x, &p.y);
        }
        stroke_polyline(polyline, contour.closed, geometry, sink);
    }

    if (paint.paint.solid) {
        // Nonzero winding keeps overlapping caps, joins and segments from cancelling.
        fill_solid(layer, std::span(&*paint.paint.solid, 1), FillRule::NonZero);
        return;
    }
    QPainter& painter = *layer.painter;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, paint.paint.smooth);
    QBrush brush = paint.paint.brush;
    if (paint.device_space) {
        // The brush's own transform is relative to the shape; the outline is in pixels.
        brush.setTransform(brush.transform() * device);
        painter.resetTransform();
    } else {
        painter.setTransform(device);
    }
    painter.fillPath(outline, brush);
}

void QtCanvas::paint_shape(PreparedShape const& shape, Matrix const& matrix, ColorTransform const& transform)
{
    Layer& layer = top();
    QTransform const device = device_transform(matrix);
    double widest_cosmetic = 0;
    std::vector<Paint> paints;
    for (auto const& group : shape.groups()) {
        // Solid fills of a group go together, so that fills meeting along an edge leave no seam.
        paints.clear();
        // Batching needs more than one fill, each with a solid paint.
        bool all_solid = group.fills.size() > 1;
        for (auto const& fill : group.fills) {
            auto paint = fill_paint(fill.style, fill.bitmap.get(), fill.path, transform, layer.coverage_only);
            all_solid = all_solid && paint && paint->solid;
            // A fill that paints nothing keeps an empty placeholder so paints stays aligned with
            // group.fills.
            paints.push_back(paint ? *paint : Paint { QBrush(), false, Rgba { 0, 0, 0, 0 } });
        }
        // The fallback paints each fill alone; the check below skips the placeholders.
        if (!all_solid || !fill_outlines_together(layer, group, paints, shape.fill_rule(), device)) {
            for (std::size_t i = 0; i < group.fills.size(); ++i) {
                if (paints[i].solid || paints[i].brush.style() != Qt::NoBrush)
                    fill_outline(layer, group.fills[i].path, shape.fill_rule(), paints[i], device);
            }
        }
        for (auto const& stroke : group.strokes) {
            auto paint = stroke_paint(stroke, device, matrix, transform, layer.coverage_only);
            if (!paint)
                continue;
            // paint_bounds widens strokes only by their shape width, so device-space widths widen
            // the dirty area separately.
            if (paint->device_space)
                widest_cosmetic = std::max(widest_cosmetic, paint->width);
            paint_stroke(layer, stroke, *paint, device);
        }
    }
    // Marks the whole shape once rather than per fill.
    if (auto const& box = shape.paint_bounds())
        mark(layer, device.mapRect(to_qrect(*box)).adjusted(-widest_cosmetic, -widest_cosmetic, widest_cosmetic, widest_cosmetic));
}

void QtCanvas::draw_shape(PreparedShape const& shape, Matrix const& matrix, ColorTransform const& transform)
{
    if (drawing())
        paint_shape(shape, matrix, transform);
}

void QtCanvas::draw_morph(PreparedMorph const& morph, std::uint16_t ratio, Matrix const& matrix, ColorTransform const& transform)
{
    if (drawing())
        paint_shape(*morph.at(ratio), matrix, transform);
}

void QtCanvas::draw_bitmap(Bitmap const& bitmap, Matrix const& matrix, ColorTransform const& transform, Smoothing smoothing)
{
    if (!drawing())
        return;
    Layer& layer = top();
    QPainter& painter = *layer.painter;
    // Scaling by 20 turns bitmap pixels into twips, so one bitmap pixel is one stage pixel under
    // an identity matrix.
    QTransform const device = QTransform::fromScale(20, 20) * device_transform(matrix);
    painter.setTransform(device);
    QRectF const area(0, 0, bitmap.width(), bitmap.height());
    if (layer.coverage_only) {
        // Coverage-only layers take the bitmap's rectangle as its shape.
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
    if (!drawing())
        return;
    Layer& layer = top();
    Rgba const shown = transform.apply(color);
    // Invisible text is skipped except when only coverage is wanted.
    if (shown.a == 0 && !layer.coverage_only)
        return;
    // A solid paint sends every glyph outline through the rasterizer.
    Paint const paint { QBrush(), false, layer.coverage_only ? Rgba { 255, 255, 255, 255 } : shown };
    for (auto const& placement : placements) {
        if (!placement.glyph)
            continue;
        // The glyph's placement applies first, then the text's matrix.
        QTransform const device = device_transform(matrix * placement.transform);
        for (auto const& group : placement.glyph->groups()) {
            for (auto const& fill : group.fills)
                fill_outline(layer, fill.path, placement.glyph->fill_rule(), paint, device);
        }
        mark_shape(layer, *placement.glyph, device);
    }
}

void QtCanvas::draw_device_text(DeviceTextRun const& run, Matrix const& matrix, ColorTransform const& transform)
{
    if (!drawing() || run.utf8.empty() || !device_fonts_available())
        return;
    Layer& layer = top();
    QPainter& painter = *layer.painter;
    QTransform const device = device_transform(matrix);
    // Target pixels per twip; the font is chosen at its size in target pixels so that it is
    // rasterised there rather than scaled.
    double const scale = std::sqrt(std::abs(device.determinant()));
    // Also catches NaN from a degenerate matrix.
    if (!(scale > 0))
        return;
    Rgba const color = layer.coverage_only ? Rgba { 255, 255, 255, 255 } : transform.apply(run.color);
    if (color.a == 0)
        return;
    auto const antialiasing = m_quality == Quality::Low ? QtDeviceFonts::Antialiasing::Off : QtDeviceFonts::Antialiasing::On;
    QFont const font = QtDeviceFonts::font(run.font_name, run.size_twips * scale, run.bold, run.italic, run.underline,
                                           painter.device()->logicalDpiY(), antialiasing);
    // Dividing by the scale makes one font pixel one target pixel through the device transform.
    QTransform const text_space = QTransform::fromScale(1 / scale, 1 / scale) * device;
    painter.setTransform(text_space);
    painter.setFont(font);
    painter.setPen(to_qcolor(color));
    QString const text = QString::fromStdString(run.utf8);
    // The origin is in the same scaled text units as the font.
    QPointF const origin(run.x_twips * scale, run.baseline_twips * scale);
    painter.drawText(origin, text);
    QRectF const extent = QFontMetricsF(font, painter.device()).boundingRect(text).translated(origin);
    mark(layer, text_space.mapRect(extent));
}

void QtCanvas::draw_rect(Rect const& rect, std::optional<Rgba> fill, std::optional<Rgba> outline, Matrix const& matrix,
                         ColorTransform const& transform)
{
    if (!drawing())
        return;
    Layer& layer = top();
    QPainter& painter = *layer.painter;
    QTransform const device = device_transform(matrix);
    painter.setTransform(device);
    QRectF const area(rect.x_min.value, rect.y_min.value, rect.width().value, rect.height().value);
    // Coverage-only layers paint white whatever the colour.
    auto brush_of = [&](Rgba color) { return layer.coverage_only ? QColor(Qt::white) : to_qcolor(transform.apply(color)); };
    if (fill)
        painter.fillRect(area, brush_of(*fill));
    if (outline) {
        QPen pen(brush_of(*outline), 1);
        pen.setCosmetic(true);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Only without rotation or shear. Edges snap to half pixels, so a box from 10.3 with width
        // 100.6 draws at 10.5 with width 100, covering columns 10 and 110 exactly.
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
    // The mark covers the rectangle's area; its margin covers the one-pixel border.
    mark(layer, device.mapRect(area));
}

}
