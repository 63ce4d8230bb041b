// The advanced tab: sixteen criteria in a fixed order, the kinds of object
// and image among them.

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lensbuilder.h"
#include "search/match.h"
#include "tabtest.h"
#include "vexa/osystem.h"
#include "ynutrace.h"

using namespace lenstest;
using namespace tabtest;
using namespace search;

namespace {

// Turns the family's half field of 0.1 rad into degrees for the object size rows: 0.1 * 180 / pi
// is about 5.73.
constexpr double pi = 3.141592653589793;

// Cemented doublet and a singlet in air: three glass spaces, spaces of
// 6 + 2.5 + 10 + 4 = 22.5 between first and last. Object at infinity, half
// field 0.1 rad; finite image, 0.5 behind the paraxial image; stop on the
// first surface, semi-diameter 12; wavelengths 0.49, 0.59, 0.66.
const std::vector<Surface> triplet{{1.0 / 60.0, 6.0, 1.62},
                                   {-1.0 / 45.0, 2.5, 1.72},
                                   {-1.0 / 200.0, 10.0, 1.0},
                                   {1.0 / 80.0, 4.0, 1.52},
                                   {1.0 / 300.0, 0.0, 1.0}};

// Base system of the tests below. Fields not named here keep the defaults of Lens, and the rows
// lean on those defaults: a far object at position 0, a finite image whose plane is set from the
// paraxial image, and a stop on surface 1 with no offset. Changing a value here shifts the worked
// numbers in the tables, such as the length 22.5, the stop diameter 24 and the image size 2.5.
Lens family()
{
    return Lens{.objectSize = 0.1,
                .imageDistance = 0.5,
                .imageSize = 2.5,
                .surfaces = triplet,
                .aperture = 12.0,
                .wavelengths = {0.49, 0.59, 0.66}};
}

// Derives a variant from a fresh copy of the family, so no change leaks from one case into
// another. The callable must take its Lens by reference; one that took it by value would alter a
// copy and leave the family unchanged.
template <typename F>
Lens with(F change)
{
    Lens l = family();
    change(l);
    return l;
}

// A criterion whose quantity is chosen, with its range.
template <class Kind>
search::KindRange<Kind> kinded(Kind kind, search::Range r = {})
{
    // Kind first, range second. Called with a kind alone, the range has two empty fields, which
    // these criteria read as 0 to 0, so such a group normally fails on its range even when the
    // kind fits.
    return {kind, r};
}

// Starts from default criteria, where every group is off, and lets the callable switch on what the
// row is about. A verdict can then be traced to the groups named in that row. As with the lens
// helper, the callable has to take the criteria by reference.
template <typename F>
AdvancedCriteria on(F change)
{
    AdvancedCriteria c;
    change(c);
    return c;
}

// Reference values for the unmodified family, which the rows use to build their bounds. It has to
// stay below the surface list: objects at namespace scope in one source file are initialised in
// order of definition, and family() copies that list while this line runs. Variants with another
// object, other surfaces or no wavelengths need their own values.
const Truth truth = firstOrder(family());

} // namespace

