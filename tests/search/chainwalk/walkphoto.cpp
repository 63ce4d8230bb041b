// The reference test, walking the chain (see chainwalk.h).
// Tab 2: photographic objectives, object at infinity and a finite image.

#include <cmath>
#include <limits>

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

Verdict explainPhoto(const PhotoCriteria& c, const vexa::OSystem& s)
{
    if (!s.object || !s.image)
        return missingEnds();
    const Paraxial px = computeParaxial(s);
    const double backFocal = px.backFocalLength; // f', mm
    // f, the front focal length, mm, signed (a lens in air has f = -f').
    const double f = px.frontFocalLength;

    if (!s.image->finite)
        return unmet("image kind", kindWord(false), kindWord(true));
    if (s.object->finite)
        return unmet("object kind", kindWord(true), kindWord(false));

    if (c.backFocus && !passesOptional(backFocal, *c.backFocus))
        return outsideOptional("focal length", backFocal, *c.backFocus);

    if (c.fNumber) {
        // Entrance pupil diameter, mm. A back aperture gives it through f, with
        // f's sign; without a stop there is none to compare, and NaN passes.
        double D = std::numeric_limits<double>::quiet_NaN();
        if (s.stop)
            D = s.stop->kind == 'z' ? (2.0 * f) * s.stop->aperture : 2.0 * s.stop->aperture;
        const double min = fixedValue(c.fNumber->min);
        const double max = fixedValue(c.fNumber->max);
        // The bounds become divisors; an empty field reads as 0.
        if (min == 0.0 || max == 0.0)
            return unmet("f-number", "bounds " + fixedBoundsText(*c.fNumber), "two non-zero bounds");
        // k = f'/D: below min when f'/min < D, above max when f'/max > D.
        if (backFocal / min < D || backFocal / max > D)
            return outsideFixed("f-number", backFocal / D, *c.fNumber);
    }

    if (c.field) {
        const double fullField = std::fabs(2.0 * s.object->fieldAngleDegrees()); // 2w, degrees
        if (!passesOptional(fullField, *c.field))
            return outsideOptional("field of view", fullField, *c.field);
    }
    return {};
}

} // namespace chainwalk
