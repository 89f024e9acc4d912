#include "flash/render/stroker.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace flash::render {

namespace {

struct Vec {
    double x, y;
};

Vec operator+(Vec a, Vec b) { return { a.x + b.x, a.y + b.y }; }
Vec operator-(Vec a, Vec b) { return { a.x - b.x, a.y - b.y }; }
Vec operator*(Vec a, double s) { return { a.x * s, a.y * s }; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
Vec left_normal(Vec d) { return { -d.y, d.x }; }
// `v` turned by the angle whose cosine and sine are `c` and `s`.
Vec rotated(Vec v, double c, double s) { return { v.x * c - v.y * s, v.x * s + v.y * c }; }
Vec vec(PathPoint p) { return { p.x, p.y }; }
PathPoint point(Vec v) { return { v.x, v.y }; }

class Emitter {
public:
    Emitter(PolygonSink const& sink) : m_sink(sink) { }

    // Every polygon goes out wound the same way (negative area in x-right, y-down terms).
    void polygon(std::vector<PathPoint>& points)
    {
        if (points.size() < 3)
            return;
        double area = 0;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
            area += (points[j].x - points[i].x) * (points[j].y + points[i].y);
        if (area > 0)
            std::reverse(points.begin(), points.end());
        m_sink(points);
    }

private:
    PolygonSink const& m_sink;
};

int arc_steps(double radius, double sweep, double tolerance)
{
    // Each step's chord stays within `tolerance` of the arc.
    double const ratio = std::clamp(1 - tolerance / radius, -1.0, 1.0);
    double const step = std::max(2 * std::acos(ratio), 0.05);
    return std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / step)), 1, 128);
}

class PolylineStroker {
public:
    PolylineStroker(StrokeStyle const& style, PolygonSink const& sink) : m_style(style), m_emit(sink) { }

    void disc(Vec centre)
    {
        double const w = m_style.half_width;
        int const steps = std::max(arc_steps(w, 2 * M_PI, m_style.tolerance), 6);
        m_scratch.clear();
        arc(centre, { w, 0 }, 2 * M_PI, steps, 0);
        m_emit.polygon(m_scratch);
    }

    void piece(Vec from, Vec to, Vec direction)
    {
        Vec const offset = left_normal(direction) * m_style.half_width;
        m_scratch.assign({ point(from + offset), point(to + offset), point(to - offset), point(from - offset) });
        m_emit.polygon(m_scratch);
    }

    // `direction` points out of the line at this end.
    void cap(Vec end, Vec direction, swf::CapStyle style)
    {
        double const w = m_style.half_width;
        if (style == swf::CapStyle::Round) {
            disc(end);
        } else if (style == swf::CapStyle::Square) {
            Vec const offset = left_normal(direction) * w;
            Vec const reach = end + direction * w;
            m_scratch.assign({ point(end + offset), point(reach + offset), point(reach - offset), point(end - offset) });
            m_emit.polygon(m_scratch);
        }
    }

