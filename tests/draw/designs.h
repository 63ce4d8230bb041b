#pragma once

// Published textbook designs as project files, written by our own writer:
// the side-view tests draw them, and their first-order values follow from
// closed-form optics. Lengths mm, one wavelength (the d line).

#include <string>
#include <vector>

#include "tests/support/vxpwriter.h"

namespace drawtest {

struct Design {
    std::string key; // file name without ".vxp"
    vxpfixture::VxpProject project;
};

// Equiconvex N-BK7 singlet, f' 100.66, F/8, 2w 10 deg; clear heights given.
Design singlet();
// Cemented crown-flint doublet, f' 98.3, F/4, 2w 4 deg.
Design achromat();
// Three-element anastigmat of f' 50, F/5, 2w 40 deg, stop at the fourth
// surface; no clear heights: the picture derives them from the rays.
Design cookeTriplet();
// Two-mirror telescope: paraboloid primary R -400, hyperboloid secondary
// R -133.33 at 150 in front of it, focus 50 behind the primary; f' 800, F/4.
Design cassegrain();
// Afocal pair of singlets, f 201.3 and 26.2, angular magnification -7.69,
// entrance pupil 50 on the objective.
Design kepler();
// Two doublets face to face, collimated between them, stop in the gap:
// object at 94.28 in front, image at 94.28 behind, magnification -1.
Design relay();
// A concave spherical mirror R -200 for a far object: the image lies 100
// in front of it, in the light coming back.
Design concaveMirror();
// A biconcave N-BK7 lens, R -/+103.36, 2 thick, for a far object: a
// virtual image in front of it.
Design negativeLens();
// A Mangin mirror: a meniscus of N-BK7 silvered on its back, the light
// crossing the glass twice.
Design manginMirror();

// The singlet with a decentring section: no common axis.
Design decentredSinglet();

std::vector<Design> publishedDesigns();

} // namespace drawtest
