/*
 * Copies what the tests need out of a loaded system into one flat record. computeFacts guards each
 * optional part (object, image, stop, source), so a system lacking some still yields a record,
 * with defaults or NaN in their place.
 */
#include "search/facts.h"

#include <limits>
#include <vector>

#include "search/afocal.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/osource.h"
#include "vexa/ostop.h"
#include "vexa/osystem.h"

namespace search {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

void stopFacts(const vexa::OSystem& s, Facts& f)
{
    // Set before the early return, so that a system without a stop carries NaN and not the field's
    // default 0.
    f.aperture = notANumber;
    if (!s.stop)
        return;
    f.stopKind = s.stop->kind;
    f.aperture = s.stop->aperture;
    if (const auto* pupil = dynamic_cast<const vexa::OEntrancePupil*>(s.stop.get())) {
        f.entrancePupil = true;
        f.entrancePupilPosition = pupil->position;
    }
    f.stopPosition = stopPosition(s);
    // One transmitting stop node is enough to set the flag; a reflecting one never clears it.
    for (const vexa::ONode* n : chainNodes(s))
        if (s.isStopNode(n) && !reflects(*n))
            f.stopNodeTransmits = true;
}

} // namespace

Facts computeFacts(const vexa::OSystem& s)
{
    Facts f;
    f.title = s.title;
    f.coaxial = isCoaxial(s);
    f.hasEnds = s.object && s.image;
    // Each end is read on its own, so a system with only one still has that end's values recorded.
    if (s.object) {
        f.objectFinite = s.object->finite;
        f.objectSize = s.object->size;
        f.objectPosition = s.object->position;
        f.objectFieldAngle = s.object->fieldAngleDegrees();
    }
    if (s.image) {
        f.imageFinite = s.image->finite;
        f.imageParaxialPlane = s.image->paraxialPlane;
        f.imageSize = s.image->size;
        f.imageDistance = s.image->distance;
        f.imageFieldAngle = s.image->fieldAngleDegrees();
    }
    f.paraxial = computeParaxial(s);
    // Must follow computeParaxial, whose back focal length isAfocal turns into the power it
    // judges.
    f.afocal = isAfocal(s, f.paraxial);
    f.fieldOnObjectSide = s.settings.fieldOnObjectSide;
    stopFacts(s, f);
    f.lensCount = lensCount(s);
    f.reflectingNodes = reflectingNodeCount(s);
    f.transmittingNodes = transmittingNodeCount(s);
    f.conicSurfaces = conicSurfaceCount(s);
    f.asphericSurfaces = asphericSurfaceCount(s);
    f.spacesLength = spacesLength(s);
    f.axialLength = s.axialLength();
    f.minWavelength = s.source ? s.source->minWavelength() : notANumber;
    f.maxWavelength = s.source ? s.source->maxWavelength() : notANumber;
    return f;
}

} // namespace search