// One row holds criteria, a system and the expected outcome, which is either a pass or the name of
// the criterion that refuses. Numbers in the section headings are the positions in the fixed
// order. Criteria 9, 11 and 14 have tests of their own further down, since their answers depend on
// combinations of buttons and surfaces.
TEST(Advanced, DecisionTable)
{
    // Serves both the f' rows and the |m| rows. With the object at infinity m stands for f, and as
    // the family lies in air on both sides, |f| equals f'. A margin of 0.01 on either side then
    // decides between pass and fail.
    const double fp = truth.backFocalLength;
    // About 5.7296. The row asking for at least 5.8 sits just above it, and would also fail if the
    // raw 0.1 were compared.
    const double farSize = 0.1 * 180.0 / pi; // degrees
    // With the object at a finite distance its size is read in mm, so 3.0 here is compared as 3
    // and not converted to degrees. The position of -200 lies in front of the first surface and is
    // what the front segment rows measure.
    const Lens finiteObject = with([](Lens& l) {
        l.objectFinite = true;
        l.objectPosition = -200.0;
        l.objectSize = 3.0;
    });
    // A far image has an angular size: 0.05 rad is about 2.865 degrees, inside the row's 2.86 to
    // 2.87. The row with 0.04 to 0.06 brackets the radian value and has to fail, which shows that
    // the conversion takes place.
    const Lens farImage = with([](Lens& l) {
        l.imageFinite = false;
        l.imageSize = 0.05; // rad
    });
    // Here the image distance is counted from the last surface instead of from the paraxial image,
    // so S' is 40 itself: inside 39 to 41, outside 41 to 50. A criterion asking for the Gauss
    // reference fails on the reference before its range matters.
    const Lens fixedImagePlane = with([](Lens& l) {
        l.paraxialPlane = false;
        l.imageDistance = 40.0;
    });
    // Without wavelengths there are no indices to trace with, and f', sF and m come out as NaN.
    // The rows using this system expect a NaN quantity to pass even against absurd bounds such as
    // 1e6 to 2e6, and the wavelength criterion to pass as well.
    const Lens noIndices = with([](Lens& l) { l.wavelengths = {}; });

    // Rows are filled by position, so a new field belongs at the end or every row has to change
    // with it.
    struct Case {
        const char* name;
        AdvancedCriteria criteria;
        Lens lens;
        Outcome want;
    };
    // Bounds come in two sorts. With optional bounds an empty field leaves that side open: f' from
    // fp - 0.01 with no upper value passes. With fixed bounds an empty field counts as 0: for a
    // front segment of -200, "-300 to empty" means -300 to 0 and passes, "empty to 10" means 0 to
    // 10 and fails, and three lenses fail "1 to empty". Bounds are inclusive, so equal ones match
    // an exact value; 6 + 2.5 + 10 + 4 = 22.5 and 22.5 + 0.5 = 23 carry no rounding error in
    // binary.
    const Case cases[] = {
        {"every group off", {}, family(), pass},
        {"every group off, no indices", {}, noIndices, pass},

        // 1. f', optional bounds.
        {"f' from below", on([&](auto& c) { c.backFocus = range(num(fp - 0.01), none()); }), family(), pass},
        {"f' from above", on([&](auto& c) { c.backFocus = range(num(fp + 0.01), none()); }), family(),
         fail("focal length")},
        {"f' up to below", on([&](auto& c) { c.backFocus = range(none(), num(fp - 0.01)); }), family(),
         fail("focal length")},
        {"f' NaN passes", on([&](auto& c) { c.backFocus = range(num(1e6), num(2e6)); }), noIndices, pass},

        // 2. Object kind.
        {"object near wanted, far given", on([](auto& c) { c.object = Distance::Near; }), family(),
         fail("object kind")},
        {"object far wanted, far given", on([](auto& c) { c.object = Distance::Far; }), family(), pass},
        {"object far wanted, near given", on([](auto& c) { c.object = Distance::Far; }), finiteObject,
         fail("object kind")},
        {"object near wanted, near given", on([](auto& c) { c.object = Distance::Near; }), finiteObject,
         pass},

        // 3. Object size: degrees when far, mm when finite; its own group state.
        {"far object size in degrees",
         on([&](auto& c) { c.objectSize = range(num(farSize - 1e-9), num(farSize + 1e-9)); }), family(),
         pass},
        {"far object size above", on([&](auto& c) { c.objectSize = range(num(5.8), none()); }), family(),
         fail("object size")},
        {"near object size exact", on([](auto& c) { c.objectSize = range(num(3), num(3)); }), finiteObject,
         pass},
        {"near object size above", on([](auto& c) { c.objectSize = range(num(3.01), none()); }), finiteObject,
         fail("object size")},

        // 4. Front segment, fixed bounds.
        {"front segment empty fields, position 0", on([](auto& c) { c.frontSegment = Range{}; }), family(),
         pass},
        {"front segment empty fields, position -200", on([](auto& c) { c.frontSegment = Range{}; }),
         finiteObject, fail("front segment")},
        {"front segment -200 exactly", on([](auto& c) { c.frontSegment = range(num(-200), num(-200)); }),
         finiteObject, pass},
        {"front segment max empty is 0", on([](auto& c) { c.frontSegment = range(num(-300), none()); }),
         finiteObject, pass},
        {"front segment min empty is 0", on([](auto& c) { c.frontSegment = range(none(), num(10)); }),
         finiteObject, fail("front segment")},

        // 5. Image kind.
        {"image near wanted, near given", on([](auto& c) { c.image = Distance::Near; }), family(), pass},
        {"image far wanted, near given", on([](auto& c) { c.image = Distance::Far; }), family(),
         fail("image kind")},
        {"image near wanted, far given", on([](auto& c) { c.image = Distance::Near; }), farImage,
         fail("image kind")},

        // 6. Image size, fixed bounds.
        {"image size 2 to 3", on([](auto& c) { c.imageSize = range(num(2), num(3)); }), family(), pass},
        {"image size empty fields", on([](auto& c) { c.imageSize = Range{}; }), family(), fail("image size")},
        {"far image size in degrees", on([](auto& c) { c.imageSize = range(num(2.86), num(2.87)); }),
         farImage, pass},
        {"far image size as radians fails", on([](auto& c) { c.imageSize = range(num(0.04), num(0.06)); }),
         farImage, fail("image size")},

        // 7. Back segment: reference first, then S', fixed bounds.
        {"back segment Gauss, plane from the surface",
         on([](auto& c) { c.backSegment = kinded(BackSegmentFrom::Gauss); }), fixedImagePlane,
         fail("back segment reference")},
        {"back segment surface, plane at Gauss",
         on([](auto& c) { c.backSegment = kinded(BackSegmentFrom::Surface); }), family(),
         fail("back segment reference")},
        {"back segment surface 39 to 41",
         on([](auto& c) { c.backSegment = kinded(BackSegmentFrom::Surface, range(num(39), num(41))); }),
         fixedImagePlane, pass},
        {"back segment surface 41 to 50",
         on([](auto& c) { c.backSegment = kinded(BackSegmentFrom::Surface, range(num(41), num(50))); }),
         fixedImagePlane, fail("back segment")},
        {"back segment Gauss: Y + shift", on([&](auto& c) {
             // With the object at infinity the paraxial image lies at the back focal distance, and
             // the image plane stands 0.5 behind it. The window of 1e-6 to each side absorbs
             // rounding, which a single exact value would not.
             const double s = truth.backFocalDistance + 0.5;
             c.backSegment = kinded(BackSegmentFrom::Gauss, range(num(s - 1e-6), num(s + 1e-6)));
         }),
         family(), pass},
        {"back segment Gauss without the shift", on([&](auto& c) {
             // The same window centred 0.5 too low. S' falls far outside it, so this row would
             // pass wrongly if the shift were left out of the sum.
             const double s = truth.backFocalDistance;
             c.backSegment = kinded(BackSegmentFrom::Gauss, range(num(s - 1e-6), num(s + 1e-6)));
         }),
         family(), fail("back segment")},

        // 8. Aperture: kind from comboBox_3, a stop diameter is doubled; fixed bounds.
        {"diameter 20 to 30",
         on([](auto& c) { c.aperture = kinded(ApertureMode::Diameter, range(num(20), num(30))); }), family(),
         pass},
        {"diameter 25 to 30",
         on([](auto& c) { c.aperture = kinded(ApertureMode::Diameter, range(num(25), num(30))); }), family(),
         fail("aperture")},
        {"diameter wanted, front aperture given",
         on([](auto& c) { c.aperture = kinded(ApertureMode::Diameter, range(num(20), num(30))); }),
         with([](Lens& l) { l.stopValueKind = 'p'; }), fail("aperture kind")},
        {"front aperture not doubled",
         on([](auto& c) { c.aperture = kinded(ApertureMode::Front, range(num(0.1), num(0.1))); }),
         with([](Lens& l) {
             // Both bounds of this row are 0.1, so a front aperture treated like a stop
             // semi-diameter would become 0.2 and fail. The family's stop, by contrast, turns 12
             // into 24, which is why 20 to 30 accepts it and 25 to 30 does not.
             l.stopValueKind = 'p';
             l.aperture = 0.1;
         }),
         pass},
        {"back aperture", on([](auto& c) { c.aperture = kinded(ApertureMode::Back, range(num(0), num(1))); }),
         with([](Lens& l) {
             // The value 0.2 lies well within 0 to 1, so this row turns on the kind code being
             // taken for a back aperture.
             l.stopValueKind = 'z';
             l.aperture = 0.2;
         }),
         pass},
        {"no stop", on([](auto& c) { c.aperture = kinded(ApertureMode::Diameter, range(num(0), num(100))); }),
         with([](Lens& l) { l.stop = StopKind::NoStop; }), fail("aperture kind")},

        // 10. Telecentric path, "Нет": the stop neither on first nor on last.
        {"not telecentric, stop on first", on([](auto& c) { c.telecentric = Answer::No; }), family(),
         fail("telecentric path")},
        {"not telecentric, stop on last", on([](auto& c) { c.telecentric = Answer::No; }),
         with([](Lens& l) { l.stopSurface = 5; }), fail("telecentric path")},
        {"not telecentric, stop inside", on([](auto& c) { c.telecentric = Answer::No; }),
         with([](Lens& l) { l.stopSurface = 3; }), pass},
        {"not telecentric, entrance pupil", on([](auto& c) { c.telecentric = Answer::No; }),
         with([](Lens& l) { l.stop = StopKind::EntrancePupil; }), pass},
        {"telecentric, stop inside", on([](auto& c) { c.telecentric = Answer::Yes; }),
         with([](Lens& l) { l.stopSurface = 3; }), fail("telecentric path")},
        {"telecentric, NaN sF passes", on([](auto& c) { c.telecentric = Answer::Yes; }), noIndices, pass},

        // 12. Length, fixed bounds, by the selected button.
        {"length to the last surface",
         on([](auto& c) { c.length = kinded(LengthSpan::ToLastSurface, range(num(22.5), num(22.5))); }),
         family(), pass},
        {"length to the last surface, too long",
         on([](auto& c) { c.length = kinded(LengthSpan::ToLastSurface, range(num(23), num(30))); }), family(),
         fail("length")},
        {"length to the image adds its distance",
         on([](auto& c) { c.length = kinded(LengthSpan::ToImage, range(num(23), num(23))); }), family(),
         pass},
        {"length to the image is not the surfaces' length",
         on([](auto& c) { c.length = kinded(LengthSpan::ToImage, range(num(22.5), num(22.5))); }), family(),
         fail("length")},
        {"length to a far image has no image term",
         on([](auto& c) { c.length = kinded(LengthSpan::ToImage, range(num(22.5), num(22.5))); }), farImage,
         pass},
        {"length with a stop plane inside",
         on([](auto& c) { c.length = kinded(LengthSpan::ToLastSurface, range(num(22.5), num(22.5))); }),
         with([](Lens& l) {
             // Puts the stop on a plane of its own, 4 behind the third surface and inside the
             // space of 10 that follows it. The space is split into 4 and 6, and the length has to
             // stay 22.5: neither part may be lost or counted twice.
             l.stopSurface = 3;
             l.stopOffset = 4.0;
         }),
         pass},
        {"length with no button asks for nothing",
         on([](auto& c) { c.length = kinded(LengthSpan::Unselected, range(num(100), num(200))); }), family(),
         pass},

        // 13. Lens count, fixed bounds.
        {"lenses 1 to 3", on([](auto& c) { c.lenses = range(num(1), num(3)); }), family(), pass},
        {"lenses 1 to 2", on([](auto& c) { c.lenses = range(num(1), num(2)); }), family(),
         fail("lens count")},
        {"lenses up to empty", on([](auto& c) { c.lenses = range(num(1), none()); }), family(),
         fail("lens count")},
        {"lenses of a mirror", on([](auto& c) { c.lenses = range(num(1), num(3)); }),
         with([](Lens& l) { l.surfaces = {mirror(-0.005, 0.0)}; }), fail("lens count")},

        // 15. Wavelengths overlap, fixed bounds.
        {"wavelengths 0.4 to 0.5", on([](auto& c) { c.wavelengths = range(num(0.4), num(0.5)); }), family(),
         pass},
        {"wavelengths 0.7 to 0.9", on([](auto& c) { c.wavelengths = range(num(0.7), num(0.9)); }), family(),
         fail("wavelengths")},
        {"wavelengths 0.3 to 0.45", on([](auto& c) { c.wavelengths = range(num(0.3), num(0.45)); }), family(),
         fail("wavelengths")},
        {"wavelengths touching 0.66", on([](auto& c) { c.wavelengths = range(num(0.66), num(0.9)); }),
         family(), pass},
        {"wavelengths touching 0.49", on([](auto& c) { c.wavelengths = range(num(0.3), num(0.49)); }),
         family(), pass},
        {"wavelengths from 0.5, up to empty", on([](auto& c) { c.wavelengths = range(num(0.5), none()); }),
         family(), fail("wavelengths")},
        {"wavelengths of a system without any",
         on([](auto& c) { c.wavelengths = range(num(0.7), num(0.9)); }), noIndices, pass},

        // 16. |m|, optional bounds; here m = f < 0.
        {"|m| up to |f| + 0.01", on([&](auto& c) { c.magnification = range(none(), num(fp + 0.01)); }),
         family(), pass},
        {"|m| up to |f| - 0.01", on([&](auto& c) { c.magnification = range(none(), num(fp - 0.01)); }),
         family(), fail("magnification")},
        {"|m| from |f| - 0.01", on([&](auto& c) { c.magnification = range(num(fp - 0.01), none()); }),
         family(), pass},
        {"|m| NaN passes", on([](auto& c) { c.magnification = range(num(1e6), none()); }), noIndices, pass},
    };
    for (const Case& c : cases) {
        // Each row gets its own system. The explained verdict and the plain yes or no are both
        // taken from the same criteria and system and handed over together, so the two entry
        // points are held to the same expected outcome.
        const auto s = build(c.lens);
        expectOutcome(search::explainAdvanced(c.criteria, *s), search::matchAdvanced(c.criteria, *s), c.want,
                      c.name);
    }
}

