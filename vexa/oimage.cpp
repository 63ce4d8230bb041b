#include "vexa/oimage.h"

#include "vexa/endnodesurface.h"
#include "vexa/osurface2.h"

namespace vexa {

OImage::OImage() = default;

OImage::~OImage() = default;

void OImage::reset()
{
    ONode::reset();
    distance = 0.0;
    paraxialPlane = true;
    finite = false;
    auxFlag = true;
    surface.reset();
}

std::unique_ptr<ONode> OImage::clone() const
{
    auto copy = std::make_unique<OImage>();
    copyNodeValuesTo(*copy);
    copy->finite = finite;
    adoptEndSurface(copy->surface, surface ? surface->clone() : nullptr);
    copy->auxFlag = auxFlag;
    copy->distance = distance;
    copy->paraxialPlane = paraxialPlane;
    return copy;
}

OElement* OImage::getElement() const
{
    return surface.get();
}

void OImage::setElement(std::unique_ptr<OElement> e)
{
    adoptEndSurface(surface, std::move(e));
}

double OImage::fieldAngleDegrees() const
{
    return endFieldAngleDegrees(finite, size);
}

} // namespace vexa
