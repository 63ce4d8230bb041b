// search::isAfocal: telescopes at their afocal separation, also as a file's
// rounded spacings leave them, against lenses whose focal length is only
// long, weak or thin.

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "lensbuilder.h"
#include "search/afocal.h"
#include "search/paraxial.h"
#include "vexa/osystem.h"

using namespace lenstest;

namespace {

// Thin lenses of focal lengths f1 and f2, `gap` apart.
std::vector<Surface> pair(double f1, double f2, double gap)
{
    std::vector<Surface> s = thinLens(f1, gap);
    for (const Surface& e : thinLens(f2, 0.0))
        s.push_back(e);
    return s;
}

TEST(Afocal, TelescopesButNotLenses)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Surface> surfaces;
        bool imageFinite;
        bool afocal;
    };
    const Case cases[] = {
        {"Kepler 100 + 10 at 110", pair(100.0, 10.0, 110.0), false, true},
        {"Galilean 100 - 25 at 75", pair(100.0, -25.0, 75.0), false, true},
        // A spacing written to six decimals leaves f' about 10^6 mm.
        {"Kepler spaced 1e-6 mm long", pair(100.0, 10.0, 110.000001), false, true},
        {"two mirrors 400 and 150 at the afocal separation",
         {mirror(-1.0 / 400.0, -125.0), mirror(-1.0 / 150.0, 0.0, +1)},
         false,
         true},
        {"a plane window", {{0.0, 5.0, 1.5}, {0.0, 0.0, 1.0}}, false, true},
        {"a single plane into glass", {{0.0, 0.0, 1.5}}, true, true},
        // f' 20000 mm: 180 times its length, a focal length all the same.
        {"Kepler spaced 0.05 mm long", pair(100.0, 10.0, 110.05), true, false},
        {"Kepler spaced 1 mm long", pair(100.0, 10.0, 111.0), true, false},
        {"singlet f' 100", thinLens(100.0, 0.0), true, false},
        // A thin close-up lens of f' 4 m: no length to compare with, but its
        // own surfaces are no stronger than the lens.
        {"thin lens f' 4000", thinLens(4000.0, 0.0), true, false},
        {"thick lens f' 10 m", {{1.0 / 5000.0, 10.0, 1.5}, {0.0, 0.0, 1.0}}, true, false},
        {"a curvature NaN", {{nan, 5.0, 1.5}, {0.0, 0.0, 1.0}}, true, false},
    };
    for (const Case& c : cases) {
        Lens lens;
        lens.imageFinite = c.imageFinite;
        lens.surfaces = c.surfaces;
        const auto s = build(lens);
        const search::Paraxial px = search::computeParaxial(*s);
        EXPECT_EQ(search::isAfocal(*s, px), c.afocal) << c.name << ": f' " << px.backFocalLength;
    }
}

} // namespace
