#include "vexa/osurface2.h"

#include <iomanip>
#include <ostream>

namespace vexa {

void OSurface2::reset()
{
    m_curvature = 0.0;
    m_eccentricitySquared = 0.0;
}

// Radius (or "0" for a plane) left-adjusted in 10 columns, a space, then the
// conic term only when there is one. The left adjustment stays on the stream.
void OSurface2::print(std::ostream& os) const
{
    os << std::left << std::setw(10);
    if (m_curvature == 0.0)
        os << "0";
    else
        os << 1.0 / m_curvature;
    os << " ";
    if (m_eccentricitySquared != 0.0)
        os << "e^2=" << std::setw(5) << m_eccentricitySquared;
}

std::unique_ptr<OElement> OSurface2::clone() const
{
    return std::make_unique<OSurface2>(*this);
}

// mu = n / n' with both indices signed by their guides' directions; a mirror
// in one medium has mu = -1 and gives [[1, 0], [2c, -1]].
Matrix& OSurface2::refractionMatrix(Matrix& out, double mu, double k) const
{
    out.allocate(2, 2);
    out.at(0, 0) = 1.0;
    out.at(0, 1) = 0.0;
    out.at(1, 0) = (1.0 - mu) * (m_curvature * k);
    out.at(1, 1) = mu;
    return out;
}

} // namespace vexa
