#include "vexa/osystem.h"

#include <memory>
#include <utility>

#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/osource.h"
#include "vexa/ostop.h"
#include "vexa/osurface2.h"
#include "vexa/ozone.h"

namespace vexa {

OSystem::OSystem() = default;

OSystem::~OSystem() = default;

void OSystem::clear()
{
    m_chainGuides.clear();
    m_chainNodes.clear();
    stop.reset();
    source.reset();
    object.reset();
    image.reset();
    zones.clear();
    nodeCount = 0;
}

void OSystem::createDefaultChain()
{
    // Everything is made before anything is replaced, so a failed
    // allocation leaves the system as it was.
    auto newSource = std::make_unique<OSource>();
    newSource->wavelengths.push_back(0.55);
    newSource->weights.push_back(1.0);
    auto newObject = std::make_unique<OObject>();
    auto newImage = std::make_unique<OImage>();
    std::vector<std::unique_ptr<OGuide>> guides;
    guides.push_back(std::make_unique<OGuide>());

    // Meant for an empty system; a chain already there is released rather
    // than lost.
    OGuide* g = guides.front().get();
    m_chainGuides = std::move(guides);
    m_chainNodes.clear();
    source = std::move(newSource);
    object = std::move(newObject);
    image = std::move(newImage);
    object->guideOut = g;
    image->guideIn = g;
    g->from = object.get();
    g->to = image.get();
    nodeCount = 0;
}

ONode* OSystem::nodeAt(std::uint32_t steps) const
{
    ONode* n = object.get();
    for (std::uint32_t i = 0; i < steps; ++i) {
        if (!n)
            return nullptr;
        n = n->next();
    }
    return n;
}

namespace {

// Links node and its outgoing guide in front of target:
// ... -old-> target  becomes  ... -old-> node -guide-> target.
void linkBefore(ONode* target, ONode* node, OGuide* guide)
{
    OGuide* old = target->guideIn;
    guide->from = node;
    node->guideOut = guide;
    guide->to = target;
    target->guideIn = guide;
    node->guideIn = old;
    old->to = node;
}

} // namespace

void OSystem::reserveChainRoom()
{
    m_chainNodes.reserve(m_chainNodes.size() + 1);
    m_chainGuides.reserve(m_chainGuides.size() + 1);
}

void OSystem::keepChainPiece(std::unique_ptr<ONode> node, std::unique_ptr<OGuide> guide)
{
    m_chainNodes.push_back(std::move(node));
    m_chainGuides.push_back(std::move(guide));
}

void OSystem::appendNode(std::unique_ptr<ONode> node, std::unique_ptr<OGuide> guide)
{
    reserveChainRoom();
    linkBefore(image.get(), node.get(), guide.get());
    keepChainPiece(std::move(node), std::move(guide));
    ++nodeCount;
}

void OSystem::insertPlaneBefore(ONode* target)
{
    auto guide = std::make_unique<OGuide>();
    auto node = std::make_unique<ONode>();
    node->setElement(std::make_unique<OSurface2>());
    reserveChainRoom();

    // The plane lies in the space it splits and transmits: same medium and
    // same direction of travel on both sides.
    guide->medium = target->guideIn->medium;
    guide->direction = target->guideIn->direction;
    linkBefore(target, node.get(), guide.get());
    keepChainPiece(std::move(node), std::move(guide));
    ++nodeCount;
}

void OSystem::insertPlaneAfterObject()
{
    // The target's incoming guide is the object's outgoing one, so the new
    // guide takes the medium and direction of the object's space.
    insertPlaneBefore(object->next());
}

void OSystem::insertPlaneBeforeImage()
{
    insertPlaneBefore(image.get());
}

} // namespace vexa
