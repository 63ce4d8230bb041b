#include "vexa/oimage.h"

#include <memory>

#include "vexa/endnodesurface.h"
#include "vexa/osurface2.h"

namespace vexa {

OImage::~OImage()
{
    delete surface;
}

void OImage::reset()
{
    ONode::reset();
    distance = 0.0;
    paraxialPlane = true;
    finite = false;
    auxFlag = true;
    delete surface;
    surface = nullptr;
}

OImage* OImage::clone() const
{
    auto copy = std::make_unique<OImage>();
    copyNodeValuesTo(*copy);
    copy->finite = finite;
    copy->surface = surface ? surface->clone() : nullptr;
    copy->auxFlag = auxFlag;
    copy->distance = distance;
    copy->paraxialPlane = paraxialPlane;
    return copy.release();
}

OElement* OImage::getElement() const
{
    return surface;
}

void OImage::setElement(OElement* e)
{
    adoptEndSurface(surface, e);
}

double OImage::fieldAngleDegrees() const
{
    return endFieldAngleDegrees(finite, size);
}

} // namespace vexa