    // `in` and `out` are unit directions.
    void join(Vec corner, Vec in, Vec out)
    {
        double const w = m_style.half_width;
        double const sine = cross(in, out);
        double const cosine = dot(in, out);
        if (sine == 0 && cosine > 0)
            return;
        // The side away from the turn is the one that needs filling in.
        double const side = sine > 0 ? -1 : 1;
        Vec const a = corner + left_normal(in) * (w * side);
        Vec const b = corner + left_normal(out) * (w * side);
        // Half the turn's cosine, without the angle: most joins of flattened curves turn so
        // little that no arc or miter is drawn, and need no trigonometry at all.
        double const cos_half = std::sqrt(std::max(0.0, (1 + cosine) / 2));
        // At least the bevel, or a crack opens between the pieces.
        m_scratch.assign({ point(corner), point(a) });
        switch (m_style.join) {
        case swf::JoinStyle::Round: {
            // Where an arc would bulge past the bevel by less than the tolerance, the bevel does.
            if (w * (1 - cos_half) < m_style.tolerance)
                break;
            double const turn = std::atan2(sine, cosine);
            int const steps = arc_steps(w, turn, m_style.tolerance);
            arc(corner, a - corner, turn, steps, 1);
            break;
        }
        case swf::JoinStyle::Miter: {
            if (cos_half <= 1e-9)
                break;
            Vec bisector = (a - corner) + (b - corner);
            double const length = std::hypot(bisector.x, bisector.y);
            if (length <= 0)
                break;
            bisector = bisector * (1 / length);
            double const tip_distance = w / cos_half;
            double const limit = std::max(m_style.miter_limit, 1.0) * w;
            if (tip_distance <= limit) {
                m_scratch.push_back(point(corner + bisector * tip_distance));
            } else {
                // Cut off across the bisector at the limit.
                Vec const along_a = (corner + bisector * tip_distance) - a;
                Vec const along_b = (corner + bisector * tip_distance) - b;
                double const a_depth = dot(a - corner, bisector);
                double const t = (limit - a_depth) / (tip_distance - a_depth);
                m_scratch.push_back(point(a + along_a * t));
                m_scratch.push_back(point(b + along_b * t));
            }
            break;
        }
        case swf::JoinStyle::Bevel:
            break;
        }
        m_scratch.push_back(point(b));
        m_emit.polygon(m_scratch);
    }

private:
    // Points `first` to `steps` - 1 of an arc of `steps` equal steps round `centre` through
    // `sweep`, starting at `centre + radius`: one sine and cosine for the step, then rotations.
    void arc(Vec centre, Vec radius, double sweep, int steps, int first)
    {
        double const c = std::cos(sweep / steps);
        double const s = std::sin(sweep / steps);
        for (int i = 0; i < first; ++i)
            radius = rotated(radius, c, s);
        for (int i = first; i < steps; ++i) {
            m_scratch.push_back(point(centre + radius));
            radius = rotated(radius, c, s);
        }
    }

    StrokeStyle const& m_style;
    Emitter m_emit;
    std::vector<PathPoint> m_scratch;
};

}

void stroke_polyline(std::span<PathPoint const> input, bool closed, StrokeStyle const& style, PolygonSink const& sink)
{
    if (input.empty() || !(style.half_width > 0))
        return;
    // Repeated points make no pieces and no directions.
    std::vector<Vec> points;
    points.reserve(input.size());
    for (auto const& p : input) {
        if (points.empty() || p.x != points.back().x || p.y != points.back().y)
            points.push_back(vec(p));
    }
    if (closed && points.size() > 1 && points.front().x == points.back().x && points.front().y == points.back().y)
        points.pop_back();

    PolylineStroker stroker(style, sink);
    if (points.size() == 1) {
        // A dot: what its caps make of it.
        if (style.start_cap == swf::CapStyle::Round)
            stroker.disc(points[0]);
        else if (style.start_cap == swf::CapStyle::Square)
            stroker.piece(points[0] - Vec { style.half_width, 0 }, points[0] + Vec { style.half_width, 0 }, { 1, 0 });
        return;
    }
    closed = closed && points.size() > 2;

    std::size_t const pieces = closed ? points.size() : points.size() - 1;
    std::vector<Vec> directions(pieces);
    for (std::size_t i = 0; i < pieces; ++i) {
        Vec const d = points[(i + 1) % points.size()] - points[i];
        directions[i] = d * (1 / std::hypot(d.x, d.y));
        // Points at infinity, or so far apart that their distance overflows, have no direction
        // and the run no outline (only absurd transforms make them).
        if (!std::isfinite(directions[i].x) || !std::isfinite(directions[i].y))
            return;
    }
    for (std::size_t i = 0; i < pieces; ++i)
        stroker.piece(points[i], points[(i + 1) % points.size()], directions[i]);
    for (std::size_t i = 1; i < pieces; ++i)
        stroker.join(points[i], directions[i - 1], directions[i]);
    if (closed) {
        stroker.join(points[0], directions.back(), directions.front());
    } else {
        stroker.cap(points.front(), directions.front() * -1, style.start_cap);
        stroker.cap(points.back(), directions.back(), style.end_cap);
    }
}

}
