#include "vexa/osource.h"

#include <limits>

namespace vexa {

void OSource::reset()
{
    wavelengths.clear();
    weights.clear();
}

// Micrometres; NaN for an empty list, which a file with no wavelengths gives.
double OSource::minWavelength() const
{
    if (wavelengths.empty())
        return std::numeric_limits<double>::quiet_NaN();
    double best = wavelengths.front();
    for (double w : wavelengths)
        if (w < best)
            best = w;
    return best;
}

double OSource::maxWavelength() const
{
    if (wavelengths.empty())
        return std::numeric_limits<double>::quiet_NaN();
    double best = wavelengths.front();
    for (double w : wavelengths)
        if (w > best)
            best = w;
    return best;
}

} // namespace vexa
