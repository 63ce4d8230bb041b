// The reference test, walking the chain (see chainwalk.h).
// Tab 3: microscope objectives and reproduction systems, finite object and image.

#include <cmath>

#include "chainwalk.h"
#include "search/matchwords.h"
#include "search/paraxial.h"
#include "search/rangerule.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/ostop.h"
#include "vexa/osystem.h"

namespace chainwalk {

using namespace search;

Verdict explainMicro(const MicroCriteria& c, const vexa::OSystem& s)
{
    if (!s.object || !s.image)
        return missingEnds();
    // Both sides finite: the transverse magnification, signed.
    const double beta = computeParaxial(s).magnification;

    if (!s.image->finite)
        return unmet("image kind", kindWord(false), kindWord(true));
    if (!s.object->finite)
        return unmet("object kind", kindWord(false), kindWord(true));

    if (c.magnification && !passesOptional(beta, *c.magnification))
        return outsideOptional("magnification", beta, *c.magnification);

    if (c.field) {
        const double fullField = std::fabs(2.0 * s.object->size); // 2y, mm
        if (!passesOptional(fullField, *c.field))
            return outsideOptional("object field", fullField, *c.field);
    }

    if (c.aperture) {
        // Only a front aperture is a numerical aperture on the object side.
        if (!s.stop || s.stop->kind != 'p')
            return unmet("aperture kind",
                         apertureKindWord(s.stop ? std::optional(s.stop->kind) : std::nullopt), "front");
        const double na = s.stop->aperture; // n sin(sigma), not doubled
        if (!passesOptional(na, *c.aperture))
            return outsideOptional("front aperture", na, *c.aperture);
    }
    return {};
}

} // namespace chainwalk
