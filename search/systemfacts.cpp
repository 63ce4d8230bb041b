#include "search/systemfacts.h"

#include <limits>

#include "vexa/oalignment.h"
#include "vexa/oelement.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/omedium.h"
#include "vexa/oobject.h"
#include "vexa/orasphere.h"
#include "vexa/ostop.h"
#include "vexa/osystem.h"

namespace search {

using vexa::ONode;
using vexa::OSystem;

bool isCoaxial(const OSystem& s)
{
    const vexa::OGuide* first = s.object ? s.object->guideOut : nullptr;
    return !(first && dynamic_cast<const vexa::OSpaceAlignment*>(first->alignment.get()));
}

std::vector<ONode*> chainNodes(const OSystem& s)
{
    std::vector<ONode*> nodes;
    if (!s.object || !s.image)
        return nodes;
    for (ONode* n = s.object->next(); n && n != s.image.get(); n = n->next())
        nodes.push_back(n);
    return nodes;
}

bool reflects(const ONode& n)
{
    return n.guideIn && n.guideOut && n.guideIn->direction != n.guideOut->direction;
}

int lensCount(const OSystem& s)
{
    int count = 0;
    for (const ONode* n : chainNodes(s)) {
        const vexa::OGuide* g = n->guideOut;
        if (g && g->medium && g->medium->index(0) * static_cast<double>(g->direction) > 1.0)
            ++count;
    }
    return count;
}

int reflectingNodeCount(const OSystem& s)
{
    int count = 0;
    for (const ONode* n : chainNodes(s))
        if (reflects(*n))
            ++count;
    return count;
}

int transmittingNodeCount(const OSystem& s)
{
    int count = 0;
    for (const ONode* n : chainNodes(s))
        if (!reflects(*n))
            ++count;
    return count;
}

int conicSurfaceCount(const OSystem& s)
{
    int count = 0;
    for (const ONode* n : chainNodes(s))
        if (const vexa::OElement* e = n->getElement(); e && !(e->eccentricitySquared() == 0.0))
            ++count;
    return count;
}

int asphericSurfaceCount(const OSystem& s)
{
    int count = 0;
    for (const ONode* n : chainNodes(s))
        if (dynamic_cast<const vexa::ORAsphere*>(n->getElement()))
            ++count;
    return count;
}

StopPosition stopPosition(const OSystem& s)
{
    const std::vector<ONode*> nodes = chainNodes(s);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!s.isStopNode(nodes[i]))
            continue;
        if (i == 0)
            return StopPosition::Before;
        return i + 1 == nodes.size() ? StopPosition::Behind : StopPosition::Inside;
    }
    return StopPosition::None;
}

double spacesLength(const OSystem& s)
{
    const std::vector<ONode*> nodes = chainNodes(s);
    double length = 0.0;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const vexa::OGuide* g = nodes[i]->guideIn;
        length += g && g->alignment ? g->alignment->thickness() : std::numeric_limits<double>::quiet_NaN();
    }
    return length;
}

} // namespace search
