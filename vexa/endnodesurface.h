#pragma once

namespace vexa {

class OElement;
class OSurface2;

// What the object and the image share: an optional curved end surface that
// the node owns, and a field angle when the node lies at infinity.

// Stores e as the end surface. The end nodes hold only second-order
// surfaces; any other element given is still owned here and so deleted
// rather than lost. The surface held before is deleted.
void adoptEndSurface(OSurface2*& surface, OElement* e);

// The field size (radians at infinity) in degrees; 0 for a finite node.
double endFieldAngleDegrees(bool finite, double size);

} // namespace vexa
