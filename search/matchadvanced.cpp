// Tab 0: the general search over many characteristics. The kinds of object
// and image are criteria like the others. Each criterion is one step of the
// table at the end; a step passes when its criterion is off.

#include <cmath>
#include <string>

#include "search/facts.h"
#include "search/matchwords.h"
#include "search/rangerule.h"
#include "search/tabsteps.h"

namespace search {

namespace {

const char* backSegmentWord(BackSegmentFrom from)
{
    return from == BackSegmentFrom::Surface ? "surface" : "gauss";
}

// The stop kind that each aperture mode asks for.
char apertureKindOf(ApertureMode mode)
{
    switch (mode) {
        case ApertureMode::Diameter:
            return 'd';
        case ApertureMode::Back:
            return 'z';
        case ApertureMode::Front:
            return 'p';
    }
    return 0;
}

const char* apertureModeWord(ApertureMode mode)
{
    switch (mode) {
        case ApertureMode::Diameter:
            return "diameter";
        case ApertureMode::Back:
            return "back";
        case ApertureMode::Front:
            return "front";
    }
    return "";
}

// The stop position asked for, as the verdict names it.
const char* positionWord(AperturePosition p)
{
    switch (p) {
        case AperturePosition::Before:
            return "before";
        case AperturePosition::Inside:
            return "inside";
        case AperturePosition::Behind:
            return "behind";
        case AperturePosition::Unselected:
            break;
    }
    return "a selected position";
}

const char* asphereWord(AllowedAspheres a)
{
    switch (a) {
        case AllowedAspheres::Any:
            return "any";
        case AllowedAspheres::Conic:
            return "conic";
        case AllowedAspheres::Higher:
            return "higher";
        case AllowedAspheres::None:
            break;
    }
    return "none";
}

constexpr double telecentricTolerance = 0.0001; // |sF|, mm

// Focal length f', mm.
Verdict backFocus(const AdvancedCriteria& c, const Facts& t)
{
    if (c.backFocus && !passesOptional(t.paraxial.backFocalLength, *c.backFocus))
        return outsideOptional("focal length", t.paraxial.backFocalLength, *c.backFocus);
    return {};
}

// The kind of the object or the image, as `criterion` names it.
Verdict kindOf(const char* criterion, const std::optional<Distance>& wanted, bool finite)
{
    if (wanted && finite != (*wanted == Distance::Near))
        return unmet(criterion, kindWord(finite), kindWord(!finite));
    return {};
}

Verdict objectKind(const AdvancedCriteria& c, const Facts& t)
{
    return kindOf("object kind", c.object, t.objectFinite);
}

// Object size: mm when finite, decimal degrees when far; signed, not doubled.
Verdict objectSize(const AdvancedCriteria& c, const Facts& t)
{
    if (!c.objectSize)
        return {};
    const double size = t.objectFinite ? t.objectSize : t.objectFieldAngle;
    if (!passesOptional(size, *c.objectSize))
        return outsideOptional("object size", size, *c.objectSize);
    return {};
}

// Front segment: the object position as stored, mm.
Verdict frontSegment(const AdvancedCriteria& c, const Facts& t)
{
    if (c.frontSegment && !passesFixed(t.objectPosition, *c.frontSegment))
        return outsideFixed("front segment", t.objectPosition, *c.frontSegment);
    return {};
}

Verdict imageKind(const AdvancedCriteria& c, const Facts& t)
{
    return kindOf("image kind", c.image, t.imageFinite);
}

// Image size: mm when finite, decimal degrees when far.
Verdict imageSize(const AdvancedCriteria& c, const Facts& t)
{
    if (!c.imageSize)
        return {};
    const double size = t.imageFinite ? t.imageSize : t.imageFieldAngle;
    if (!passesFixed(size, *c.imageSize))
        return outsideFixed("image size", size, *c.imageSize);
    return {};
}

// Back segment S', mm, from the reference the criterion names.
Verdict backSegment(const AdvancedCriteria& c, const Facts& t)
{
    if (!c.backSegment)
        return {};
    const BackSegmentFrom from = t.imageParaxialPlane ? BackSegmentFrom::Gauss : BackSegmentFrom::Surface;
    if (c.backSegment->kind != from)
        return unmet("back segment reference", backSegmentWord(from), backSegmentWord(c.backSegment->kind));
    const double segment =
        t.imageParaxialPlane ? t.paraxial.imagePosition + t.imageDistance : t.imageDistance;
    if (!passesFixed(segment, c.backSegment->range))
        return outsideFixed("back segment", segment, c.backSegment->range);
    return {};
}

// Aperture of the kind the criterion names; a stop diameter is twice the
// stored semi-diameter.
Verdict aperture(const AdvancedCriteria& c, const Facts& t)
{
    if (!c.aperture)
        return {};
    const char wanted = apertureKindOf(c.aperture->kind);
    if (t.stopKind != wanted)
        return unmet("aperture kind", apertureKindWord(t.stopKind), apertureModeWord(c.aperture->kind));
    const double value = wanted == 'd' ? 2.0 * t.aperture : t.aperture;
    if (!passesFixed(value, c.aperture->range))
        return outsideFixed("aperture", value, c.aperture->range);
    return {};
}

// Stop position, a part of the aperture criterion. An entrance pupil, or a
// stop on no node, counts as inside, like a stop between first and last.
Verdict stopPosition(const AdvancedCriteria& c, const Facts& t)
{
    if (!c.stopPosition || !c.aperture)
        return {};
    const AperturePosition found = t.stopPosition == StopPosition::Before   ? AperturePosition::Before
                                   : t.stopPosition == StopPosition::Behind ? AperturePosition::Behind
                                                                            : AperturePosition::Inside;
    if (*c.stopPosition != found)
        return unmet("stop position", positionWord(found), positionWord(*c.stopPosition));
    return {};
}

// Telecentric path: the stop on the first node at the front focal point, so
// that the chief rays leave parallel to the axis.
Verdict telecentric(const AdvancedCriteria& c, const Facts& t)
{
    if (!c.telecentric)
        return {};
    const bool onFirst = t.stopPosition == StopPosition::Before;
    if (*c.telecentric == Answer::Yes) {
        if (!onFirst)
            return unmet("telecentric path", "stop not on the first surface", "stop on the first surface");
        // Written as a rejection, so that a NaN sF passes.
        if (std::fabs(t.paraxial.frontFocalDistance) > telecentricTolerance) {
            Verdict v = outsideFixed("telecentric path", t.paraxial.frontFocalDistance,
                                     Range{-telecentricTolerance, telecentricTolerance});
            // A tolerance of the condition, not a range asked for: a path is
            // telecentric or it is not, and no nearness makes up for it.
            v.range.reset();
            return v;
        }
    }
    if (*c.telecentric == Answer::No && (onFirst || t.stopPosition == StopPosition::Behind))
        return unmet("telecentric path", onFirst ? "stop on the first surface" : "stop on the last surface",
                     "stop inside");
    return {};
}

// Aspheres: each kind present must be allowed.
Verdict aspheres(const AdvancedCriteria& c, const Facts& t)
{
    if (!c.aspheres)
        return {};
    const AllowedAspheres allowed = *c.aspheres;
    const bool conicAllowed = allowed == AllowedAspheres::Conic || allowed == AllowedAspheres::Any;
    const bool higherAllowed = allowed == AllowedAspheres::Higher || allowed == AllowedAspheres::Any;
    if (t.conicSurfaces > 0 && !conicAllowed)
        return unmet("aspheres", "conic", asphereWord(allowed));
    if (t.asphericSurfaces > 0 && !higherAllowed)
        return unmet("aspheres", "higher", asphereWord(allowed));
    return {};
}

// Length, mm. With no span selected no length is asked for, and the
// criterion passes.
Verdict length(const AdvancedCriteria& c, const Facts& t)
{
    if (!c.length || c.length->kind == LengthSpan::Unselected)
        return {};
    const double length = c.length->kind == LengthSpan::ToImage ? t.axialLength : t.spacesLength;
    if (!passesFixed(length, c.length->range))
        return outsideFixed("length", length, c.length->range);
    return {};
}

// Number of lenses, cemented elements counted one by one.
Verdict lenses(const AdvancedCriteria& c, const Facts& t)
{
    if (!c.lenses)
        return {};
    const double count = t.lensCount;
    if (!passesFixed(count, *c.lenses))
        return outsideFixed("lens count", count, *c.lenses);
    return {};
}

// Mirrors: "yes" wants every node to reflect, "no" none.
Verdict mirrors(const AdvancedCriteria& c, const Facts& t)
{
    if (!c.mirrors || *c.mirrors == Answer::Unselected)
        return {};
    if (*c.mirrors == Answer::Yes && t.transmittingNodes > 0)
        return unmet("mirrors", "a transmitting node", "mirrors only");
    if (*c.mirrors == Answer::No && t.reflectingNodes > 0)
        return unmet("mirrors", "a reflecting node", "no mirrors");
    return {};
}

// Wavelengths, micrometres: the system's span must overlap the range. A
// system without wavelengths has NaN for both ends, which passes.
Verdict wavelengths(const AdvancedCriteria& c, const Facts& t)
{
    if (!c.wavelengths)
        return {};
    const double shortest = t.minWavelength;
    const double longest = t.maxWavelength;
    if (shortest > fixedValue(c.wavelengths->max))
        return outsideFixed("wavelengths", shortest, *c.wavelengths);
    if (longest < fixedValue(c.wavelengths->min))
        return outsideFixed("wavelengths", longest, *c.wavelengths);
    return {};
}

// Magnification, compared by its absolute value.
Verdict magnification(const AdvancedCriteria& c, const Facts& t)
{
    if (!c.magnification)
        return {};
    const double m = std::fabs(t.paraxial.magnification);
    if (!passesOptional(m, *c.magnification))
        return outsideOptional("magnification", m, *c.magnification);
    return {};
}

constexpr Step<AdvancedCriteria> steps[] = {
    backFocus,    objectKind,  objectSize, frontSegment, imageKind, imageSize, backSegment, aperture,
    stopPosition, telecentric, aspheres,   length,       lenses,    mirrors,   wavelengths, magnification,
};

} // namespace

std::span<const Step<AdvancedCriteria>> stepsOf(const AdvancedCriteria&)
{
    return steps;
}

} // namespace search
