#include "vexa/oobject.h"

#include <memory>

#include "vexa/endnodesurface.h"
#include "vexa/osurface2.h"

namespace vexa {

OObject::~OObject()
{
    delete surface;
}

void OObject::reset()
{
    ONode::reset();
    position = 0.0;
    finite = false;
    auxFlag = true;
    delete surface;
    surface = nullptr;
}

OObject* OObject::clone() const
{
    auto copy = std::make_unique<OObject>();
    copyNodeValuesTo(*copy);
    copy->finite = finite;
    copy->surface = surface ? surface->clone() : nullptr;
    copy->position = position;
    copy->auxFlag = auxFlag;
    return copy.release();
}

OElement* OObject::getElement() const
{
    return surface;
}

void OObject::setElement(OElement* e)
{
    adoptEndSurface(surface, e);
}

double OObject::fieldAngleDegrees() const
{
    return endFieldAngleDegrees(finite, size);
}

} // namespace vexa
