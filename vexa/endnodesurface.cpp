#include "vexa/endnodesurface.h"

#include "vexa/osurface2.h"

namespace vexa {

void adoptEndSurface(std::unique_ptr<OSurface2>& surface, std::unique_ptr<OElement> e)
{
    if (e && !dynamic_cast<OSurface2*>(e.get()))
        return;
    surface.reset(static_cast<OSurface2*>(e.release()));
}

double endFieldAngleDegrees(bool finite, double size)
{
    if (finite)
        return 0.0;
    return size * 180.0 / 3.141592653589793;
}

} // namespace vexa
