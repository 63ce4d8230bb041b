#include "vexa/oobject.h"

#include <memory>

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

// The end nodes hold only second-order surfaces; any other element given is
// still owned here and so deleted rather than lost.
void OObject::setElement(OElement* e)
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

// Radians to degrees; a finite object has no field angle.
double OObject::fieldAngleDegrees() const
{
    if (finite)
        return 0.0;
    return size * 180.0 / 3.141592653589793;
}

} // namespace vexa
