// The telescope tab: object and image at infinity, then magnification,
// entrance pupil, telescope type and field of view, in that order.

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "lensbuilder.h"
#include "search/match.h"
#include "tabtest.h"
#include "vexa/osystem.h"

using namespace lenstest;
using namespace tabtest;
using search::TelescopeCriteria;

namespace {

// Two thin lenses at the afocal separation: angular magnification -f1/f2.
std::vector<Surface> afocalPair(double f1, double f2)
{
    // The second argument is the distance behind the lens, so the pair stands f1 + f2 apart: 100 +
    // 10 = 110 for the 10x telescope. The rear focus of the first lens then meets the front focus
    // of the second, which makes the output afocal. The second lens ends the chain with distance
    // 0.
    std::vector<Surface> s = thinLens(f1, f1 + f2);
    for (const Surface& e : thinLens(f2, 0.0))
        s.push_back(e);
    return s;
}

// Keplerian telescope of 10x, stop on the objective with a front aperture
// of 25 (entrance pupil 50 mm), half field 0.02 rad (2w = 2.29 degrees).
Lens kepler()
{
    // Kind 'p' makes the aperture a front one, which the pupil criterion needs in order to apply
    // at all; other kinds skip it.
    return Lens{.objectSize = 0.02,
                .imageFinite = false,
                .surfaces = afocalPair(100.0, 10.0),
                .stopValueKind = 'p',
                .aperture = 25.0};
}

// Surfaces and stop change together because the stop refers to a surface by its number in the
// list. Unless told otherwise the stop returns to the first surface. The lens is taken by value,
// so the caller's copy stays as it was.
Lens withSurfaces(Lens lens, std::vector<Surface> surfaces, int stopSurface = 1, double stopOffset = 0.0)
{
    lens.surfaces = std::move(surfaces);
    lens.stopSurface = stopSurface;
    lens.stopOffset = stopOffset;
    return lens;
}

// Concave primary and convex secondary, light forwards again behind the secondary.
const std::vector<Surface> twoMirrors{mirror(-1.0 / 400.0, -150.0), mirror(-1.0 / 150.0, 0.0, +1)};
// A mirror, then a lens passed backwards.
const std::vector<Surface> mirrorAndLens{
    mirror(-1.0 / 300.0, -100.0), {-0.02, -3.0, 1.5, -1}, {0.0, 0.0, 1.0, -1}};

// Fills a single group and leaves the rest off. The bounds are signed: the Keplerian pair has -10,
// so 5 to 15 does not match it.
TelescopeCriteria magnification(search::Bound min, search::Bound max)
{
    TelescopeCriteria c;
    c.magnification = range(min, max);
    return c;
}

TelescopeCriteria pupil(search::Bound min, search::Bound max)
{
    TelescopeCriteria c;
    c.pupil = range(min, max);
    return c;
}

// Short names keep the table rows readable. The third is LensType because Lens already names the
// builder's struct in this scope.
constexpr search::TelescopeType Mirror = search::TelescopeType::Mirror;
constexpr search::TelescopeType MirrorLens = search::TelescopeType::MirrorLens;
constexpr search::TelescopeType LensType = search::TelescopeType::Lens;
constexpr search::TelescopeType NoButton = search::TelescopeType::Unselected;

// Passing NoButton still sets the group, with no type chosen in it. That differs from leaving the
// group unset, and both are expected to match.
TelescopeCriteria type(search::TelescopeType t)
{
    TelescopeCriteria c;
    c.type = t;
    return c;
}

TelescopeCriteria field(search::Bound min, search::Bound max)
{
    TelescopeCriteria c;
    c.field = range(min, max);
    return c;
}

} // namespace