TEST(Advanced, MagnificationComparesTheAbsoluteValue)
{
    // Two conjugates of one thin lens of 100 mm: m = -0.4 and m = -0.6.
    const auto at = [](double m) {
        // Putting s' = m * s into the lens equation gives s = f * (1/m - 1). For m = -0.4 that is
        // 100 * (-2.5 - 1) = -350, with the image at 140; for m = -0.6 it is about -266.7, with
        // the image at 160.
        const double x = 100.0 * (1.0 / m - 1.0); // s from 1/s' - 1/s = 1/f and m = s'/s
        return Lens{.objectFinite = true, .objectPosition = x, .surfaces = thinLens(100.0, 0.0)};
    };
    AdvancedCriteria c;
    // An upper bound of 0.5 separates the two lenses only by absolute value: 0.4 passes and 0.6
    // fails. Compared with their signs, -0.4 and -0.6 would both lie below 0.5 and both pass.
    c.magnification = range(none(), num(0.5));
    // Checks the geometry first, so that a wrong object position shows up here and is not mistaken
    // for a fault of the criterion.
    EXPECT_NEAR(conjugate(at(-0.4), at(-0.4).objectPosition).magnification, -0.4, 1e-12);
    EXPECT_TRUE(search::matchAdvanced(c, *build(at(-0.4))));
    EXPECT_FALSE(search::matchAdvanced(c, *build(at(-0.6))));
}

