#pragma once

// The entrance pupil and the F-number of a system that images a far object,
// as the stop's aperture value gives them: the photographic search compares
// them and the side view's caption shows them.

#include <optional>

#include "search/paraxial.h"

namespace vexa {
class OSystem;
}

namespace search {

struct Facts;

struct FNumber {
    // D, mm: twice the aperture value, which is the pupil's semi-diameter;
    // for a back aperture ('z', n' sin of the image-side angle) twice the
    // front focal length f times it. NaN without a stop.
    double entrancePupilDiameter;
    // k = f'/D.
    double value;
};

// Both keep their signs, and the search compares them so: with a back
// aperture D takes the sign of f, negative for a converging lens in air,
// and such a lens fails every positive F-number range. The F-number of the
// optics is the magnitude, which the caption shows.
// The rule itself, from the stop's kind (empty without a stop) and aperture
// value; the other two read them from a system or from its facts.
FNumber fNumber(std::optional<char> stopKind, double aperture, const Paraxial& px);
FNumber fNumber(const vexa::OSystem& s, const Paraxial& px);
FNumber fNumber(const Facts& f);

} // namespace search