TEST(Telescope, DecisionTable)
{
    Lens finiteImage = kepler();
    finiteImage.imageFinite = true;
    Lens finiteObject = kepler();
    finiteObject.objectFinite = true;
    finiteObject.objectPosition = -1000.0;
    // Copies the lens with the finite image and adds a finite object, so the name reported shows
    // that the image is checked first.
    Lens bothFinite = finiteImage;
    bothFinite.objectFinite = true;
    // Same aperture number, but given as a stop diameter. A pupil range from 51 would reject the
    // Keplerian pupil of 50, so a pass here shows that the criterion was skipped.
    Lens diameterStop = kepler();
    diameterStop.stopValueKind = 'd';
    Lens noIndices = kepler(); // media without an index: every paraxial value NaN
    noIndices.wavelengths = {};
    // The field is compared by size, not by sign: -0.02 rad must still give 2w = 2.29 degrees and
    // lie within 1 to 3.
    Lens negativeField = kepler();
    negativeField.objectSize = -0.02;
    Lens fieldOnImage = kepler(); // the field value held by the image: object size 0
    fieldOnImage.objectSize = 0.0;

    // The three mirror systems differ in the stop alone: on the primary, on the secondary, and as
    // a plane 50 behind the primary. Light runs backwards there, so -50 falls within the space of
    // -150 and adds a transmitting node between the mirrors.
    const Lens mirrors = withSurfaces(kepler(), twoMirrors);
    const Lens mirrorsStopOnSecondary = withSurfaces(kepler(), twoMirrors, 2);
    const Lens mirrorsStopPlane = withSurfaces(kepler(), twoMirrors, 1, -50.0);
    const Lens catadioptric = withSurfaces(kepler(), mirrorAndLens);

    struct Case {
        const char* name;
        TelescopeCriteria criteria;
        Lens lens;
        Outcome want;
    };
    // The type rows follow from which nodes are seen. Mirror rejects a transmitting node unless it
    // is the stop's, catadioptric needs both a reflecting and a transmitting node, and lens needs
    // a transmitting one without minding mirrors. So the mirror with a lens behind it matches both
    // of the last two. Letters read as 0 and still act as a bound: -10 passes a maximum of 0 and
    // fails a minimum of 0, while an empty field sets no limit.
    const Case cases[] = {
        {"every group off", {}, kepler(), pass},
        {"finite image", {}, finiteImage, fail("image kind")},
        {"finite object", {}, finiteObject, fail("object kind")},
        {"both finite: image first", {}, bothFinite, fail("image kind")},

        // Angular magnification -10, signed.
        {"magnification -15 to -5", magnification(num(-15), num(-5)), kepler(), pass},
        {"magnification 5 to 15", magnification(num(5), num(15)), kepler(), fail("magnification")},
        {"magnification up to -9.99", magnification(none(), num(-9.99)), kepler(), pass},
        {"magnification up to -10.01", magnification(none(), num(-10.01)), kepler(), fail("magnification")},
        {"magnification from -9.99", magnification(num(-9.99), none()), kepler(), fail("magnification")},
        {"magnification from -10.01", magnification(num(-10.01), none()), kepler(), pass},
        {"magnification both empty", magnification(none(), none()), kepler(), pass},
        {"magnification max letters (0)", magnification(none(), letters()), kepler(), pass},
        {"magnification min letters (0)", magnification(letters(), none()), kepler(), fail("magnification")},
        {"magnification NaN passes", magnification(num(5), num(15)), noIndices, pass},

        // Entrance pupil 2 x 25 = 50 mm, only for a front aperture.
        {"pupil from 40", pupil(num(40), none()), kepler(), pass},
        {"pupil exactly 50", pupil(num(50), num(50)), kepler(), pass},
        {"pupil from 51", pupil(num(51), none()), kepler(), fail("entrance pupil diameter")},
        {"pupil up to 49", pupil(none(), num(49)), kepler(), fail("entrance pupil diameter")},
        {"pupil skipped for a stop diameter", pupil(num(51), none()), diameterStop, pass},

        {"lens telescope: mirror", type(Mirror), kepler(), fail("telescope type")},
        {"lens telescope: catadioptric", type(MirrorLens), kepler(), fail("telescope type")},
        {"lens telescope: lens", type(LensType), kepler(), pass},
        {"lens telescope: no button", type(NoButton), kepler(), pass},
        // The stop's node is skipped by "Зеркальный" only.
        {"two mirrors: mirror", type(Mirror), mirrors, pass},
        {"two mirrors: catadioptric", type(MirrorLens), mirrors, fail("telescope type")},
        {"two mirrors: lens", type(LensType), mirrors, fail("telescope type")},
        {"two mirrors, stop on the secondary: mirror", type(Mirror), mirrorsStopOnSecondary, pass},
        // A stop plane transmits: skipped by "Зеркальный", seen by the others.
        {"two mirrors, stop plane: mirror", type(Mirror), mirrorsStopPlane, pass},
        {"two mirrors, stop plane: catadioptric", type(MirrorLens), mirrorsStopPlane, pass},
        {"two mirrors, stop plane: lens", type(LensType), mirrorsStopPlane, pass},
        {"mirror and lens: mirror", type(Mirror), catadioptric, fail("telescope type")},
        {"mirror and lens: catadioptric", type(MirrorLens), catadioptric, pass},
        {"mirror and lens: lens", type(LensType), catadioptric, pass},

        // 2w = 2 x 0.02 rad = 2.29 degrees.
        {"field 1 to 3", field(num(1), num(3)), kepler(), pass},
        {"field of a negative size", field(num(1), num(3)), negativeField, pass},
        {"field from 2.3", field(num(2.3), none()), kepler(), fail("field of view")},
        {"field up to 2.2", field(none(), num(2.2)), kepler(), fail("field of view")},
        {"field max letters", field(none(), letters()), kepler(), fail("field of view")},
        {"field held by the image, from 1", field(num(1), num(3)), fieldOnImage, fail("field of view")},
        {"field held by the image, up to 3", field(none(), num(3)), fieldOnImage, pass},
        {"field held by the image, from 0", field(num(0), num(3)), fieldOnImage, pass},
    };
    // The system is built once per case and given to both functions, so the check that they agree
    // compares results for the same input.
    for (const Case& c : cases) {
        const auto s = build(c.lens);
        expectOutcome(search::explainTelescope(c.criteria, *s), search::matchTelescope(c.criteria, *s),
                      c.want, c.name);
    }
}

