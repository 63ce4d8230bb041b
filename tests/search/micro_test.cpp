// The microscope objective tab: finite object and image, then magnification,
// object field and front aperture, in that order.

#include <vector>

#include <gtest/gtest.h>

#include "lensbuilder.h"
#include "search/match.h"
#include "tabtest.h"
#include "vexa/osystem.h"
#include "ynutrace.h"

using namespace lenstest;
using namespace tabtest;
using search::MicroCriteria;

namespace {

// A thin lens of 20 mm with the object 22 mm in front: image at 220, -10x.
// Object half-height 0.5 (2y = 1), front aperture 0.25.
Lens objective(double objectSize = 0.5, char kind = 'p', double aperture = 0.25)
{
    return Lens{.objectFinite = true,
                .objectPosition = -22.0,
                .objectSize = objectSize,
                .surfaces = thinLens(20.0, 0.0),
                .stopValueKind = kind,
                .aperture = aperture};
}

MicroCriteria magnification(search::Bound min, search::Bound max)
{
    MicroCriteria c;
    c.magnification = range(min, max);
    return c;
}

MicroCriteria field(search::Bound min, search::Bound max)
{
    MicroCriteria c;
    c.field = range(min, max);
    return c;
}

MicroCriteria aperture(search::Bound min, search::Bound max)
{
    MicroCriteria c;
    c.aperture = range(min, max);
    return c;
}

} // namespace

TEST(Micro, TheFamilyIsTenTimes)
{
    EXPECT_NEAR(conjugate(objective(), -22.0).magnification, -10.0, 1e-9);
}

TEST(Micro, DecisionTable)
{
    Lens farObject = objective();
    farObject.objectFinite = false;
    farObject.objectPosition = 0.0;
    Lens farImage = objective();
    farImage.imageFinite = false;
    Lens noIndices = objective();
    noIndices.wavelengths = {};

    struct Case {
        const char* name;
        MicroCriteria criteria;
        Lens lens;
        Outcome want;
    };
    const Case cases[] = {
        {"every group off", {}, objective(), pass},
        {"object at infinity", {}, farObject, fail("object kind")},
        {"image at infinity", {}, farImage, fail("image kind")},

        // beta = -10, the sign counts.
        {"magnification -11 to -9", magnification(num(-11), num(-9)), objective(), pass},
        {"magnification -9.5 to -5", magnification(num(-9.5), num(-5)), objective(), fail("magnification")},
        {"magnification 9 to 11", magnification(num(9), num(11)), objective(), fail("magnification")},
        {"magnification up to -10.5", magnification(none(), num(-10.5)), objective(), fail("magnification")},
        {"magnification NaN passes", magnification(num(9), num(11)), noIndices, pass},

        // 2y = |2 x size|, mm.
        {"field up to 1, size 0.5", field(none(), num(1)), objective(0.5), pass},
        {"field up to 1, size 0.51", field(none(), num(1)), objective(0.51), fail("object field")},
        {"field up to 1, size -0.5", field(none(), num(1)), objective(-0.5), pass},
        {"field from 1, size 0.5", field(num(1), none()), objective(0.5), pass},
        {"field from 1, size -0.5", field(num(1), none()), objective(-0.5), pass},
        {"field from 1.1", field(num(1.1), none()), objective(0.5), fail("object field")},
        {"field held by the image, from 0.1", field(num(0.1), none()), objective(0.0), fail("object field")},
        {"field held by the image, up to 1", field(none(), num(1)), objective(0.0), pass},

        {"aperture of a stop diameter", aperture(none(), none()), objective(0.5, 'd'), fail("aperture kind")},
        {"aperture of a back aperture", aperture(none(), none()), objective(0.5, 'z'), fail("aperture kind")},
        {"aperture from 0.25, 0.25", aperture(num(0.25), none()), objective(0.5, 'p', 0.25), pass},
        {"aperture from 0.25, 0.65", aperture(num(0.25), none()), objective(0.5, 'p', 0.65), pass},
        {"aperture from 0.25, 0.1", aperture(num(0.25), none()), objective(0.5, 'p', 0.1),
         fail("front aperture")},
        {"aperture up to 0.5, 0.65", aperture(none(), num(0.5)), objective(0.5, 'p', 0.65),
         fail("front aperture")},
    };
    for (const Case& c : cases) {
        const auto s = build(c.lens);
        expectOutcome(search::explainMicro(c.criteria, *s), search::matchMicro(c.criteria, *s), c.want,
                      c.name);
    }
}

TEST(Micro, AperturePassesAnyRangeOnlyForAFrontAperture)
{
    Lens noStop = objective();
    noStop.stop = StopKind::NoStop;
    const search::Verdict v = search::explainMicro(aperture(none(), none()), *build(noStop));
    EXPECT_FALSE(v.matched);
    EXPECT_EQ(search::describe(v), "aperture kind no stop, wanted front");
    EXPECT_EQ(search::describe(search::explainMicro(aperture(none(), none()), *build(objective(0.5, 'z')))),
              "aperture kind back, wanted front");
}
