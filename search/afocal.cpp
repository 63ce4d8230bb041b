/*
 * Weighs a system's paraxial power against its strongest node and its length, both gathered in one
 * pass over the chain.
 */
#include "search/afocal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "search/systemfacts.h"
#include "vexa/matrix.h"
#include "vexa/oalignment.h"
#include "vexa/oguide.h"
#include "vexa/onode.h"
#include "vexa/osystem.h"

namespace search {

namespace {

constexpr double afocalRatio = 1e-3;

} // namespace

bool isAfocal(const vexa::OSystem& s, const Paraxial& px)
{
    const double power = std::fabs(1.0 / px.backFocalLength);
    if (std::isnan(power))
        return false;
    const std::vector<vexa::ONode*> nodes = chainNodes(s);
    double strongest = 0.0; // 1/mm
    double length = 0.0;    // mm
    vexa::Matrix m(2, 2);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // A node's own matrix holds its power in C.
        s.chainMatrix(m, nodes[i], nodes[i], 0);
        // An infinite C kept here would let any finite power pass the first test below.
        if (std::isfinite(m.at(1, 0)))
            strongest = std::max(strongest, std::fabs(m.at(1, 0)));
        if (i > 0 && nodes[i]->guideIn && nodes[i]->guideIn->alignment)
            length += std::fabs(nodes[i]->guideIn->alignment->thickness());
    }
    // With a strongest power of 0.02 and a length of 100, power may reach 0.00002 and 0.00001, so
    // the length decides. Multiplying avoids a division by zero length.
    return power <= afocalRatio * strongest && power * length <= afocalRatio;
}

} // namespace search
