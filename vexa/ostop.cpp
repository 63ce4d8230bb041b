#include "vexa/ostop.h"

namespace vexa {

void OStop::reset()
{
    kind = 'd';
    aperture = 0.0;
}

OStop* OStop::clone() const
{
    return new OStop(*this);
}

void OApertureStop::reset()
{
    OStop::reset();
    node = nullptr;
}

OApertureStop* OApertureStop::clone() const
{
    return new OApertureStop(*this);
}

void OEntrancePupil::reset()
{
    OStop::reset();
    position = 0.0;
}

OEntrancePupil* OEntrancePupil::clone() const
{
    return new OEntrancePupil(*this);
}

} // namespace vexa
