// Tab 2: photographic objectives, object at infinity and a finite image.

#include <cmath>

#include "search/facts.h"
#include "search/fnumber.h"
#include "search/match.h"
#include "search/matchwords.h"
#include "search/rangerule.h"

namespace search {

Verdict explainPhoto(const PhotoCriteria& c, const Facts& s)
{
    if (!s.hasEnds)
        return missingEnds();
    const double backFocal = s.paraxial.backFocalLength;  // f', mm

    if (!s.imageFinite)
        return unmet("image kind", kindWord(false), kindWord(true));
    if (s.objectFinite)
        return unmet("object kind", kindWord(true), kindWord(false));

    if (c.backFocus && !passesOptional(backFocal, *c.backFocus))
        return outsideOptional("back focal length", backFocal, *c.backFocus);

    if (c.fNumber) {
        // Without a stop there is no pupil to compare, and its NaN passes.
        const FNumber k = fNumber(s);
        const double D = k.entrancePupilDiameter;
        const double min = fixedValue(c.fNumber->min);
        const double max = fixedValue(c.fNumber->max);
        // The bounds become divisors; an empty field reads as 0.
        if (min == 0.0 || max == 0.0)
            return unmet("f-number", "bounds " + fixedBoundsText(*c.fNumber), "two non-zero bounds");
        // k = f'/D: below min when f'/min < D, above max when f'/max > D.
        if (backFocal / min < D || backFocal / max > D)
            return outsideFixed("f-number", k.value, *c.fNumber);
    }

    if (c.field) {
        const double fullField = std::fabs(2.0 * s.objectFieldAngle);  // 2w, degrees
        if (!passesOptional(fullField, *c.field))
            return outsideOptional("field of view", fullField, *c.field);
    }
    return {};
}

} // namespace search
