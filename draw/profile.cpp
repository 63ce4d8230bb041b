/*
 * Computes the sag of a conic and samples it into a polyline; heights beyond maxHeight become
 * points with a NaN z, not an error.
 */
#include "draw/profile.h"

#include <cmath>
#include <limits>

namespace draw {

double Conic::sag(double r) const
{
    if (curvature == 0.0)
        return 0.0;
    const double root = 1.0 - (1.0 + conic) * curvature * curvature * r * r;
    if (root < 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    // This form stays exact for paraboloids and small curvatures, where the
    // textbook R - sqrt(R^2 - r^2) loses every digit.
    return curvature * r * r / (1.0 + std::sqrt(root));
}

double Conic::maxHeight() const
{
    // The root in sag reaches 0 where a * r * r = 1: a sphere with curvature 0.1 has a = 0.01 and
    // ends at r = 10. With a at 0 or below it never does.
    const double a = (1.0 + conic) * curvature * curvature;
    if (!(a > 0.0))
        return std::numeric_limits<double>::infinity();
    return 1.0 / std::sqrt(a);
}

std::vector<Point> sampleProfile(const Conic& s, double vertexZ, double from, double to, int segments)
{
    std::vector<Point> points;
    if (segments < 1)
        segments = 1;
    points.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const double r = from + (to - from) * (static_cast<double>(i) / segments);
        points.push_back({vertexZ + s.sag(r), r});
    }
    return points;
}

} // namespace draw
