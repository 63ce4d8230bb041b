#pragma once

#include "vexa/oelement.h"

namespace vexa {

// Second-order surface of revolution: a sphere or a conic, given by its
// vertex curvature and squared eccentricity.
class OSurface2 : public OSurface {
public:
    OSurface2() = default;
    OSurface2(double curvature, double eccentricitySquared)
        : m_curvature(curvature), m_eccentricitySquared(eccentricitySquared)
    {
    }
    OSurface2(const OSurface2& other) = default;

    void reset() override; // curvature and e^2 to 0, keeps the name
    double curvature() const override { return m_curvature; }
    void setCurvature(double c) override { m_curvature = c; }
    double eccentricitySquared() const override { return m_eccentricitySquared; }
    void setEccentricitySquared(double e2) override { m_eccentricitySquared = e2; }
    void print(std::ostream& os) const override;
    std::unique_ptr<OElement> clone() const override;
    Matrix& refractionMatrix(Matrix& out, double mu, double k) const override;

protected:
    // The members carry a prefix because the operations of the same names
    // are the element's interface.
    double m_curvature = 0.0;           // 1/mm; 0 is a plane
    double m_eccentricitySquared = 0.0; // 0 for a sphere
};

} // namespace vexa
