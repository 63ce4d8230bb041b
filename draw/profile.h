#pragma once

// The meridional profile of a surface of revolution: a sphere or a conic
// given by its vertex curvature c (1/mm) and conic constant k = -e^2.
//
//   z(r) = c r^2 / (1 + sqrt(1 - (1 + k) c^2 r^2))
//
// z is the sag along the axis from the vertex plane, r the height above the
// axis, both mm. Higher-order asphere terms are not drawn: their meaning
// depends on a normalisation the model keeps but does not interpret.

#include <vector>

namespace draw {

struct Conic {
    double curvature = 0.0; // 1/mm, 0 for a plane
    double conic = 0.0;     // k = -e^2: 0 sphere, -1 paraboloid

    // NaN where the surface does not reach height r.
    double sag(double r) const;
    // The largest height the surface reaches (infinite for planes,
    // paraboloids and hyperboloids).
    double maxHeight() const;
};

// A conic built from the model's squared eccentricity.
inline Conic conicOf(double curvature, double eccentricitySquared)
{
    return Conic{curvature, -eccentricitySquared};
}

// (z, y) in mm, z along the axis, y the height.
struct Point {
    double z = 0.0;
    double y = 0.0;
};

// The profile from height `from` to height `to` (either order), as a
// polyline of `segments` pieces, the vertex plane at vertexZ.
std::vector<Point> sampleProfile(const Conic& s, double vertexZ, double from, double to, int segments);

} // namespace draw
