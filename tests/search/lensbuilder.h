#pragma once

// Builds systems for the tests by hand, through the model's own operations
// and in the order the project reader uses: default chain, object and image,
// source, stop, then one node and one guide per surface, each space with its
// own medium, and a plane node for a stop that lies off a surface.

#include <memory>
#include <vector>

#include "vexa/osystem.h"

namespace lenstest {

struct Surface {
    double curvature = 0.0; // 1/mm
    double thickness = 0.0; // mm, signed, to the next surface; unused for the last
    double index = 1.0;     // refractive index of the space behind the surface
    int direction = +1;     // direction of travel behind the surface: -1 after a mirror
    double eccentricitySquared = 0.0;
    bool higherOrder = false; // an ORAsphere instead of an OSurface2
};

enum class StopKind { ApertureStop, EntrancePupil, NoStop };

struct Lens {
    bool objectFinite = false;
    double objectPosition = 0.0; // mm, relative to the first surface
    double objectSize = 0.0;     // mm when finite, half field angle in radians when far
    double objectIndex = 1.0;
    bool imageFinite = true;
    double imageDistance = 0.0; // mm
    bool paraxialPlane = true;
    double imageSize = 0.0;
    std::vector<Surface> surfaces;

    StopKind stop = StopKind::ApertureStop;
    // The surface (1-based) the aperture stop belongs to; 0 leaves the stop on
    // no node. With an offset the stop lies on a plane that far behind (> 0)
    // or in front of (< 0) that surface, mm.
    int stopSurface = 1;
    double stopOffset = 0.0;
    char stopValueKind = 'd'; // what `aperture` gives: 'd', 'z' or 'p'
    double aperture = 10.0;

    std::vector<double> wavelengths{0.55}; // micrometres; every medium gets one index each
};

std::unique_ptr<vexa::OSystem> build(const Lens& lens);

// Frequently used pieces, curvatures in 1/mm, lengths in mm.
// A thin lens of focal length f in air: a convex face of glass 1.5 and a flat
// back with no thickness between them, then `gap` of air.
std::vector<Surface> thinLens(double f, double gap);
// A flat folding surface or a curved mirror in air: light runs backwards behind it.
Surface mirror(double curvature, double thicknessAfter, int directionAfter = -1);

} // namespace lenstest