// 9. With both groups on, the stop on first, on last or elsewhere must
// match the selected button; an entrance pupil counts as inside.
TEST(Advanced, StopPositionButtons)
{
    constexpr AperturePosition Before = AperturePosition::Before;
    constexpr AperturePosition Inside = AperturePosition::Inside;
    constexpr AperturePosition Behind = AperturePosition::Behind;
    // No selected button matches no position here, as the row "first, no button" expects. The
    // mirror and length criteria treat an unselected button the other way and ask for nothing.
    constexpr AperturePosition NoButton = AperturePosition::Unselected;
    struct Case {
        const char* name;
        Lens lens;
        AperturePosition button;
        bool matched;
    };
    const Lens onFirst = family();
    // Surfaces are counted from 1, so 5 is the last of the family's five and 3 lies between the
    // ends.
    const Lens onLast = with([](Lens& l) { l.stopSurface = 5; });
    const Lens between = with([](Lens& l) { l.stopSurface = 3; });
    const Lens pupil = with([](Lens& l) { l.stop = StopKind::EntrancePupil; });
    // A stop plane off the glass takes its place among the nodes: 5 in front of the first surface
    // it becomes the first node and counts as before, and 3 behind the last surface it becomes the
    // last node and counts as behind.
    const Lens planeInFront = with([](Lens& l) { l.stopOffset = -5.0; });
    const Lens planeBehind = with([](Lens& l) {
        l.stopSurface = 5;
        l.stopOffset = 3.0;
    });
    // Counting starts at 1, so 0 names no surface. Being neither on the first nor on the last
    // node, such a stop is expected to count as inside, like an entrance pupil.
    const Lens noNode = with([](Lens& l) { l.stopSurface = 0; });
    const Case cases[] = {
        {"first, before", onFirst, Before, true},
        {"first, inside", onFirst, Inside, false},
        {"first, behind", onFirst, Behind, false},
        {"first, no button", onFirst, NoButton, false},
        {"last, behind", onLast, Behind, true},
        {"last, before", onLast, Before, false},
        {"between, inside", between, Inside, true},
        {"between, before", between, Before, false},
        {"pupil, inside", pupil, Inside, true},
        {"pupil, before", pupil, Before, false},
        {"plane in front, before", planeInFront, Before, true},
        {"plane behind, behind", planeBehind, Behind, true},
        {"stop on no node, inside", noNode, Inside, true},
        {"stop on no node, before", noNode, Before, false},
    };
    for (const Case& c : cases) {
        AdvancedCriteria criteria;
        // The position is asked only together with the aperture group, so that group has to be on
        // and must itself pass. The stop diameter of 24 lies well inside 0 to 100, which leaves
        // the position as the deciding step.
        criteria.aperture = kinded(ApertureMode::Diameter, range(num(0), num(100)));
        criteria.stopPosition = c.button;
        const auto s = build(c.lens);
        const search::Verdict v = search::explainAdvanced(criteria, *s);
        EXPECT_EQ(v.matched, c.matched) << c.name << ": " << search::describe(v);
        // A match carries an empty criterion name; a refusal must name this very step, so a row
        // that failed for another reason would be noticed.
        EXPECT_EQ(v.criterion, c.matched ? "" : "stop position") << c.name;
        // Without the aperture group the position is not asked.
        criteria.aperture.reset();
        // The button is still set at this point, the mismatching ones included, so a pass shows
        // that switching off the aperture group alone silences it.
        EXPECT_TRUE(search::matchAdvanced(criteria, *s)) << c.name << ", aperture group off";
    }
}

