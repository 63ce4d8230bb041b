#include "vexa/oguide.h"

#include <limits>

#include "vexa/oalignment.h"
#include "vexa/onode.h"

namespace vexa {

OGuide::OGuide() : alignment(std::make_unique<OAxisAlignment>()) {}

OGuide::~OGuide() = default;

void OGuide::reset()
{
    medium = nullptr;
    from = nullptr;
    to = nullptr;
    direction = +1;
    if (alignment)
        alignment = std::make_unique<OAxisAlignment>();
}

void OGuide::replaceAlignment(std::unique_ptr<OAlignment> a)
{
    alignment = std::move(a);
}

// Transfer over the axial distance d, as stored (no direction factor):
// h' = h - d u, u' = u. A guide without an alignment has no distance: NaN.
Matrix& OGuide::translationMatrix(Matrix& out) const
{
    const double d = alignment ? alignment->thickness() : std::numeric_limits<double>::quiet_NaN();
    out.allocate(2, 2);
    out.at(0, 0) = 1.0;
    out.at(0, 1) = -d;
    out.at(1, 0) = 0.0;
    out.at(1, 1) = 1.0;
    return out;
}

OGuide* OGuide::nextGuide() const
{
    return to ? to->guideOut : nullptr;
}

} // namespace vexa
