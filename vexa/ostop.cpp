#include "vexa/ostop.h"

namespace vexa {

void OStop::reset()
{
    kind = 'd';
    aperture = 0.0;
}

std::unique_ptr<OStop> OStop::clone() const
{
    return std::make_unique<OStop>(*this);
}

void OApertureStop::reset()
{
    OStop::reset();
    node = nullptr;
}

std::unique_ptr<OStop> OApertureStop::clone() const
{
    return std::make_unique<OApertureStop>(*this);
}

void OEntrancePupil::reset()
{
    OStop::reset();
    position = 0.0;
}

std::unique_ptr<OStop> OEntrancePupil::clone() const
{
    return std::make_unique<OEntrancePupil>(*this);
}

} // namespace vexa