// 10. "Да": the stop on the first node at the front focal point, within 0.0001.
TEST(Advanced, TelecentricStopAtTheFrontFocus)
{
    AdvancedCriteria c;
    c.telecentric = Answer::Yes;
    struct Case {
        const char* name;
        double fromFocus; // mm, stop plane behind the front focal point
        bool matched;
    };
    // The rows keep clear of the limit itself, where rounding in the focal distance could tip the
    // result: 0.00005 on either side is inside, 0.001 is outside. The negative row shows that the
    // deviation is taken without its sign.
    const Case cases[] = {{"at the focus", 0.0, true},
                          {"half the tolerance away", 0.00005, true},
                          {"half the tolerance in front", -0.00005, true},
                          {"ten times the tolerance away", 0.001, false}};
    for (const Case& k : cases) {
        // The offset is counted from the first surface, so adding the front focal distance places
        // the stop plane at the focal point, moved by the row's deviation.
        const Lens lens = with([&](Lens& l) { l.stopOffset = truth.frontFocalDistance + k.fromFocus; });
        // If the focal point lay behind the first surface, the stop plane would no longer be the
        // first node and the rows would test something else, so the test stops here instead of
        // going on.
        ASSERT_LT(lens.stopOffset, 0.0) << "the front focus lies in front of the first surface";
        const search::Verdict v = search::explainAdvanced(c, *build(lens));
        EXPECT_EQ(v.matched, k.matched) << k.name << ": " << search::describe(v);
        EXPECT_EQ(v.criterion, k.matched ? "" : "telecentric path") << k.name;
    }
    // The stop on the first surface of the family is far from its focus.
    EXPECT_FALSE(search::matchAdvanced(c, *build(family())));
}

