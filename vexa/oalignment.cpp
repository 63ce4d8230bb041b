#include "vexa/oalignment.h"

#include <cmath>

namespace vexa {

std::unique_ptr<OAlignment> OAxisAlignment::clone() const
{
    return std::make_unique<OAxisAlignment>(*this);
}

OSpaceAlignment::OSpaceAlignment() : steps{AlignmentStep{3, 0.0}}
{
    rotation.setIdentity(3);
}

void OSpaceAlignment::reset()
{
    // Zeros in the same sizes; the rotation is not the identity after a reset.
    rotation.allocate(3, 3);
    shift.allocate(3, 1);
    steps.clear();
}

std::unique_ptr<OAlignment> OSpaceAlignment::clone() const
{
    return std::make_unique<OSpaceAlignment>(*this);
}

double& OSpaceAlignment::thickness()
{
    for (AlignmentStep& s : steps)
        if (s.axis == 3)
            return s.value;
    steps.push_back(AlignmentStep{3, 0.0});
    return steps.back().value;
}

double OSpaceAlignment::separation() const
{
    if (!shift.data || shift.rows * shift.columns < 3)
        return 0.0;
    const double s0 = shift.data[0];
    const double s1 = shift.data[1];
    const double s2 = shift.data[2];
    return std::sqrt(s1 * s1 + s0 * s0 + s2 * s2);
}

} // namespace vexa
