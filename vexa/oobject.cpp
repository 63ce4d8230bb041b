#include "vexa/oobject.h"

#include "vexa/endnodesurface.h"
#include "vexa/osurface2.h"

namespace vexa {

OObject::OObject() = default;

OObject::~OObject() = default;

void OObject::reset()
{
    ONode::reset();
    position = 0.0;
    finite = false;
    auxFlag = true;
    surface.reset();
}

std::unique_ptr<ONode> OObject::clone() const
{
    auto copy = std::make_unique<OObject>();
    copyNodeValuesTo(*copy);
    copy->finite = finite;
    adoptEndSurface(copy->surface, surface ? surface->clone() : nullptr);
    copy->position = position;
    copy->auxFlag = auxFlag;
    return copy;
}

OElement* OObject::getElement() const
{
    return surface.get();
}

void OObject::setElement(std::unique_ptr<OElement> e)
{
    adoptEndSurface(surface, std::move(e));
}

double OObject::fieldAngleDegrees() const
{
    return endFieldAngleDegrees(finite, size);
}

} // namespace vexa
