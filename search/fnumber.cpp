/*
 * Derives the aperture diameter and the ratio of back focal length to it. The system and Facts
 * overloads both delegate to the first, so they share one formula.
 */
#include "search/fnumber.h"

#include <limits>

#include "search/facts.h"
#include "vexa/ostop.h"
#include "vexa/osystem.h"

namespace search {

FNumber fNumber(std::optional<char> stopKind, double aperture, const Paraxial& px)
{
    double D = std::numeric_limits<double>::quiet_NaN();
    // For 'z', a front focal length of 50 and aperture 0.25 give 25; without a stop both results
    // stay NaN.
    if (stopKind)
        D = *stopKind == 'z' ? (2.0 * px.frontFocalLength) * aperture : 2.0 * aperture;
    return {D, px.backFocalLength / D};
}

FNumber fNumber(const vexa::OSystem& s, const Paraxial& px)
{
    if (!s.stop)
        return fNumber(std::nullopt, 0.0, px);
    return fNumber(s.stop->kind, s.stop->aperture, px);
}

FNumber fNumber(const Facts& f)
{
    return fNumber(f.stopKind, f.aperture, f.paraxial);
}

} // namespace search
