// Light zones: the axial zone and the vignetting zones of a centred
// system, the pupil zones of a decentred one.

#include <gtest/gtest.h>

#include <cmath>

#include "readertest.h"
#include "tests/support/cp1251text.h"
#include "vexa/ozone.h"

namespace {

using vxpfixture::VxpProject;
using vxpfixture::VxpVignettingZone;

VxpProject vignetted(const std::vector<VxpVignettingZone>& zones)
{
    VxpProject p;
    // Three wavelengths, because a zone holds one section and one point per wavelength; the tests
    // expect 3 of each.
    p.wavelengths = {0.55f, 0.6f, 0.65f};
    p.objectNear = 1;
    p.imageNear = 1;
    // Object position, image distance and stop offset are different non-zero numbers, so a zone
    // shift computed from the wrong one gives a wrong result.
    p.objectPosition = -100.0;
    p.imageDistance = 50.0;
    p.stopOffset = 2.0;
    p.stopSurface = 5; // no such surface: no plane to insert
    p.fieldValue = 10.0;
    p.vignetting.emplace().zones = zones;
    return p;
}

void expectUnitCircles(const vexa::OZone& z, const char* name)
{
    // Three is the number of wavelengths in vignetted(). A failed ASSERT leaves this helper but
    // not the test that called it.
    ASSERT_EQ(z.sections.size(), 3u) << name;
    for (const auto& e : z.sections) {
        EXPECT_EQ(e.centre.x, 0.0) << name;
        EXPECT_EQ(e.centre.y, 0.0) << name;
        EXPECT_EQ(e.semiAxisX, 1.0) << name;
        EXPECT_EQ(e.semiAxisY, 1.0) << name;
        EXPECT_EQ(e.angle, 0.0) << name;
    }
}

TEST(Zones, CentredSystemWithoutVignettingHasTheAxialZoneOnly)
{
    VxpProject p = vignetted({});
    // vignetted({}) still has a vignetting section, just an empty one. Removing it tests a file
    // that lacks the section altogether.
    p.vignetting.reset();
    auto s = readertest::load(p);
    ASSERT_EQ(s->zones.size(), 1u);
    const vexa::OZone& axial = *s->zones[0];
    expectUnitCircles(axial, "axial");
    EXPECT_EQ(axial.points.size(), 3u);
    EXPECT_EQ(axial.fieldPoint.y, 0.0);
    EXPECT_EQ(axial.objectPlaneShift, 0.0);
}

// The axial zone is always at index 0 here, followed by the last file entry and then the first.
// Mixing up the two entries would fail on the shifts as well as on the field points.
TEST(Zones, VignettingZonesFollowTheAxialZoneInReverseOrder)
{
    auto s = readertest::load(vignetted({
        {0.5f, 0.0f, 0.0f, 1.0, 2.0, 3.0},
        {0.7f, 0.2f, -0.3f, -4.0, 5.0, 0.5},
    }));
    ASSERT_EQ(s->zones.size(), 3u);
    expectUnitCircles(*s->zones[0], "axial");

    // File entry 1 comes first: pupil from -1 + 0.3 to 1 - 0.2 in y.
    const vexa::OZone& z1 = *s->zones[1];
    ASSERT_EQ(z1.sections.size(), 3u);
    for (const auto& e : z1.sections) {
        // The pupil runs from -0.7 to 0.8 in y, so its centre is (0.8 - 0.7) / 2 = 0.05 and its
        // half-height (0.8 + 0.7) / 2 = 0.75. The x direction is not cut.
        EXPECT_NEAR(e.centre.y, 0.05, 1e-6);
        EXPECT_EQ(e.centre.x, 0.0);
        EXPECT_NEAR(e.semiAxisY, 0.75, 1e-6);
        EXPECT_EQ(e.semiAxisX, 1.0);
    }
    // A zone holds the system's value minus the one in the file: -100 - -4 = -96 for the object,
    // 50 - 5 = 45 for the image and 2 - 0.5 = 1.5 for the stop.
    EXPECT_EQ(z1.objectPlaneShift, -100.0 - -4.0);
    EXPECT_EQ(z1.imagePlaneShift, 50.0 - 5.0);
    EXPECT_EQ(z1.stopPlaneShift, 2.0 - 0.5);
    EXPECT_TRUE(readertest::nearSingle(z1.fieldFraction.y, 0.7));
    // The fraction 0.7 of the field value 10.
    EXPECT_TRUE(readertest::nearSingle(z1.fieldPoint.y, 7.0));

    // File entry 0, cuts (0, 0): the unit circle.
    const vexa::OZone& z0 = *s->zones[2];
    expectUnitCircles(z0, "entry 0");
    // The same subtraction with 1, 2 and 3: -100 - 1, 50 - 2 and 2 - 3.
    EXPECT_EQ(z0.objectPlaneShift, -101.0);
    EXPECT_EQ(z0.imagePlaneShift, 48.0);
    EXPECT_EQ(z0.stopPlaneShift, -1.0);
    EXPECT_TRUE(readertest::nearSingle(z0.fieldPoint.y, 5.0));
}

TEST(Zones, FieldFractionOnEitherSideAndAtInfinity)
{
    // The field side decides where the point goes: 0 fills fieldPoint, 1 the image point. For a
    // finite side the fraction scales the field value directly. At infinity the angle kind says
    // what is scaled: half of 0.2 gives about 0.10101 through the tangent, 0.1 in radians and
    // about 0.09950 through the sine, far enough apart for the tolerance of 1e-5.
    struct Case {
        const char* name;
        std::int16_t fieldSide, objectNear, imageNear, angleKind;
        double fieldValue;
        float fraction;
        double fieldPointY, imagePointY; // fieldPoint.y, points[0].y
    } cases[] = {
        {"object side, finite", 0, 1, 1, 0, 10.0, 0.7f, 7.0, 0.0},
        {"image side, finite", 1, 1, 1, 0, 10.0, 0.7f, 0.0, 7.0},
        {"object at infinity, tg", 0, 0, 1, 0, 0.2, 0.5f, std::atan(std::tan(0.2) * 0.5), 0.0},
        {"object at infinity, radians", 0, 0, 1, 1, 0.2, 0.5f, 0.1, 0.0},
        {"object at infinity, sin", 0, 0, 1, 2, 0.2, 0.5f, std::asin(std::sin(0.2) * 0.5), 0.0},
        {"image at infinity, tg", 1, 1, 0, 0, 0.3, 0.5f, 0.0, std::atan(std::tan(0.3) * 0.5)},
    };
    for (const Case& c : cases) {
        VxpProject p = vignetted({{c.fraction, 0.0f, 0.0f, 0.0, 0.0, 0.0}});
        p.fieldSide = c.fieldSide;
        p.objectNear = c.objectNear;
        p.imageNear = c.imageNear;
        p.objectAngleKind = c.angleKind;
        p.imageAngleKind = c.angleKind;
        p.fieldValue = c.fieldValue;
        auto s = readertest::load(p);
        // The axial zone comes first, so the vignetting zone under test is at index 1.
        ASSERT_EQ(s->zones.size(), 2u) << c.name;
        const vexa::OZone& z = *s->zones[1];
        EXPECT_TRUE(readertest::nearSingle(z.fieldFraction.y, double(c.fraction))) << c.name;
        EXPECT_EQ(z.fieldFraction.x, 0.0) << c.name;
        EXPECT_NEAR(z.fieldPoint.y, c.fieldPointY, 1e-5) << c.name;
        EXPECT_EQ(z.fieldPoint.x, 0.0) << c.name;
        ASSERT_EQ(z.points.size(), 3u) << c.name;
        EXPECT_NEAR(z.points[0].y, c.imagePointY, 1e-5) << c.name;
        // An image-side field point is written to the first wavelength's entry; the second stays
        // at 0.
        EXPECT_EQ(z.points[1].y, 0.0) << c.name;
    }
}

// A file without wavelengths gives zones without per-wavelength points;
// an image-side field point then has nowhere to go, but the fraction stays.
TEST(Zones, ImageSideFieldWithoutWavelengthsWritesNothing)
{
    VxpProject p = vignetted({{0.5f, 0.0f, 0.0f, 0.0, 0.0, 0.0}});
    p.wavelengths.clear();
    p.fieldSide = 1;
    auto s = readertest::load(p);
    ASSERT_EQ(s->zones.size(), 2u);
    // With no wavelengths both lists are empty, so there is no points[0] to receive the image-side
    // value of 0.5 * 10.
    EXPECT_TRUE(s->zones[1]->points.empty());
    EXPECT_TRUE(s->zones[1]->sections.empty());
    // The value must not fall back to the object side either.
    EXPECT_EQ(s->zones[1]->fieldPoint.y, 0.0);
    EXPECT_TRUE(readertest::nearSingle(s->zones[1]->fieldFraction.y, 0.5));
}

VxpProject decentredWithPupilZones(std::int8_t mode, const std::vector<vxpfixture::VxpPupilZone>& zones)
{
    VxpProject p;
    p.wavelengths = {0.55f, 0.65f};
    p.objectNear = 1;
    p.imageNear = 1; // the object side alone sets the angle unit
    p.objectPosition = -80.0;
    p.imageDistance = 30.0;
    p.fieldValue = 4.0; // x half-size of the object's ellipse
    p.fieldY = 10.0;    // y half-size, and so the object's size
    // The presence of this section is what makes the system a decentred one, even with default
    // contents.
    p.decentring.emplace();
    // Added so that the tests can show it has no effect: a decentred system builds no zone from
    // it.
    p.vignetting.emplace().zones = {{0.5f, 0.0f, 0.0f, 0.0, 0.0, 0.0}};
    auto& pupil = p.pupilZones.emplace();
    pupil.fieldMode = mode;
    pupil.zones = zones;
    return p;
}

TEST(Zones, DecentredSystemHasOnlyItsPupilZones)
{
    // A pupil zone lists the field point, the object and image shifts, then the ellipse as full
    // width, full height, centre x, centre y and angle.
    auto s = readertest::load(
        decentredWithPupilZones(0, {{1.5f, -2.0f, 5.0, 6.0, {2.0f, 3.0f, 0.25f, -0.5f, 0.1f}},
                                    {0.0f, 0.0f, 0.0, 0.0, {1.0f, 1.0f, 0.0f, 0.0f, 0.0f}}}));
    ASSERT_EQ(s->zones.size(), 2u); // no axial zone, no vignetting zone
    const vexa::OZone& z = *s->zones[0];
    // One section per wavelength, and this project has two.
    ASSERT_EQ(z.sections.size(), 2u);
    for (const auto& e : z.sections) {
        // The file holds full sizes and the section half sizes: 2 becomes 1 and 3 becomes 1.5.
        EXPECT_TRUE(readertest::nearSingle(e.semiAxisX, 1.0));
        EXPECT_TRUE(readertest::nearSingle(e.semiAxisY, 1.5));
        EXPECT_TRUE(readertest::nearSingle(e.centre.x, 0.25));
        EXPECT_TRUE(readertest::nearSingle(e.centre.y, -0.5));
        EXPECT_TRUE(readertest::nearSingle(e.angle, 0.1));
    }
    // Again the system's value minus the file's: -80 - 5 and 30 - 6. A pupil zone has no stop
    // value, so that shift stays 0.
    EXPECT_EQ(z.objectPlaneShift, -85.0);
    EXPECT_EQ(z.imagePlaneShift, 24.0);
    EXPECT_EQ(z.stopPlaneShift, 0.0);
    EXPECT_TRUE(readertest::nearSingle(z.fieldPoint.x, 1.5));
    EXPECT_TRUE(readertest::nearSingle(z.fieldPoint.y, -2.0));
}

TEST(Zones, ZoneFieldModes)
{
    // The field is 8 wide, twice the half-size 4, and 10 in y. Mode 1 reads p as an azimuth from
    // the y axis and q as a fraction of 10: 0.5 and 0.5 give a radius of 5 and the point (2.397,
    // 4.388). Mode -1 scales the axes separately, 0.5 * 8 = 4 and 0.25 * 10 = 2.5, and is the one
    // mode here that also fills fieldFraction.
    struct Case {
        const char* name;
        std::int8_t mode;
        bool objectFinite;
        float p, q;
        double x, y;   // fieldPoint
        double fx, fy; // fieldFraction
    } cases[] = {
        {"0: the point itself", 0, true, 1.5f, -2.0f, 1.5, -2.0, 0.0, 0.0},
        {"1: polar, azimuth 0 at the full field", 1, true, 0.0f, 1.0f, 0.0, 10.0, 0.0, 0.0},
        {"1: polar, azimuth 0.5 from y at half the field", 1, true, 0.5f, 0.5f, std::sin(0.5) * 5.0,
         std::cos(0.5) * 5.0, 0.0, 0.0},
        {"-1: fractions of the finite field", -1, true, 0.5f, 0.25f, 0.5 * 8.0, 0.25 * 10.0, 0.5, 0.25},
        {"-1 at infinity, radians", -1, false, 0.5f, 0.25f, 0.5 * 8.0, 0.25 * 10.0, 0.5, 0.25},
        {"2: no field point", 2, true, 0.5f, 0.25f, 0.0, 0.0, 0.0, 0.0},
        {"byte 0x80: no field point", -128, true, 0.5f, 0.25f, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        VxpProject p = decentredWithPupilZones(c.mode, {{c.p, c.q, 0.0, 0.0, {2.0f, 2.0f, 0, 0, 0}}});
        p.objectNear = c.objectFinite ? 1 : 0;
        // Radians make the case at infinity a plain product, so it expects the same numbers as the
        // finite one.
        p.objectAngleKind = 1;
        auto s = readertest::load(p);
        ASSERT_EQ(s->zones.size(), 1u) << c.name;
        const vexa::OZone& z = *s->zones[0];
        EXPECT_NEAR(z.fieldPoint.x, c.x, 1e-6) << c.name;
        EXPECT_NEAR(z.fieldPoint.y, c.y, 1e-6) << c.name;
        EXPECT_TRUE(readertest::nearSingle(z.fieldFraction.x, c.fx)) << c.name;
        EXPECT_TRUE(readertest::nearSingle(z.fieldFraction.y, c.fy)) << c.name;
    }
}

TEST(Zones, FractionsOfARectangularObjectUseItsWidth)
{
    VxpProject p = decentredWithPupilZones(-1, {{0.5f, 0.5f, 0.0, 0.0, {2.0f, 2.0f, 0, 0, 0}}});
    p.decentring->objectShapeKind = 1; // rectangle: the size stays the field value
    p.objectAngleKind = 0;
    p.objectNear = 0;
    p.fieldValue = 0.1;
    p.fieldY = 0.3;
    auto s = readertest::load(p);
    // at() throws when there is no zone, so the test fails instead of reading past an empty list.
    const vexa::OZone& z = *s->zones.at(0);
    // x: twice the half-width 0.1; y: the object's size, the field value 0.1.
    EXPECT_NEAR(z.fieldPoint.x, std::atan(std::tan(0.2) * 0.5), 1e-6);
    // fieldY is 0.3 on purpose: if it were taken as the size, y would come out near 0.153 instead
    // of 0.050.
    EXPECT_NEAR(z.fieldPoint.y, std::atan(std::tan(0.1) * 0.5), 1e-6);
}

} // namespace
