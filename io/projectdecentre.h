#pragma once

#include <cstdint>

#include "io/projecttables.h"

namespace vexa {
class OSpaceAlignment;
}

namespace io {

// Adds dx, dy, dz (mm) to the alignment's shift steps of axis 1, 2, 3;
// appends a step, in that order, for an axis it lacks when the value is
// not 0.
void addShifts(vexa::OSpaceAlignment& alignment, double dx, double dy, double dz);

// The rotations of item |item| (1-based) of the decentring section: item
// > 0 appends them after what the alignment holds, item < 0 puts them in
// front in slot order, 0 adds nothing. A slot rotates only with an angle
// other than 0 and an axis letter x, y or z (either case).
void addRotations(vexa::OSpaceAlignment& alignment, std::int16_t item, const DecentringSection& section);

} // namespace io
