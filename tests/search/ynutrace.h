#pragma once

// A textbook paraxial trace, written apart from the engine so that the tests
// have independent truth. Slope convention: y the height (mm), u = dy/dz the
// slope, n the refractive index signed by the direction of travel.
//   transfer over t (signed, mm):  y' = y + t u
//   refraction at curvature c:     n' u' = n u - y (n' - n) c

#include <cstddef>
#include <vector>

#include "lensbuilder.h"

namespace lenstest {

struct YnuRay {
    double y;
    double u;
};

// Signed index of the space behind surface i; i = -1 is the object space.
inline double signedIndexBehind(const Lens& lens, int i)
{
    if (i < 0)
        return lens.objectIndex;
    const Surface& s = lens.surfaces[static_cast<std::size_t>(i)];
    return s.index * s.direction;
}

// From just in front of surface `from` to just behind surface `to`
// (0-based, both included).
inline YnuRay traceSurfaces(const Lens& lens, YnuRay r, int from, int to)
{
    for (int i = from; i <= to; ++i) {
        if (i > from)
            r.y += lens.surfaces[static_cast<std::size_t>(i - 1)].thickness * r.u;
        const double n = signedIndexBehind(lens, i - 1);
        const double n2 = signedIndexBehind(lens, i);
        const double c = lens.surfaces[static_cast<std::size_t>(i)].curvature;
        r.u = (n * r.u - r.y * (n2 - n) * c) / n2;
    }
    return r;
}

inline YnuRay traceAll(const Lens& lens, YnuRay r)
{
    return traceSurfaces(lens, r, 0, static_cast<int>(lens.surfaces.size()) - 1);
}

// First-order values of the whole prescription, from traced rays.
struct Truth {
    double backFocalLength;    // f' = -1 / u' of a unit parallel ray
    double frontFocalLength;   // f = -(n / n') f'
    double frontFocalDistance; // the axial point in front whose ray leaves parallel
    double backFocalDistance;  // where a parallel ray crosses the axis behind the last surface
};

inline Truth firstOrder(const Lens& lens)
{
    const YnuRay a = traceAll(lens, {1.0, 0.0});
    const YnuRay b = traceAll(lens, {0.0, 1.0});
    const double n = signedIndexBehind(lens, -1);
    const double n2 = signedIndexBehind(lens, static_cast<int>(lens.surfaces.size()) - 1);
    Truth t{};
    t.backFocalLength = -1.0 / a.u;
    t.frontFocalLength = -(n / n2) * t.backFocalLength;
    // A ray from z (relative to the first surface) with slope 1 is
    // -z a + b at the first surface; it leaves parallel when -z a.u + b.u = 0.
    t.frontFocalDistance = b.u / a.u;
    t.backFocalDistance = -a.y / a.u;
    return t;
}

// Where the image of an axial object point at z = x (relative to the first
// surface) lies behind the last surface, and the transverse magnification
// n u / (n' u') of the Lagrange invariant.
struct Conjugate {
    double imagePosition;
    double magnification;
};

inline Conjugate conjugate(const Lens& lens, double x)
{
    const YnuRay in{-x, 1.0};
    const YnuRay out = traceAll(lens, in);
    const double n = signedIndexBehind(lens, -1);
    const double n2 = signedIndexBehind(lens, static_cast<int>(lens.surfaces.size()) - 1);
    return {-out.y / out.u, (n * in.u) / (n2 * out.u)};
}

} // namespace lenstest
