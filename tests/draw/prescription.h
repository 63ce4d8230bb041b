#pragma once

// A textbook y-nu trace of a project description, written apart from the
// engine so that the side-view tests have independent truth. Slope
// convention: y the height (mm), u = dy/dz the slope along +z, indices
// signed by the direction of travel (negative after a mirror).
//   transfer over t (signed, mm):  y' = y + t u
//   refraction at curvature c:     n' u' = n u - y (n' - n) c

#include <cstdlib>
#include <vector>

#include "tests/support/vxpwriter.h"

namespace drawtest {

inline double signedIndex(const vxpfixture::VxpProject& p, std::int16_t medium)
{
    const double n = p.media[static_cast<std::size_t>(std::abs(medium)) - 1].indices[0];
    return medium < 0 ? -n : n;
}

struct TracedRay {
    double y; // at the vertex plane of the last surface traced, mm
    double u; // slope behind it
};

// From the vertex plane of the first surface through the first `count`
// surfaces (all of them by default).
inline TracedRay traceFile(const vxpfixture::VxpProject& p, double y, double u, std::size_t count = 1000)
{
    double n = signedIndex(p, static_cast<std::int16_t>(std::abs(p.objectMedium)));
    for (std::size_t i = 0; i < p.surfaces.size() && i < count; ++i) {
        if (i > 0)
            y += p.surfaces[i - 1].thickness * u;
        const double n2 = signedIndex(p, p.surfaces[i].medium);
        u = (n * u - y * (n2 - n) * p.surfaces[i].curvature) / n2;
        n = n2;
    }
    return {y, u};
}

// Vertex of each surface along z, from the first (0).
inline std::vector<double> vertexPositions(const vxpfixture::VxpProject& p)
{
    std::vector<double> z{0.0};
    for (std::size_t i = 0; i + 1 < p.surfaces.size(); ++i)
        z.push_back(z.back() + p.surfaces[i].thickness);
    return z;
}

// Where the paraxial image of the axial object point lies, relative to the
// last surface's vertex: parallel light for a far object, from the point at
// objectPosition for a near one.
inline double imageDistance(const vxpfixture::VxpProject& p)
{
    const TracedRay r = p.objectNear ? traceFile(p, -p.objectPosition, 1.0) : traceFile(p, 1.0, 0.0);
    return -r.y / r.u;
}

} // namespace drawtest
