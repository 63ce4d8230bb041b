#include "vexa/onode.h"

#include <memory>

#include "vexa/oelement.h"
#include "vexa/oguide.h"

namespace vexa {

ONode::~ONode()
{
    delete element;
    delete shape;
}

void ONode::reset()
{
    delete element;
    element = nullptr;
    delete shape;
    shape = nullptr;
    guideIn = nullptr;
    guideOut = nullptr;
    size = 0.0;
}

ONode* ONode::clone() const
{
    auto copy = std::make_unique<ONode>();
    copyNodeValuesTo(*copy);
    return copy.release();
}

OElement* ONode::getElement() const
{
    return element;
}

void ONode::setElement(OElement* e)
{
    // The node owns its element: one set before would otherwise be lost.
    if (e != element)
        delete element;
    element = e;
}

// A node without the guide in that direction ends the walk.
ONode* ONode::next() const
{
    return guideOut ? guideOut->to : nullptr;
}

ONode* ONode::previous() const
{
    return guideIn ? guideIn->from : nullptr;
}

// The guides are links, copied as they are; the owned element and shape are
// cloned so that each node deletes only its own.
void ONode::copyNodeValuesTo(ONode& target) const
{
    std::unique_ptr<OElement> e(element ? element->clone() : nullptr);
    std::unique_ptr<geom::GShape<double>> s(shape ? shape->clone() : nullptr);
    delete target.element;
    delete target.shape;
    target.element = e.release();
    target.shape = s.release();
    target.size = size;
    target.guideIn = guideIn;
    target.guideOut = guideOut;
}

} // namespace vexa
