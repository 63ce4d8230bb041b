#pragma once

#include <vector>

#include "vexa/osurface2.h"

namespace vexa {

// Rotationally symmetric asphere: a second-order surface with higher-order
// coefficients. Paraxially only the vertex curvature counts.
class ORAsphere : public OSurface2 {
public:
    ORAsphere(const OSurface2& base, double height, char form);
    ORAsphere(const ORAsphere& other) = default;
    ~ORAsphere() override = default;

    void reset() override;
    void print(std::ostream& os) const override;
    std::unique_ptr<OElement> clone() const override;

    double height = 1.0;              // normalisation height of the coefficients, mm
    char form = 'u';                  // 'u' or 'z': form of the coefficient list
    std::vector<double> coefficients; // in file order
};

} // namespace vexa