// 11. The check boxes say which asphere kinds a system may contain.
TEST(Advanced, AspheresCheckBoxes)
{
    // Changes just the fourth surface and leaves the others spherical, so a single asphere is
    // enough to decide the verdict. The captures are by value, so the inner callable works on its
    // own copies of both arguments.
    const auto withSurface = [](double e2, bool higher) {
        return with([=](Lens& l) {
            l.surfaces[3].eccentricitySquared = e2;
            l.surfaces[3].higherOrder = higher;
        });
    };
    const Lens spheres = family();
    const Lens conic = withSurface(-1.0, false);
    const Lens higher = withSurface(0.0, true);
    const Lens higherConic = withSurface(-0.5, true);
    // NaN compares unequal to 0, so a test for "not zero" takes it for a conic. The table holds
    // the criterion to that: a surface with an unknown e2 must not pass as a sphere.
    const Lens nanConic = withSurface(std::numeric_limits<double>::quiet_NaN(), false);
    struct Case {
        const char* name;
        Lens lens;
        AllowedAspheres allowed;
        bool matched;
    };
    // Permissions add up and do not include each other. A surface with higher orders and e2 = -0.5
    // needs both boxes, and allowing higher orders alone does not admit a plain conic. None is an
    // active demand for spheres, unlike a group that is off, which accepts any surface.
    const Case cases[] = {
        {"spheres, both off", spheres, AllowedAspheres::None, true},
        {"conic, both off", conic, AllowedAspheres::None, false},
        {"conic, conic on", conic, AllowedAspheres::Conic, true},
        {"conic, higher on", conic, AllowedAspheres::Higher, false},
        {"higher, conic on", higher, AllowedAspheres::Conic, false},
        {"higher, higher on", higher, AllowedAspheres::Higher, true},
        {"higher with e2, higher on", higherConic, AllowedAspheres::Higher, false},
        {"higher with e2, both on", higherConic, AllowedAspheres::Any, true},
        {"NaN e2 counts as conic", nanConic, AllowedAspheres::None, false},
    };
    for (const Case& k : cases) {
        AdvancedCriteria c;
        c.aspheres = k.allowed;
        const search::Verdict v = search::explainAdvanced(c, *build(k.lens));
        EXPECT_EQ(v.matched, k.matched) << k.name << ": " << search::describe(v);
        EXPECT_EQ(v.criterion, k.matched ? "" : "aspheres") << k.name;
    }
}

