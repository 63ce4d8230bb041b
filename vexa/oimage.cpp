#include "vexa/oimage.h"

#include <memory>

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

// The end nodes hold only second-order surfaces; any other element given is
// still owned here and so deleted rather than lost.
void OImage::setElement(OElement* e)
{
    auto* s = dynamic_cast<OSurface2*>(e);
    if (e && !s) {
        delete e;
        return;
    }
    if (s != surface)
        delete surface;
    surface = s;
}

// Radians to degrees; a finite image has no field angle.
double OImage::fieldAngleDegrees() const
{
    if (finite)
        return 0.0;
    return size * 180.0 / 3.141592653589793;
}

} // namespace vexa
