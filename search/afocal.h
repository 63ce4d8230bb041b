#pragma once

// Whether a system is afocal: it has no focal length, only an angular
// magnification (a telescope, a beam expander, a plane window).
//
// A file's system is afocal when its power C = 1/f' is below a thousandth
// both of the power of its strongest surface and of the reciprocal of its
// length (the sum of |thickness| between its first and last node). Its
// spacings are written to a few decimals, so a telescope's C is that
// rounding, not zero (f' of ten million mm); a lens whose focal length is a
// thousand times its length and a thousand times its strongest surface's
// focal length is no lens a file holds. A system with no power at all (f'
// infinite) is afocal; NaN never is.

#include "search/paraxial.h"

namespace vexa {
class OSystem;
}

namespace search {

bool isAfocal(const vexa::OSystem& s, const Paraxial& px);

} // namespace search
