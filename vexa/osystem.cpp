#include "vexa/osystem.h"

#include <algorithm>
#include <memory>

#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/osource.h"
#include "vexa/ostop.h"
#include "vexa/osurface2.h"
#include "vexa/ozone.h"

namespace vexa {

namespace {

template <typename T>
bool contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

OSystem::~OSystem()
{
    OSystem::clear();
}

void OSystem::clear()
{
    // The chain hangs from the end nodes, so it goes before them.
    deleteChain();
    delete stop;
    stop = nullptr;
    delete source;
    source = nullptr;
    delete object;
    object = nullptr;
    delete image;
    image = nullptr;
    for (OZone* z : zones)
        delete z;
    zones.clear();
    nodeCount = 0;
}

// Deletes every guide and every intermediate node reachable from either end
// node, and unlinks the end nodes. Walking from both ends and remembering
// what was seen copes with a chain left half-linked or without one of its
// ends, and never deletes anything twice.
void OSystem::deleteChain()
{
    std::vector<OGuide*> guides;
    std::vector<ONode*> nodes;
    auto isEnd = [this](const ONode* n) { return n == object || n == image; };

    for (OGuide* g = object ? object->guideOut : nullptr; g && !contains(guides, g);) {
        guides.push_back(g);
        ONode* n = g->to;
        if (!n || isEnd(n) || contains(nodes, n))
            break;
        nodes.push_back(n);
        g = n->guideOut;
    }
    for (OGuide* g = image ? image->guideIn : nullptr; g && !contains(guides, g);) {
        guides.push_back(g);
        ONode* n = g->from;
        if (!n || isEnd(n) || contains(nodes, n))
            break;
        nodes.push_back(n);
        g = n->guideIn;
    }

    for (OGuide* g : guides)
        delete g;
    for (ONode* n : nodes)
        delete n;
    if (object)
        object->guideOut = nullptr;
    if (image)
        image->guideIn = nullptr;
}

void OSystem::createDefaultChain()
{
    // Everything is made before anything is linked, so a failed allocation
    // leaves the system as it was.
    auto newSource = std::make_unique<OSource>();
    newSource->wavelengths.push_back(0.55);
    newSource->weights.push_back(1.0);
    auto newObject = std::make_unique<OObject>();
    auto newImage = std::make_unique<OImage>();
    auto guide = std::make_unique<OGuide>();

    // Meant for an empty system; a chain already there is released rather
    // than lost.
    if (source || object || image) {
        deleteChain();
        delete source;
        delete object;
        delete image;
    }

    source = newSource.release();
    object = newObject.release();
    image = newImage.release();
    OGuide* g = guide.release();
    object->guideOut = g;
    image->guideIn = g;
    g->from = object;
    g->to = image;
    nodeCount = 0;
}

ONode* OSystem::nodeAt(std::uint32_t steps) const
{
    ONode* n = object;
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

void OSystem::appendNode(ONode* node, OGuide* guide)
{
    linkBefore(image, node, guide);
    ++nodeCount;
}

void OSystem::insertPlaneBefore(ONode* target)
{
    auto guide = std::make_unique<OGuide>();
    auto node = std::make_unique<ONode>();
    auto plane = std::make_unique<OSurface2>();
    node->setElement(plane.release());

    // The plane lies in the space it splits and transmits: same medium and
    // same direction of travel on both sides.
    guide->medium = target->guideIn->medium;
    guide->direction = target->guideIn->direction;
    linkBefore(target, node.release(), guide.release());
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
    insertPlaneBefore(image);
}

} // namespace vexa
