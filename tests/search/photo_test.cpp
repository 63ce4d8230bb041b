// The photographic lens tab: object at infinity and a finite image, then
// focal length, F-number and field of view, in that order.

#include <vector>

#include <gtest/gtest.h>

#include "lensbuilder.h"
#include "search/match.h"
#include "tabtest.h"
#include "vexa/osystem.h"

using namespace lenstest;
using namespace tabtest;
using search::PhotoCriteria;

namespace {

// A thin lens of f' = 100 in air (f = -100), stop on it with a semi-diameter
// of 15 (D = 30, k = 3.33), half field 0.4 rad (2w = 45.8 degrees).
Lens objective(double aperture = 15.0, char kind = 'd')
{
    return Lens{
        .objectSize = 0.4, .surfaces = thinLens(100.0, 0.0), .stopValueKind = kind, .aperture = aperture};
}

// Sets one group and leaves the others unset, which the first table row shows to mean off, so a
// rejection can only come from this group or the kind checks. The verdict reports this group as
// "focal length".
PhotoCriteria backFocus(search::Bound min, search::Bound max)
{
    PhotoCriteria c;
    c.backFocus = range(min, max);
    return c;
}

// Passes both bounds on as given, empty ones included, because this group is expected to reject a
// half-filled range where the other two accept one.
PhotoCriteria fNumber(search::Bound min, search::Bound max)
{
    PhotoCriteria c;
    c.fNumber = range(min, max);
    return c;
}

// The bounds are degrees of the full angle 2w, while the lens holds the half angle in radians: 2 x
// 0.4 x 180 / pi = 45.8.
PhotoCriteria field(search::Bound min, search::Bound max)
{
    PhotoCriteria c;
    c.field = range(min, max);
    return c;
}

} // namespace

TEST(Photo, DecisionTable)
{
    Lens finiteObject = objective();
    finiteObject.objectFinite = true;
    finiteObject.objectPosition = -500.0;
    Lens farImage = objective();
    farImage.imageFinite = false;
    // Starts from the lens with its image at infinity and adds a finite object, so either kind
    // check would reject it and the reported name tells which one runs first.
    Lens bothWrong = farImage;
    bothWrong.objectFinite = true;
    // Without wavelengths the paraxial values are NaN, which is expected to pass. The range 200 to
    // 300 used below would reject the real focal length of 100, so the pass cannot come from an
    // ordinary comparison.
    Lens noIndices = objective();
    noIndices.wavelengths = {};
    Lens noStop = objective();
    noStop.stop = StopKind::NoStop;
    Lens narrow = objective();
    narrow.objectSize = 0.3; // 2w = 34.4 degrees
    // Object size 0 gives 2w = 0, so a lower bound of 40 rejects and an upper bound of 10 accepts.
    Lens fieldOnImage = objective();
    fieldOnImage.objectSize = 0.0;

    struct Case {
        const char* name;
        PhotoCriteria criteria;
        Lens lens;
        Outcome want;
    };
    // Bounds sit just either side of the true value, so a reversed comparison or a swapped min and
    // max shows up. For kind 'd' the diameter is twice the aperture: 10 gives D = 20 and k = 5, 30
    // gives D = 60 and k = 1.67.
    const Case cases[] = {
        {"every group off", {}, objective(), pass},
        {"finite object", {}, finiteObject, fail("object kind")},
        {"image at infinity", {}, farImage, fail("image kind")},
        {"both wrong: image first", {}, bothWrong, fail("image kind")},

        {"back focus from 50", backFocus(num(50), none()), objective(), pass},
        {"back focus from 99.9", backFocus(num(99.9), none()), objective(), pass},
        {"back focus from 100.1", backFocus(num(100.1), none()), objective(), fail("focal length")},
        {"back focus up to 100.1", backFocus(none(), num(100.1)), objective(), pass},
        {"back focus up to 99.9", backFocus(none(), num(99.9)), objective(), fail("focal length")},
        {"back focus NaN passes", backFocus(num(200), num(300)), noIndices, pass},

        // k = 100 / 30.
        {"f-number 2 to 4", fNumber(num(2), num(4)), objective(), pass},
        {"f-number 5 above max", fNumber(num(2), num(4)), objective(10.0), fail("f-number")},
        {"f-number 1.67 below min", fNumber(num(2), num(4)), objective(30.0), fail("f-number")},
        {"f-number max empty", fNumber(num(2), none()), objective(), fail("f-number")},
        {"f-number min empty", fNumber(none(), num(4)), objective(), fail("f-number")},
        {"f-number min letters", fNumber(letters(), num(4)), objective(), fail("f-number")},
        {"f-number max 0", fNumber(num(2), num(0)), objective(), fail("f-number")},
        // A back aperture gives D = 2 f x aperture with f = -100: the sign stays.
        {"back aperture 0.125: D = -25", fNumber(num(2), num(4)), objective(0.125, 'z'), fail("f-number")},
        {"back aperture -0.15: D = 30", fNumber(num(2), num(4)), objective(-0.15, 'z'), pass},
        {"front aperture counts as a radius", fNumber(num(2), num(4)), objective(15.0, 'p'), pass},
        {"f-number NaN passes", fNumber(num(2), num(4)), noIndices, pass},
        {"f-number without a stop passes", fNumber(num(2), num(4)), noStop, pass},

        {"field from 40", field(num(40), none()), objective(), pass},
        {"field from 40, 2w 34.4", field(num(40), none()), narrow, fail("field of view")},
        {"field up to 45", field(none(), num(45)), objective(), fail("field of view")},
        {"field held by the image, from 40", field(num(40), none()), fieldOnImage, fail("field of view")},
        {"field held by the image, up to 10", field(none(), num(10)), fieldOnImage, pass},
    };
    // Both entry points judge the same built system, so a change to one that is not made in the
    // other fails here.
    for (const Case& c : cases) {
        const auto s = build(c.lens);
        expectOutcome(search::explainPhoto(c.criteria, *s), search::matchPhoto(c.criteria, *s), c.want,
                      c.name);
    }
}

TEST(Photo, FNumberVerdict)
{
    const search::Verdict slow = search::explainPhoto(fNumber(num(2), num(4)), *build(objective(10.0)));
    EXPECT_NEAR(slow.value, 5.0, 1e-9);
    EXPECT_EQ(search::describe(slow), "f-number 5 outside 2:4");
    // The empty maximum is printed as 0, and the text names the rule that was broken instead of a
    // value outside a range.
    const search::Verdict zero = search::explainPhoto(fNumber(num(2), none()), *build(objective()));
    EXPECT_EQ(search::describe(zero), "f-number bounds 2:0, wanted two non-zero bounds");
}
