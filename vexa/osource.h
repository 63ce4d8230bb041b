#pragma once

#include <vector>

namespace vexa {

// The light of the system. A wavelength is addressed by its position here.
class OSource {
public:
    OSource() = default;
    virtual ~OSource() = default;
    virtual void reset(); // empties both lists

    // Smallest and largest wavelength, micrometres; NaN when there is none.
    double minWavelength() const;
    double maxWavelength() const;

    std::vector<double> wavelengths; // micrometres
    std::vector<double> weights;     // parallel to wavelengths
};

} // namespace vexa
