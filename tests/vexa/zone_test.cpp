/*
 * Checks the data a zone keeps for one field point: per-wavelength points and pupil sections, a
 * rotation and a shift matrix, and the field fraction. Resize sets the length of both lists, reset
 * clears some of this and restores the rest, and the setters turn coordinates, angles or fractions
 * into a point. A setter writes either the zone's own field point or one entry of the points list,
 * chosen by a flag and an index, so a resize has to come first if an entry is to be written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "vexa/ozone.h"

namespace {

using vexa::OZone;

// The size is asserted first, since a loop over an empty list would pass without checking
// anything.
void expectUnitCircles(const OZone& z, std::size_t count, const char* name)
{
    ASSERT_EQ(z.sections.size(), count) << name;
    for (const auto& s : z.sections) {
        EXPECT_EQ(s.centre.x, 0.0) << name;
        EXPECT_EQ(s.centre.y, 0.0) << name;
        EXPECT_EQ(s.angle, 0.0) << name;
        EXPECT_EQ(s.semiAxisX, 1.0) << name;
        EXPECT_EQ(s.semiAxisY, 1.0) << name;
    }
}

void expectZeros(const vexa::Matrix& m, int rows, int columns, const char* name)
{
    // The storage is checked before the entries are read, because a matrix can have a size to
    // report only if at() has something to read from.
    ASSERT_NE(m.data, nullptr) << name;
    ASSERT_EQ(m.rows, rows) << name;
    ASSERT_EQ(m.columns, columns) << name;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            EXPECT_EQ(m.at(i, j), 0.0) << name;
}

TEST(Zone, ConstructedEmptyWithZeroMatrices)
{
    const OZone z;
    EXPECT_TRUE(z.points.empty());
    EXPECT_TRUE(z.sections.empty());
    expectZeros(z.rotation, 3, 3, "rotation");
    expectZeros(z.shift, 1, 3, "shift");
}

TEST(Zone, ResizeGivesOnePointAndOneUnitCirclePerWavelength)
{
    struct Case {
        int count;
        std::size_t expected;
    };
    // Zero and negative counts both give empty lists, so -2 must not be converted to a huge
    // unsigned size.
    const Case cases[] = {{3, 3}, {1, 1}, {0, 0}, {-2, 0}};
    for (const Case& c : cases) {
        OZone z;
        // Both lists start longer than needed and the points hold (1, 1). Merely shortening them
        // from 5 to 3 would keep the old values, so this shows that the entries are renewed.
        z.points.resize(5, geom::GPoint<double>(1, 1));
        z.sections.resize(7);
        z.resize(c.count);
        ASSERT_EQ(z.points.size(), c.expected) << "count " << c.count;
        for (const auto& p : z.points) {
            EXPECT_EQ(p.x, 0.0) << "count " << c.count;
            EXPECT_EQ(p.y, 0.0) << "count " << c.count;
        }
        expectUnitCircles(z, c.expected, "resize");
    }
}

TEST(Zone, ResetKeepsTheSectionsAndTheFieldFraction)
{
    OZone z;
    z.resize(3);
    z.fieldFraction = geom::GPoint<double>(0.1, 0.7);
    z.fieldPoint = geom::GPoint<double>(2, 3);
    z.objectPlaneShift = 1;
    z.imagePlaneShift = 2;
    z.stopPlaneShift = 3;
    // Each of the three sections is changed in a different field, so reset has to restore whole
    // sections. Their number stays 3, while the points list is emptied.
    z.sections[1].centre = geom::GPoint<double>(0.5, 0.5);
    z.sections[2].semiAxisY = 0.25;
    z.sections[0].angle = 1.0;
    z.rotation.at(2, 2) = 1.0;
    z.shift.at(0, 1) = 5.0;
    z.reset();
    EXPECT_EQ(z.fieldFraction.x, 0.1);
    EXPECT_EQ(z.fieldFraction.y, 0.7);
    EXPECT_EQ(z.fieldPoint.x, 0.0);
    EXPECT_EQ(z.fieldPoint.y, 0.0);
    EXPECT_EQ(z.objectPlaneShift, 0.0);
    EXPECT_EQ(z.imagePlaneShift, 0.0);
    EXPECT_EQ(z.stopPlaneShift, 0.0);
    EXPECT_TRUE(z.points.empty());
    expectUnitCircles(z, 3, "reset");
    expectZeros(z.rotation, 3, 3, "rotation");
    expectZeros(z.shift, 1, 3, "shift");
}

TEST(Zone, CopiesAreDeep)
{
    OZone z;
    z.resize(2);
    z.rotation.at(0, 0) = 1.0;
    OZone copy(z);
    // The copy must have its own matrix storage; with a shared buffer this write would show in z
    // as well.
    copy.rotation.at(0, 0) = 2.0;
    copy.sections[0].semiAxisX = 4.0;
    EXPECT_EQ(z.rotation.at(0, 0), 1.0);
    EXPECT_EQ(z.sections[0].semiAxisX, 1.0);
}

TEST(Zone, FieldPointSetters)
{
    constexpr double pi = std::numbers::pi;
    const std::string radians = "\xF0\xE0\xE4";
    struct Case {
        const char* name;
        std::function<void(OZone&, bool toFieldPoint)> set;
        double fractionX, fractionY; // expected fieldFraction
        double x, y;                 // expected target point
    };
    // The polar angle is measured from the y axis: x = r sin(a), y = r cos(a), so a quarter turn
    // with r = 2 gives (2, 0). Scaled setters multiply fraction and maximum, as in 0.5 * 4 = 2.
    // For angles, "tg" scales the tangent and "sin" the sine before turning back to an angle;
    // other texts scale the angle itself, 0.5 * 0.2 = 0.1. That includes "tg " with its trailing
    // space.
    const Case cases[] = {
        {"direct", [](OZone& z, bool f) { z.setFieldPointDirect(1.5, -2, f, 0); }, 0, 0, 1.5, -2},
        {"polar on the y axis", [](OZone& z, bool f) { z.setFieldPointPolar(0, 10, f, 0); }, 0, 0, 0, 10},
        {"polar a quarter round", [](OZone& z, bool f) { z.setFieldPointPolar(pi / 2, 2, f, 0); }, 0, 0, 2,
         0},
        {"scaled", [](OZone& z, bool f) { z.setFieldPointScaled(0, 0.7, 0, 10, f, 0); }, 0, 0.7, 0, 7},
        {"scaled, both axes", [](OZone& z, bool f) { z.setFieldPointScaled(0.5, -1, 4, 3, f, 0); }, 0.5, -1,
         2, -3},
        {"angular tg", [](OZone& z, bool f) { z.setFieldPointAngular(0, 0.5, 0, 0.2, "tg", f, 0); }, 0, 0.5,
         0, std::atan(std::tan(0.2) * 0.5)},
        {"angular sin", [](OZone& z, bool f) { z.setFieldPointAngular(0.5, 1, 0.4, 0.2, "sin", f, 0); }, 0.5,
         1, std::asin(std::sin(0.4) * 0.5), 0.2},
        {"angular radians",
         [radians](OZone& z, bool f) { z.setFieldPointAngular(0, 0.5, 0, 0.2, radians, f, 0); }, 0, 0.5, 0,
         0.1},
        {"angular: unit compared as a whole text",
         [](OZone& z, bool f) { z.setFieldPointAngular(0, 0.5, 0, 0.2, "tg ", f, 0); }, 0, 0.5, 0, 0.1},
    };
    for (const Case& c : cases) {
        for (bool toFieldPoint : {true, false}) {
            OZone z;
            // Two entries, so that the check on points[1] can show that index 0 alone is written.
            z.resize(2);
            c.set(z, toFieldPoint);
            const auto& target = toFieldPoint ? z.fieldPoint : z.points[0];
            const auto& untouched = toFieldPoint ? z.points[0] : z.fieldPoint;
            const std::string name = std::string(c.name) + (toFieldPoint ? " (field point)" : " (points)");
            // A tolerance is needed because the cosine of the rounded pi / 2 is tiny but not
            // exactly zero.
            EXPECT_NEAR(target.x, c.x, 1e-12) << name;
            EXPECT_NEAR(target.y, c.y, 1e-12) << name;
            EXPECT_EQ(untouched.x, 0.0) << name;
            EXPECT_EQ(untouched.y, 0.0) << name;
            EXPECT_EQ(z.points[1].x, 0.0) << name;
            EXPECT_EQ(z.fieldFraction.x, c.fractionX) << name;
            EXPECT_EQ(z.fieldFraction.y, c.fractionY) << name;
        }
    }
}

TEST(Zone, SettersWithoutThePointEntryWriteOnlyTheFraction)
{
    OZone z;
    z.resize(1);
    // With one entry, index 1 is just past the end and -1 lies before it; both must leave the list
    // unchanged and not make it grow.
    z.setFieldPointDirect(1, 2, false, 1);
    z.setFieldPointPolar(1, 2, false, -1);
    EXPECT_EQ(z.fieldFraction.x, 0.0); // these two never set a fraction
    // The fraction is stored even though index 5 has no entry, because it belongs to the zone and
    // not to one wavelength.
    z.setFieldPointScaled(1, 2, 3, 4, false, 5);
    EXPECT_EQ(z.fieldFraction.x, 1.0);
    EXPECT_EQ(z.fieldFraction.y, 2.0);
    z.setFieldPointAngular(0.5, 0.25, 0.1, 0.1, "tg", false, 1);
    EXPECT_EQ(z.points.size(), 1u);
    EXPECT_EQ(z.points[0].x, 0.0);
    EXPECT_EQ(z.points[0].y, 0.0);
    // A missing entry does not divert the result into the field point either.
    EXPECT_EQ(z.fieldPoint.x, 0.0);
    EXPECT_EQ(z.fieldFraction.x, 0.5);
    EXPECT_EQ(z.fieldFraction.y, 0.25);

    OZone empty; // no wavelengths: no points at all, but the fraction is the zone's
    empty.setFieldPointScaled(0, 0.7, 0, 10, false, 0);
    EXPECT_TRUE(empty.points.empty());
    EXPECT_EQ(empty.fieldFraction.y, 0.7);
}

} // namespace
