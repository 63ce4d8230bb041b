// Tab 3: microscope objectives and reproduction systems, finite object and image.

#include <cmath>

#include "search/facts.h"
#include "search/matchwords.h"
#include "search/rangerule.h"
#include "search/tabsteps.h"

namespace search {

namespace {

Verdict imageKind(const MicroCriteria&, const Facts& s)
{
    if (!s.imageFinite)
        return unmet("image kind", kindWord(false), kindWord(true));
    return {};
}

Verdict objectKind(const MicroCriteria&, const Facts& s)
{
    if (!s.objectFinite)
        return unmet("object kind", kindWord(false), kindWord(true));
    return {};
}

// Both sides finite: the transverse magnification, signed.
Verdict magnification(const MicroCriteria& c, const Facts& s)
{
    const double beta = s.paraxial.magnification;
    if (c.magnification && !passesOptional(beta, *c.magnification))
        return outsideOptional("magnification", beta, *c.magnification);
    return {};
}

Verdict field(const MicroCriteria& c, const Facts& s)
{
    if (c.field) {
        const double fullField = std::fabs(2.0 * s.objectSize); // 2y, mm
        if (!passesOptional(fullField, *c.field))
            return outsideOptional("object field", fullField, *c.field);
    }
    return {};
}

Verdict aperture(const MicroCriteria& c, const Facts& s)
{
    if (!c.aperture)
        return {};
    // Only a front aperture is a numerical aperture on the object side.
    if (s.stopKind != 'p')
        return unmet("aperture kind", apertureKindWord(s.stopKind), "front");
    const double na = s.aperture; // n sin(sigma), not doubled
    if (!passesOptional(na, *c.aperture))
        return outsideOptional("front aperture", na, *c.aperture);
    return {};
}

constexpr Step<MicroCriteria> steps[] = {imageKind, objectKind, magnification, field, aperture};

} // namespace

std::span<const Step<MicroCriteria>> stepsOf(const MicroCriteria&)
{
    return steps;
}

} // namespace search
