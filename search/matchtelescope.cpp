// Tab 1: telescopic systems, object and image at infinity.

#include <cmath>

#include "search/facts.h"
#include "search/matchwords.h"
#include "search/rangerule.h"
#include "search/tabsteps.h"

namespace search {

namespace {

// The kind of telescope that the nodes make, in the words of the type buttons.
const char* typeWord(bool someReflect, bool someTransmit)
{
    if (someReflect && someTransmit)
        return "catadioptric";
    if (someReflect)
        return "mirror";
    return someTransmit ? "lens" : "no surfaces";
}

Verdict imageKind(const TelescopeCriteria&, const Facts& s)
{
    if (s.imageFinite)
        return unmet("image kind", kindWord(true), kindWord(false));
    return {};
}

Verdict objectKind(const TelescopeCriteria&, const Facts& s)
{
    if (s.objectFinite)
        return unmet("object kind", kindWord(true), kindWord(false));
    return {};
}

// Here the generalised magnification is the angular one, with its sign.
Verdict magnification(const TelescopeCriteria& c, const Facts& s)
{
    const double gamma = s.paraxial.magnification;
    if (c.magnification && !passesOptional(gamma, *c.magnification))
        return outsideOptional("magnification", gamma, *c.magnification);
    return {};
}

// Only a front aperture gives the entrance pupil; other kinds skip the criterion.
Verdict pupil(const TelescopeCriteria& c, const Facts& s)
{
    if (c.pupil && s.stopKind == 'p') {
        const double D = 2.0 * s.aperture; // mm
        if (!passesOptional(D, *c.pupil))
            return outsideOptional("entrance pupil diameter", D, *c.pupil);
    }
    return {};
}

Verdict type(const TelescopeCriteria& c, const Facts& s)
{
    if (!c.type)
        return {};
    const bool someReflect = s.reflectingNodes > 0;
    const bool someTransmit = s.transmittingNodes > 0;
    // The stop's own node may be a plane in the light path.
    const bool transmitBesidesStop = s.transmittingNodes > (s.stopNodeTransmits ? 1 : 0);
    const char* found = typeWord(someReflect, someTransmit);
    // With no button selected any type passes.
    switch (*c.type) {
        case TelescopeType::Unselected:
            break;
        case TelescopeType::Mirror:
            if (transmitBesidesStop)
                return unmet("telescope type", found, "mirror");
            break;
        case TelescopeType::MirrorLens:
            if (!(someReflect && someTransmit))
                return unmet("telescope type", found, "catadioptric");
            break;
        case TelescopeType::Lens:
            if (someReflect && !someTransmit)
                return unmet("telescope type", found, "lens");
            break;
    }
    return {};
}

Verdict field(const TelescopeCriteria& c, const Facts& s)
{
    if (c.field) {
        const double fullField = std::fabs(2.0 * s.objectFieldAngle); // 2w, degrees
        if (!passesOptional(fullField, *c.field))
            return outsideOptional("field of view", fullField, *c.field);
    }
    return {};
}

constexpr Step<TelescopeCriteria> steps[] = {imageKind, objectKind, magnification, pupil, type, field};

} // namespace

std::span<const Step<TelescopeCriteria>> stepsOf(const TelescopeCriteria&)
{
    return steps;
}

} // namespace search
