#include "lensbuilder.h"

#include <stdexcept>

#include "vexa/oalignment.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/omedium.h"
#include "vexa/oobject.h"
#include "vexa/orasphere.h"
#include "vexa/osource.h"
#include "vexa/ostop.h"
#include "vexa/osurface2.h"

namespace lenstest {

namespace {

vexa::OHMedium* medium(vexa::OSystem& s, double index, std::size_t wavelengthCount)
{
    return s.media.addHomogeneous(std::vector<double>(wavelengthCount, index));
}

std::unique_ptr<vexa::OElement> element(const Surface& surface)
{
    vexa::OSurface2 base(surface.curvature, surface.eccentricitySquared);
    if (!surface.higherOrder)
        return base.clone();
    auto asphere = std::make_unique<vexa::ORAsphere>(base, 1.0, 'u');
    asphere->coefficients = {1e-7, -2e-11};
    return asphere;
}

double& thickness(vexa::OGuide* g)
{
    return g->alignment->thickness();
}

// Puts the stop plane where the reader would: behind or in front of surface i.
vexa::ONode* placeStopPlane(vexa::OSystem& s, int i, double d)
{
    const auto n = static_cast<int>(s.nodeCount);
    if (d > 0.0) {
        if (i == n)
            s.insertPlaneBeforeImage();
        else
            s.insertPlaneBefore(s.nodeAt(static_cast<std::uint32_t>(i + 1)));
        vexa::ONode* p = s.nodeAt(static_cast<std::uint32_t>(i + 1));
        thickness(p->guideOut) = i == n ? 0.0 : thickness(p->guideIn) - d;
        thickness(p->guideIn) = d;
        return p;
    }
    if (i <= 1) {
        s.insertPlaneAfterObject();
        vexa::ONode* p = s.object->next();
        thickness(p->guideOut) -= d;
        return p;
    }
    s.insertPlaneBefore(s.nodeAt(static_cast<std::uint32_t>(i)));
    vexa::ONode* p = s.nodeAt(static_cast<std::uint32_t>(i));
    thickness(p->guideIn) += d;
    thickness(p->guideOut) -= d;
    return p;
}

} // namespace

std::unique_ptr<vexa::OSystem> build(const Lens& lens)
{
    auto s = std::make_unique<vexa::OSystem>();
    s->createDefaultChain();
    s->object->finite = lens.objectFinite;
    s->object->position = lens.objectPosition;
    s->object->size = lens.objectSize;
    s->image->finite = lens.imageFinite;
    s->image->distance = lens.imageDistance;
    s->image->paraxialPlane = lens.paraxialPlane;
    s->image->size = lens.imageSize;
    s->source->reset();
    for (double w : lens.wavelengths) {
        s->source->wavelengths.push_back(w);
        s->source->weights.push_back(1.0);
    }
    const std::size_t w = lens.wavelengths.size();

    if (lens.stop == StopKind::EntrancePupil)
        s->stop = std::make_unique<vexa::OEntrancePupil>();
    else if (lens.stop == StopKind::ApertureStop)
        s->stop = std::make_unique<vexa::OApertureStop>();
    if (s->stop) {
        s->stop->kind = lens.stopValueKind;
        s->stop->aperture = lens.aperture;
    }

    s->object->guideOut->medium = medium(*s, lens.objectIndex, w);
    const auto count = lens.surfaces.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Surface& surface = lens.surfaces[i];
        auto node = std::make_unique<vexa::ONode>();
        node->setElement(element(surface));
        auto guide = std::make_unique<vexa::OGuide>();
        guide->medium = medium(*s, surface.index, w);
        guide->direction = surface.direction;
        if (i + 1 < count)
            thickness(guide.get()) = surface.thickness;
        s->appendNode(std::move(node), std::move(guide));
    }

    auto* stop = dynamic_cast<vexa::OApertureStop*>(s->stop.get());
    if (stop && lens.stopSurface > 0) {
        if (lens.stopSurface > static_cast<int>(count))
            throw std::invalid_argument("stop surface beyond the last surface");
        stop->node = lens.stopOffset == 0.0 ? s->nodeAt(static_cast<std::uint32_t>(lens.stopSurface))
                                            : placeStopPlane(*s, lens.stopSurface, lens.stopOffset);
    }
    return s;
}

std::vector<Surface> thinLens(double f, double gap)
{
    constexpr double glass = 1.5;
    return {Surface{1.0 / (f * (glass - 1.0)), 0.0, glass}, Surface{0.0, gap, 1.0}};
}

Surface mirror(double curvature, double thicknessAfter, int directionAfter)
{
    return Surface{curvature, thicknessAfter, 1.0, directionAfter};
}

} // namespace lenstest
