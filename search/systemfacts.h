#pragma once

// Queries on the chain of a loaded system, shared by the match tests and by
// the description of a file. Every walk runs forward from the first node (the
// one after the object) to the last node (the one before the image), both
// included; a system with no node between object and image has no node to
// walk.

#include <vector>

namespace vexa {
class ONode;
class OSystem;
} // namespace vexa

namespace search {

// Whether the system has a common axis: not when the space that follows the
// object is placed in space (a decentred or tilted system). The paraxial
// characteristics and every match test assume a common axis.
bool isCoaxial(const vexa::OSystem& s);

// The nodes first .. last in chain order; empty when the system has no object,
// no image, or no node between them.
std::vector<vexa::ONode*> chainNodes(const vexa::OSystem& s);

// A node reflects when the light runs in another direction behind it than in
// front of it; otherwise it transmits.
bool reflects(const vexa::ONode& n);

// The advanced tab's lens count: nodes whose outgoing space holds a medium of
// signed index above 1 at wavelength index 0. Each glass space run forwards
// counts once, so a cemented group counts element by element, and nothing
// behind a mirror counts.
int lensCount(const vexa::OSystem& s);
int reflectingNodeCount(const vexa::OSystem& s);
int transmittingNodeCount(const vexa::OSystem& s);
// Elements whose squared eccentricity is not 0 (NaN included), aspheres of
// higher order too.
int conicSurfaceCount(const vexa::OSystem& s);
// Elements that are higher-order aspheres (ORAsphere).
int asphericSurfaceCount(const vexa::OSystem& s);

// Where the aperture stop sits in the chain. None when the stop is an
// entrance pupil, when there is no stop, or when it lies on no node of the
// chain. A stop on the only node is Before.
enum class StopPosition { Before, Inside, Behind, None };
StopPosition stopPosition(const vexa::OSystem& s);

// Sum of the axial distances of the spaces between first and last, mm, signed,
// without the image term; 0 with fewer than two nodes.
double spacesLength(const vexa::OSystem& s);

} // namespace search
