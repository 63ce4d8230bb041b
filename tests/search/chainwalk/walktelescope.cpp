// The reference test, walking the chain (see chainwalk.h).
// Tab 1: telescopic systems, object and image at infinity.

#include <cmath>

#include "chainwalk.h"
#include "search/matchwords.h"
#include "search/paraxial.h"
#include "search/rangerule.h"
#include "search/systemfacts.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/ostop.h"
#include "vexa/osystem.h"

namespace chainwalk {

using namespace search;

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

} // namespace

Verdict explainTelescope(const TelescopeCriteria& c, const vexa::OSystem& s)
{
    if (!s.object || !s.image)
        return missingEnds();
    // Here the generalised magnification is the angular one, with its sign.
    const double gamma = computeParaxial(s).magnification;

    if (s.image->finite)
        return unmet("image kind", kindWord(true), kindWord(false));
    if (s.object->finite)
        return unmet("object kind", kindWord(true), kindWord(false));

    if (c.magnification && !passesOptional(gamma, *c.magnification))
        return outsideOptional("magnification", gamma, *c.magnification);

    // Only a front aperture gives the entrance pupil; other kinds skip the criterion.
    if (c.pupil && s.stop && s.stop->kind == 'p') {
        const double D = 2.0 * s.stop->aperture; // mm
        if (!passesOptional(D, *c.pupil))
            return outsideOptional("entrance pupil diameter", D, *c.pupil);
    }

    if (c.type) {
        bool someReflect = false, someTransmit = false, transmitBesidesStop = false;
        for (const vexa::ONode* n : chainNodes(s)) {
            const bool r = reflects(*n);
            someReflect = someReflect || r;
            someTransmit = someTransmit || !r;
            // The stop's own node may be a plane in the light path.
            transmitBesidesStop = transmitBesidesStop || (!r && !s.isStopNode(n));
        }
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
    }

    if (c.field) {
        const double fullField = std::fabs(2.0 * s.object->fieldAngleDegrees()); // 2w, degrees
        if (!passesOptional(fullField, *c.field))
            return outsideOptional("field of view", fullField, *c.field);
    }
    return {};
}

} // namespace chainwalk
