/*
 * Answers geometric questions about a Path: the box around its points, whether a point is inside
 * its fill, and how far a point is from its outline. Both hit-test queries turn curves into
 * straight pieces through flatten, which asks quad_subdivisions how many pieces each quadratic
 * needs.
 */
#include "flash/render/path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace flash::render {

namespace {

// Hit-testing is in twips; a twentieth of a twip is far below anything visible.
constexpr double hit_tolerance = 0.05;

double distance_to_line(double x, double y, PathPoint a, PathPoint b)
{
    double const dx = b.x - a.x;
    double const dy = b.y - a.y;
    double const length_squared = dx * dx + dy * dy;
    // t is the point's projection as a fraction of the segment. A zero-length segment uses its
    // start point, and clamping to 0..1 measures to the nearest end rather than to the infinite
    // line.
    double t = length_squared > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length_squared : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

}

void BoxF::include(PathPoint point)
{
    x_min = std::min(x_min, point.x);
    y_min = std::min(y_min, point.y);
    x_max = std::max(x_max, point.x);
    y_max = std::max(y_max, point.y);
}

void BoxF::include(BoxF const& other)
{
    x_min = std::min(x_min, other.x_min);
    y_min = std::min(y_min, other.y_min);
    x_max = std::max(x_max, other.x_max);
    y_max = std::max(y_max, other.y_max);
}

int quad_subdivisions(PathPoint from, PathPoint control, PathPoint to, double tolerance)
{
    // The curve strays from its chord by at most a quarter of the control point's offset from
    // the chord's midpoint; n pieces shrink that by n².
    double const dx = (from.x - 2 * control.x + to.x) / 4;
    double const dy = (from.y - 2 * control.y + to.y) / 4;
    double const deviation = std::hypot(dx, dy);
    // The negated test also returns 1 for a NaN deviation. Example: deviation 0.8 at tolerance
    // 0.05 gives sqrt(16) = 4 pieces, and the count is capped at 64.
    if (!(deviation > tolerance))
        return 1;
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(deviation / tolerance))), 1, 64);
}

std::optional<BoxF> Path::control_bounds() const
{
    std::optional<BoxF> box;
    auto include = [&](PathPoint point) {
        if (!box)
            box = BoxF { point.x, point.y, point.x, point.y };
        else
            box->include(point);
    };
    for (auto const& contour : m_contours) {
        include(contour.start);
        for (auto const& segment : contour.segments) {
            if (segment.kind == PathSegment::Kind::Quad)
                include(segment.control);
            include(segment.to);
        }
    }
    return box;
}

bool Path::contains(double x, double y, FillRule rule) const
{
    int winding = 0;
    auto crossing = [&](PathPoint a, PathPoint b) {
        // Half-open in y so a ray through a shared vertex counts once.
        if ((a.y <= y) == (b.y <= y))
            return;
        // Edges that reach here straddle y, so b.y differs from a.y. A crossing to the right of x
        // adds 1 when y increases along the edge and subtracts 1 when it decreases.
        double const t = (y - a.y) / (b.y - a.y);
        if (a.x + t * (b.x - a.x) > x)
            winding += b.y > a.y ? 1 : -1;
    };
    for (auto const& contour : m_contours) {
        flatten(contour, hit_tolerance, crossing);
        // Closes every contour whose end is not its start, whatever its closed flag says.
        if (contour.end() != contour.start)
            crossing(contour.end(), contour.start);
    }
    // Example: two nested contours drawn the same way give winding 2 at a point inside both, which
    // is inside under NonZero and outside under EvenOdd.
    return rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
}

double Path::distance_to(double x, double y) const
{
    double best = std::numeric_limits<double>::infinity();
    for (auto const& contour : m_contours) {
        // A lone point gives flatten no pieces, so it is measured directly. An empty path returns
        // infinity.
        if (contour.segments.empty())
            best = std::min(best, std::hypot(x - contour.start.x, y - contour.start.y));
        flatten(contour, hit_tolerance, [&](PathPoint a, PathPoint b) { best = std::min(best, distance_to_line(x, y, a, b)); });
    }
    return best;
}

}
