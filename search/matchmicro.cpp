// Tab 3: microscope objectives and reproduction systems, finite object and image.

#include <cmath>

#include "search/facts.h"
#include "search/match.h"
#include "search/matchwords.h"
#include "search/rangerule.h"

namespace search {

Verdict explainMicro(const MicroCriteria& c, const Facts& s)
{
    if (!s.hasEnds)
        return missingEnds();
    // Both sides finite: the transverse magnification, signed.
    const double beta = s.paraxial.magnification;

    if (!s.imageFinite)
        return unmet("image kind", kindWord(false), kindWord(true));
    if (!s.objectFinite)
        return unmet("object kind", kindWord(false), kindWord(true));

    if (c.magnification && !passesOptional(beta, *c.magnification))
        return outsideOptional("magnification", beta, *c.magnification);

    if (c.field) {
        const double fullField = std::fabs(2.0 * s.objectSize);  // 2y, mm
        if (!passesOptional(fullField, *c.field))
            return outsideOptional("object field", fullField, *c.field);
    }

    if (c.aperture) {
        // Only a front aperture is a numerical aperture on the object side.
        if (s.stopKind != 'p')
            return unmet("aperture kind", apertureKindWord(s.stopKind), "front");
        const double na = s.aperture;  // n sin(sigma), not doubled
        if (!passesOptional(na, *c.aperture))
            return outsideOptional("front aperture", na, *c.aperture);
    }
    return {};
}

} // namespace search