// 14. "Да" wants every node to reflect, "Нет" none.
TEST(Advanced, MirrorsWalk)
{
    // After a reflection the light runs backwards, so the distance to the next surface is
    // negative: -150 here, and -30 and -3 in the folded system below.
    const std::vector<Surface> twoMirrors{mirror(-1.0 / 400.0, -150.0), mirror(-1.0 / 150.0, 0.0, +1)};
    const Lens lens = family();
    // A lens, a plane mirror and a second lens passed on the way back. One reflecting node is
    // enough to refuse "no mirrors", and the refracting ones would equally refuse "all mirrors",
    // so a mixed system fits neither answer.
    const Lens folded = with([](Lens& l) {
        l.surfaces = {{0.01, 4.0, 1.5},
                      {-0.01, 50.0, 1.0},
                      mirror(0.0, -30.0),
                      {-0.02, -3.0, 1.5, -1},
                      {0.0, 0.0, 1.0, -1}};
    });
    const Lens mirrors = with([&](Lens& l) { l.surfaces = twoMirrors; });
    // The offset gives the stop a plane of its own, a node that does not reflect. The walk covers
    // nodes and not just surfaces, so two mirrors with such a plane no longer count as all
    // mirrors.
    const Lens mirrorsStopPlane = with([&](Lens& l) {
        l.surfaces = twoMirrors;
        l.stopOffset = -20.0;
    });
    constexpr Answer Yes = Answer::Yes;
    constexpr Answer No = Answer::No;
    // Unselected asks for nothing, which is why even the folded system passes with it.
    constexpr Answer NoButton = Answer::Unselected;
    struct Case {
        const char* name;
        Lens lens;
        Answer button;
        bool matched;
    };
    const Case cases[] = {
        {"lens, no", lens, No, true},
        {"folded, no", folded, No, false},
        {"lens, yes", lens, Yes, false},
        {"two mirrors, yes", mirrors, Yes, true},
        {"two mirrors, no", mirrors, No, false},
        {"two mirrors, stop plane, yes", mirrorsStopPlane, Yes, false},
        {"folded, no button", folded, NoButton, true},
    };
    for (const Case& k : cases) {
        AdvancedCriteria c;
        c.mirrors = k.button;
        const search::Verdict v = search::explainAdvanced(c, *build(k.lens));
        EXPECT_EQ(v.matched, k.matched) << k.name << ": " << search::describe(v);
        EXPECT_EQ(v.criterion, k.matched ? "" : "mirrors") << k.name;
    }
}

