#include "search/fnumber.h"

#include <limits>

#include "vexa/ostop.h"
#include "vexa/osystem.h"

namespace search {

FNumber fNumber(const vexa::OSystem& s, const Paraxial& px)
{
    double D = std::numeric_limits<double>::quiet_NaN();
    if (s.stop)
        D = s.stop->kind == 'z' ? (2.0 * px.frontFocalLength) * s.stop->aperture : 2.0 * s.stop->aperture;
    return {D, px.backFocalLength / D};
}

} // namespace search
