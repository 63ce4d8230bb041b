// Tab 2: photographic objectives, object at infinity and a finite image.

#include <cmath>

#include "search/facts.h"
#include "search/fnumber.h"
#include "search/matchwords.h"
#include "search/rangerule.h"
#include "search/tabsteps.h"

namespace search {

namespace {

Verdict imageKind(const PhotoCriteria&, const Facts& s)
{
    if (!s.imageFinite)
        return unmet("image kind", kindWord(false), kindWord(true));
    return {};
}

Verdict objectKind(const PhotoCriteria&, const Facts& s)
{
    if (s.objectFinite)
        return unmet("object kind", kindWord(true), kindWord(false));
    return {};
}

// f', mm.
Verdict backFocus(const PhotoCriteria& c, const Facts& s)
{
    const double backFocal = s.paraxial.backFocalLength;
    if (c.backFocus && !passesOptional(backFocal, *c.backFocus))
        return outsideOptional("focal length", backFocal, *c.backFocus);
    return {};
}

Verdict fNumberStep(const PhotoCriteria& c, const Facts& s)
{
    if (!c.fNumber)
        return {};
    const double backFocal = s.paraxial.backFocalLength;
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
    return {};
}

Verdict field(const PhotoCriteria& c, const Facts& s)
{
    if (c.field) {
        const double fullField = std::fabs(2.0 * s.objectFieldAngle); // 2w, degrees
        if (!passesOptional(fullField, *c.field))
            return outsideOptional("field of view", fullField, *c.field);
    }
    return {};
}

constexpr Step<PhotoCriteria> steps[] = {imageKind, objectKind, backFocus, fNumberStep, field};

} // namespace

std::span<const Step<PhotoCriteria>> stepsOf(const PhotoCriteria&)
{
    return steps;
}

} // namespace search
