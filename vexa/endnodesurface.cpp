#include "vexa/endnodesurface.h"

#include "vexa/osurface2.h"

namespace vexa {

void adoptEndSurface(OSurface2*& surface, OElement* e)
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

double endFieldAngleDegrees(bool finite, double size)
{
    if (finite)
        return 0.0;
    return size * 180.0 / 3.141592653589793;
}

} // namespace vexa