// Every criterion after the kinds is checked in its order: with all groups
// on and failing, the first one reports.
TEST(Telescope, FirstFailingCriterionReports)
{
    // Each group is set to fail on its own: -10 is outside 5 to 15, the pupil 50 is below 51, a
    // lens telescope is not a mirror one, and 2.29 degrees is below 3. Were one of them to pass,
    // the test would no longer prove the order.
    TelescopeCriteria c = magnification(num(5), num(15));
    c.pupil = range(num(51), none());
    c.type = Mirror;
    c.field = range(num(3), none());
    const auto s = build(kepler());
    EXPECT_EQ(search::explainTelescope(c, *s).criterion, "magnification");
    // Resetting a group turns it off, so the next failing one must report. The resets have to
    // follow the order of the checks; clearing a later group first would leave the reported name
    // unchanged.
    c.magnification.reset();
    EXPECT_EQ(search::explainTelescope(c, *s).criterion, "entrance pupil diameter");
    c.pupil.reset();
    EXPECT_EQ(search::explainTelescope(c, *s).criterion, "telescope type");
    c.type.reset();
    EXPECT_EQ(search::explainTelescope(c, *s).criterion, "field of view");
}

TEST(Telescope, VerdictCarriesValueAndBounds)
{
    // The pupil is compared exactly, as 2 x 25 has no rounding. The magnification further down
    // comes from a paraxial calculation and gets a tolerance.
    const search::Verdict v = search::explainTelescope(pupil(num(51), none()), *build(kepler()));
    EXPECT_EQ(v.value, 50.0);
    // An empty upper bound leaves nothing after the colon, unlike the F-number message of the
    // photographic tab, which prints 0 for it.
    EXPECT_EQ(v.bounds, "51:");
    EXPECT_EQ(search::describe(v), "entrance pupil diameter 50 outside 51:");
    const search::Verdict m = search::explainTelescope(magnification(num(5), num(15)), *build(kepler()));
    EXPECT_NEAR(m.value, -10.0, 1e-9);
    EXPECT_EQ(m.bounds, "5:15");
    // A type has no numeric range, so the message names the type found and the type wanted. This
    // system reads as catadioptric because it has a mirror and refracting surfaces.
    const search::Verdict t =
        search::explainTelescope(type(Mirror), *build(withSurfaces(kepler(), mirrorAndLens)));
    EXPECT_EQ(search::describe(t), "telescope type catadioptric, wanted mirror");
}
