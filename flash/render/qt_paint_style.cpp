/*
 * Converts prepared paths into QPainterPaths made only of straight pieces, and SWF linear, radial
 * and focal gradient fills into QBrushes whose stops come from the colour-transformed gradient
 * ramp.
 */
#include "flash/render/qt_paint_style.h"

#include "flash/render/gradient_ramp.h"

#include <QGradient>

namespace flash::render {

namespace {

// Half the side of the gradient square that a gradient's matrix maps onto the shape.
constexpr double gradient_half_size = 16384;

// Pad, and any mode the switch does not list, pad.
QGradient::Spread spread_of(swf::SpreadMode mode)
{
    switch (mode) {
    case swf::SpreadMode::Reflect:
        return QGradient::ReflectSpread;
    case swf::SpreadMode::Repeat:
        return QGradient::RepeatSpread;
    case swf::SpreadMode::Pad:
        break;
    }
    return QGradient::PadSpread;
}

}

QPainterPath to_painter_path(Path const& path, FillRule rule, double tolerance)
{
    QPainterPath result;
    result.setFillRule(rule == FillRule::NonZero ? Qt::WindingFill : Qt::OddEvenFill);
    for (auto const& contour : path.contours()) {
        result.moveTo(contour.start.x, contour.start.y);
        // flatten reports each straight piece, and the pieces join end to start, so only each
        // piece's end is added.
        flatten(contour, tolerance, [&](PathPoint, PathPoint to) { result.lineTo(to.x, to.y); });
        // Open contours stay open, so a stroke gets no closing segment.
        if (contour.closed)
            result.closeSubpath();
    }
    return result;
}

QBrush gradient_brush(swf::FillStyle const& fill, ColorTransform const& transform)
{
    auto const& gradient = fill.gradient;
    GradientRamp const ramp = build_gradient_ramp(gradient.records, gradient.interpolation, transform);
    QGradientStops stops;
    stops.reserve(ramp.size());
    // Stops are evenly spaced: with 256 ramp entries, entry i sits at i/255.
    for (std::size_t i = 0; i < ramp.size(); ++i)
        stops.append({ double(i) / (ramp.size() - 1), to_qcolor(ramp[i]) });

    QGradient q_gradient;
    if (fill.kind == swf::FillKind::LinearGradient) {
        q_gradient = QLinearGradient(-gradient_half_size, 0, gradient_half_size, 0);
    } else {
        double const focal = fill.kind == swf::FillKind::FocalGradient ? gradient.focal_point : 0;
        // The focal point lies along x as a fraction of the radius: 0.5 puts it at (8192, 0).
        q_gradient = QRadialGradient(QPointF(0, 0), gradient_half_size, QPointF(focal * gradient_half_size, 0));
    }
    q_gradient.setSpread(spread_of(gradient.spread));
    q_gradient.setStops(stops);
    QBrush brush(q_gradient);
    // The brush transform maps the gradient square into the shape's twips; the painter's transform
    // then carries it to the device.
    brush.setTransform(to_qtransform(gradient.matrix));
    return brush;
}

}
