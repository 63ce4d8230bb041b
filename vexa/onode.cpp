#include "vexa/onode.h"

#include "vexa/oelement.h"
#include "vexa/oguide.h"

namespace vexa {

ONode::ONode() = default;

ONode::~ONode() = default;

void ONode::reset()
{
    element.reset();
    shape.reset();
    guideIn = nullptr;
    guideOut = nullptr;
    size = 0.0;
}

std::unique_ptr<ONode> ONode::clone() const
{
    auto copy = std::make_unique<ONode>();
    copyNodeValuesTo(*copy);
    return copy;
}

OElement* ONode::getElement() const
{
    return element.get();
}

void ONode::setElement(std::unique_ptr<OElement> e)
{
    element = std::move(e);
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
    auto e = element ? element->clone() : nullptr;
    auto s = shape ? shape->clone() : nullptr;
    target.element = std::move(e);
    target.shape = std::move(s);
    target.size = size;
    target.guideIn = guideIn;
    target.guideOut = guideOut;
}

} // namespace vexa
