#include "vexa/orasphere.h"

#include <ostream>

namespace vexa {

ORAsphere::ORAsphere(const OSurface2& base, double h, char f) : OSurface2(base), height(h), form(f) {}

void ORAsphere::reset()
{
    OSurface2::reset();
    height = 1.0;
    coefficients.clear();
    form = 'u';
}

void ORAsphere::print(std::ostream& os) const
{
    OSurface2::print(os);
    if (coefficients.empty())
        return;
    os << (form == 'z' ? " hz=" : " hu=");
    os << height << " coeff=";
    for (double c : coefficients)
        os << c << " ";
}

std::unique_ptr<OElement> ORAsphere::clone() const
{
    return std::make_unique<ORAsphere>(*this);
}

} // namespace vexa
