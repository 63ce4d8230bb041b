// The reference test, walking the chain (see chainwalk.h).
// Tab 0: the general search over many characteristics. The kinds of object
// and image are criteria like the others. Each criterion is one step of the
// table at the end; a step passes when its criterion is off.

#include <cmath>
#include <string>
#include <vector>

#include "chainwalk.h"
#include "search/matchwords.h"
#include "search/paraxial.h"
#include "search/rangerule.h"
#include "search/systemfacts.h"
#include "vexa/oelement.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/orasphere.h"
#include "vexa/osource.h"
#include "vexa/ostop.h"
#include "vexa/osystem.h"

namespace chainwalk {

using namespace search;

namespace {

// The system under test, with what more than one step reads of it.
struct Candidate {
    const vexa::OSystem& s;
    const vexa::OObject& object;
    const vexa::OImage& image;
    Paraxial px;
    std::vector<vexa::ONode*> nodes;
    // Without surfaces neither end of the chain exists, so no stop lies on it.
    const vexa::ONode* first;
    const vexa::ONode* last;
};

using Step = Verdict (*)(const AdvancedCriteria& c, const Candidate& t);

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
Verdict backFocus(const AdvancedCriteria& c, const Candidate& t)
{
    if (c.backFocus && !passesOptional(t.px.backFocalLength, *c.backFocus))
        return outsideOptional("focal length", t.px.backFocalLength, *c.backFocus);
    return {};
}

// The kind of the object or the image, as `criterion` names it.
Verdict kindOf(const char* criterion, const std::optional<Distance>& wanted, bool finite)
{
    if (wanted && finite != (*wanted == Distance::Near))
        return unmet(criterion, kindWord(finite), kindWord(!finite));
    return {};
}

Verdict objectKind(const AdvancedCriteria& c, const Candidate& t)
{
    return kindOf("object kind", c.object, t.object.finite);
}

// Object size: mm when finite, decimal degrees when far; signed, not doubled.
Verdict objectSize(const AdvancedCriteria& c, const Candidate& t)
{
    if (!c.objectSize)
        return {};
    const double size = t.object.finite ? t.object.size : t.object.fieldAngleDegrees();
    if (!passesOptional(size, *c.objectSize))
        return outsideOptional("object size", size, *c.objectSize);
    return {};
}

// Front segment: the object position as stored, mm.
Verdict frontSegment(const AdvancedCriteria& c, const Candidate& t)
{
    if (c.frontSegment && !passesFixed(t.object.position, *c.frontSegment))
        return outsideFixed("front segment", t.object.position, *c.frontSegment);
    return {};
}

Verdict imageKind(const AdvancedCriteria& c, const Candidate& t)
{
    return kindOf("image kind", c.image, t.image.finite);
}

// Image size: mm when finite, decimal degrees when far.
Verdict imageSize(const AdvancedCriteria& c, const Candidate& t)
{
    if (!c.imageSize)
        return {};
    const double size = t.image.finite ? t.image.size : t.image.fieldAngleDegrees();
    if (!passesFixed(size, *c.imageSize))
        return outsideFixed("image size", size, *c.imageSize);
    return {};
}

// Back segment S', mm, from the reference the criterion names.
Verdict backSegment(const AdvancedCriteria& c, const Candidate& t)
{
    if (!c.backSegment)
        return {};
    const BackSegmentFrom from = t.image.paraxialPlane ? BackSegmentFrom::Gauss : BackSegmentFrom::Surface;
    if (c.backSegment->kind != from)
        return unmet("back segment reference", backSegmentWord(from), backSegmentWord(c.backSegment->kind));
    const double segment = t.image.paraxialPlane ? t.px.imagePosition + t.image.distance : t.image.distance;
    if (!passesFixed(segment, c.backSegment->range))
        return outsideFixed("back segment", segment, c.backSegment->range);
    return {};
}

// Aperture of the kind the criterion names; a stop diameter is twice the
// stored semi-diameter.
Verdict aperture(const AdvancedCriteria& c, const Candidate& t)
{
    if (!c.aperture)
        return {};
    const vexa::OStop* stop = t.s.stop.get();
    const char wanted = apertureKindOf(c.aperture->kind);
    if (!stop || stop->kind != wanted)
        return unmet("aperture kind", apertureKindWord(stop ? std::optional(stop->kind) : std::nullopt),
                     apertureModeWord(c.aperture->kind));
    const double value = wanted == 'd' ? 2.0 * stop->aperture : stop->aperture;
    if (!passesFixed(value, c.aperture->range))
        return outsideFixed("aperture", value, c.aperture->range);
    return {};
}

// Stop position, a part of the aperture criterion. An entrance pupil, or a
// stop on no node, counts as inside, like a stop between first and last.
Verdict stopPosition(const AdvancedCriteria& c, const Candidate& t)
{
    if (!c.stopPosition || !c.aperture)
        return {};
    const AperturePosition found = t.s.isStopNode(t.first)  ? AperturePosition::Before
                                   : t.s.isStopNode(t.last) ? AperturePosition::Behind
                                                            : AperturePosition::Inside;
    if (*c.stopPosition != found)
        return unmet("stop position", positionWord(found), positionWord(*c.stopPosition));
    return {};
}

// Telecentric path: the stop on the first node at the front focal point, so
// that the chief rays leave parallel to the axis.
Verdict telecentric(const AdvancedCriteria& c, const Candidate& t)
{
    if (!c.telecentric)
        return {};
    const bool onFirst = t.s.isStopNode(t.first);
    if (*c.telecentric == Answer::Yes) {
        if (!onFirst)
            return unmet("telecentric path", "stop not on the first surface", "stop on the first surface");
        // Written as a rejection, so that a NaN sF passes.
        if (std::fabs(t.px.frontFocalDistance) > telecentricTolerance)
            return outsideFixed("telecentric path", t.px.frontFocalDistance,
                                Range{-telecentricTolerance, telecentricTolerance});
    }
    if (*c.telecentric == Answer::No && (onFirst || t.s.isStopNode(t.last)))
        return unmet("telecentric path", onFirst ? "stop on the first surface" : "stop on the last surface",
                     "stop inside");
    return {};
}

// Aspheres: each kind present must be allowed.
Verdict aspheres(const AdvancedCriteria& c, const Candidate& t)
{
    if (!c.aspheres)
        return {};
    const AllowedAspheres allowed = *c.aspheres;
    const bool conicAllowed = allowed == AllowedAspheres::Conic || allowed == AllowedAspheres::Any;
    const bool higherAllowed = allowed == AllowedAspheres::Higher || allowed == AllowedAspheres::Any;
    for (const vexa::ONode* n : t.nodes) {
        const vexa::OElement* e = n->getElement();
        // NaN counts as not 0.
        if (e && !(e->eccentricitySquared() == 0.0) && !conicAllowed)
            return unmet("aspheres", "conic", asphereWord(allowed));
    }
    for (const vexa::ONode* n : t.nodes)
        if (dynamic_cast<const vexa::ORAsphere*>(n->getElement()) && !higherAllowed)
            return unmet("aspheres", "higher", asphereWord(allowed));
    return {};
}

// Length, mm. With no span selected no length is asked for, and the
// criterion passes.
Verdict length(const AdvancedCriteria& c, const Candidate& t)
{
    if (!c.length || c.length->kind == LengthSpan::Unselected)
        return {};
    const double length = c.length->kind == LengthSpan::ToImage ? t.s.axialLength() : spacesLength(t.s);
    if (!passesFixed(length, c.length->range))
        return outsideFixed("length", length, c.length->range);
    return {};
}

// Number of lenses, cemented elements counted one by one.
Verdict lenses(const AdvancedCriteria& c, const Candidate& t)
{
    if (!c.lenses)
        return {};
    const double count = lensCount(t.s);
    if (!passesFixed(count, *c.lenses))
        return outsideFixed("lens count", count, *c.lenses);
    return {};
}

// Mirrors: "yes" wants every node to reflect, "no" none.
Verdict mirrors(const AdvancedCriteria& c, const Candidate& t)
{
    if (!c.mirrors || *c.mirrors == Answer::Unselected)
        return {};
    for (const vexa::ONode* n : t.nodes) {
        const bool r = reflects(*n);
        if (!r && *c.mirrors == Answer::Yes)
            return unmet("mirrors", "a transmitting node", "mirrors only");
        if (r && *c.mirrors == Answer::No)
            return unmet("mirrors", "a reflecting node", "no mirrors");
    }
    return {};
}

// Wavelengths, micrometres: the system's span must overlap the range.
Verdict wavelengths(const AdvancedCriteria& c, const Candidate& t)
{
    if (!c.wavelengths || !t.s.source)
        return {};
    const double shortest = t.s.source->minWavelength();
    const double longest = t.s.source->maxWavelength();
    if (shortest > fixedValue(c.wavelengths->max))
        return outsideFixed("wavelengths", shortest, *c.wavelengths);
    if (longest < fixedValue(c.wavelengths->min))
        return outsideFixed("wavelengths", longest, *c.wavelengths);
    return {};
}

// Magnification, compared by its absolute value.
Verdict magnification(const AdvancedCriteria& c, const Candidate& t)
{
    if (!c.magnification)
        return {};
    const double m = std::fabs(t.px.magnification);
    if (!passesOptional(m, *c.magnification))
        return outsideOptional("magnification", m, *c.magnification);
    return {};
}

// The criteria in the order they are tested; the first that rejects decides.
constexpr Step steps[] = {
    backFocus,    objectKind,  objectSize, frontSegment, imageKind, imageSize, backSegment, aperture,
    stopPosition, telecentric, aspheres,   length,       lenses,    mirrors,   wavelengths, magnification,
};

} // namespace

Verdict explainAdvanced(const AdvancedCriteria& c, const vexa::OSystem& s)
{
    if (!s.object || !s.image)
        return missingEnds();
    std::vector<vexa::ONode*> nodes = chainNodes(s);
    const vexa::ONode* first = nodes.empty() ? nullptr : nodes.front();
    const vexa::ONode* last = nodes.empty() ? nullptr : nodes.back();
    const Candidate t{s, *s.object, *s.image, computeParaxial(s), std::move(nodes), first, last};
    for (const Step step : steps) {
        Verdict v = step(c, t);
        if (!v.matched)
            return v;
    }
    return {};
}

} // namespace chainwalk