// The steps run in their order: with every group on and failing, switching
// them off one by one reveals the next.
TEST(Advanced, CriteriaInTheirOrder)
{
    // Each group is set so that this one system fails it. Some examples: object size 5.73 against
    // at least 90, front segment 0 against 1 to 2, and empty ranges, read as 0 to 0, against an
    // image size of 2.5, a length of 22.5 and three lenses. The stop position is left out, because
    // it is asked only once the aperture group has passed, and here that group fails on its kind.
    AdvancedCriteria c;
    c.backFocus = range(num(1e6), none());
    c.object = Distance::Near; // the family's object is far
    c.objectSize = range(num(90), none());
    c.frontSegment = range(num(1), num(2));
    c.image = Distance::Far;
    c.imageSize = Range{};
    c.backSegment = kinded(BackSegmentFrom::Surface);
    c.aperture = kinded(ApertureMode::Front);
    c.telecentric = Answer::No;
    c.aspheres = AllowedAspheres::None;
    c.length = kinded(LengthSpan::ToLastSurface);
    c.lenses = Range{};
    c.mirrors = Answer::Yes;
    c.wavelengths = range(num(0.7), num(0.9));
    c.magnification = range(num(1e6), none());
    // The family is all spheres and would satisfy the demand for no aspheres, so the first surface
    // is made a conic to let that step fail too.
    const auto s = build(with([](Lens& l) { l.surfaces[0].eccentricitySquared = -1.0; }));

    // The order of this list is the expectation itself: entry by entry it names the step that must
    // refuse next and the group to switch off afterwards. A new criterion needs a failing setting
    // above and an entry at its place here.
    const std::vector<std::pair<const char*, std::function<void(AdvancedCriteria&)>>> steps{
        {"focal length", [](AdvancedCriteria& a) { a.backFocus.reset(); }},
        {"object kind", [](AdvancedCriteria& a) { a.object.reset(); }},
        {"object size", [](AdvancedCriteria& a) { a.objectSize.reset(); }},
        {"front segment", [](AdvancedCriteria& a) { a.frontSegment.reset(); }},
        {"image kind", [](AdvancedCriteria& a) { a.image.reset(); }},
        {"image size", [](AdvancedCriteria& a) { a.imageSize.reset(); }},
        {"back segment reference", [](AdvancedCriteria& a) { a.backSegment.reset(); }},
        {"aperture kind", [](AdvancedCriteria& a) { a.aperture.reset(); }},
        {"telecentric path", [](AdvancedCriteria& a) { a.telecentric.reset(); }},
        {"aspheres", [](AdvancedCriteria& a) { a.aspheres.reset(); }},
        {"length", [](AdvancedCriteria& a) { a.length.reset(); }},
        {"lens count", [](AdvancedCriteria& a) { a.lenses.reset(); }},
        {"mirrors", [](AdvancedCriteria& a) { a.mirrors.reset(); }},
        {"wavelengths", [](AdvancedCriteria& a) { a.wavelengths.reset(); }},
        {"magnification", [](AdvancedCriteria& a) { a.magnification.reset(); }},
    };
    // The criteria are changed in place, so groups switched off earlier stay off. The name is
    // checked before its group is reset; a step running too early or too late would report another
    // name than the one due.
    for (const auto& [criterion, switchOff] : steps) {
        EXPECT_EQ(search::explainAdvanced(c, *s).criterion, criterion);
        switchOff(c);
    }
    // With the last group gone nothing is asked any more, so the same system has to match. A
    // criterion that went on refusing with its group off would show here.
    EXPECT_TRUE(search::matchAdvanced(c, *s));
}
