#pragma once

#include <memory>

namespace vexa {

class OElement;
class OSurface2;

// What the object and the image share: an optional curved end surface that
// the node owns, and a field angle when the node lies at infinity.

// Stores e as the end surface, in place of the one held before. The end
// nodes hold only second-order surfaces: any other element given is
// deleted and the surface held stays.
void adoptEndSurface(std::unique_ptr<OSurface2>& surface, std::unique_ptr<OElement> e);

// The field size (radians at infinity) in degrees; 0 for a finite node.
double endFieldAngleDegrees(bool finite, double size);

} // namespace vexa
