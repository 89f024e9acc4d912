#pragma once
// Outlines in twips: contours of straight and quadratic segments. The shape converter builds
// them once; the canvas paints them and hit-testing walks them.

#include <cstdint>
#include <optional>
#include <vector>

namespace flash::render {

struct PathPoint {
    double x { 0 };
    double y { 0 };
    friend bool operator==(PathPoint, PathPoint) = default;
};

struct PathSegment {
    enum class Kind : std::uint8_t { Line, Quad };
    Kind kind { Kind::Line };
    PathPoint control;   // Quad only
    PathPoint to;
};

struct Contour {
    PathPoint start;
    std::vector<PathSegment> segments;
    bool closed { false };

    PathPoint end() const { return segments.empty() ? start : segments.back().to; }
};

struct BoxF {
    double x_min { 0 };
    double y_min { 0 };
    double x_max { 0 };
    double y_max { 0 };

    void include(PathPoint);
    void include(BoxF const&);
    BoxF expanded(double margin) const { return { x_min - margin, y_min - margin, x_max + margin, y_max + margin }; }
};

enum class FillRule : std::uint8_t { EvenOdd, NonZero };

class Path {
public:
    void add(Contour contour) { m_contours.push_back(std::move(contour)); }
    std::vector<Contour> const& contours() const { return m_contours; }
    bool empty() const { return m_contours.empty(); }

    // The box around every anchor and control point; a quadratic curve never leaves it.
    std::optional<BoxF> control_bounds() const;
    // Whether the point lies inside; open contours count as closed by a straight line.
    bool contains(double x, double y, FillRule) const;
    // The shortest distance from the point to any segment.
    double distance_to(double x, double y) const;

private:
    std::vector<Contour> m_contours;
};

// Calls line(from, to) for each straight piece of the contour, curves split until each piece
// stays within `tolerance` of the curve.
template<typename Callback>
void flatten(Contour const& contour, double tolerance, Callback&& line);

int quad_subdivisions(PathPoint from, PathPoint control, PathPoint to, double tolerance);

template<typename Callback>
void flatten(Contour const& contour, double tolerance, Callback&& line)
{
    PathPoint pen = contour.start;
    for (auto const& segment : contour.segments) {
        if (segment.kind == PathSegment::Kind::Line) {
            line(pen, segment.to);
        } else {
            int const steps = quad_subdivisions(pen, segment.control, segment.to, tolerance);
            PathPoint previous = pen;
            for (int i = 1; i <= steps; ++i) {
                double const t = double(i) / steps;
                double const u = 1 - t;
                PathPoint const point { u * u * pen.x + 2 * u * t * segment.control.x + t * t * segment.to.x,
                                        u * u * pen.y + 2 * u * t * segment.control.y + t * t * segment.to.y };
                line(previous, i == steps ? segment.to : point);
                previous = point;
            }
        }
        pen = segment.to;
    }
}

}
