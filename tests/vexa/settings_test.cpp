/*
 * Checks that reset brings settings and a source back to their starting state, and that the
 * smallest and largest wavelengths are found by value, in whatever order the list holds them. Each
 * test fills a local object, calls the method under test and compares public fields, so the tests
 * share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vexa/osettings.h"
#include "vexa/osource.h"

namespace {

using vexa::OSettings;
using vexa::OSource;

TEST(Settings, ResetRestoresEveryDefault)
{
    OSettings s;
    const OSettings fresh;
    EXPECT_EQ(fresh.angleUnit, "\xF0\xE0\xE4"); // radians, Windows-1251
    EXPECT_EQ(fresh.lengthUnit, "\xEC\xEC");    // millimetres
    EXPECT_EQ(fresh.epsilon, 0x1p-52);
    // Every field checked after the reset is moved off its default first, so a reset that skipped
    // one would fail.
    s.angleUnit = "tg";
    s.lengthUnit = "m";
    s.epsilon = 1.0;
    s.option1 = false;
    s.option2 = false;
    s.option3 = true;
    s.fieldOnObjectSide = false;
    s.option5 = false;
    s.reset();
    EXPECT_EQ(s.angleUnit, "\xF0\xE0\xE4");
    EXPECT_EQ(s.lengthUnit, "\xEC\xEC");
    EXPECT_EQ(s.epsilon, 0x1p-52);
    EXPECT_TRUE(s.option1);
    EXPECT_TRUE(s.option2);
    EXPECT_FALSE(s.option3);
    EXPECT_TRUE(s.fieldOnObjectSide);
    EXPECT_TRUE(s.option5);
}

TEST(Source, ExtremeWavelengths)
{
    struct Case {
        const char* name;
        std::vector<double> wavelengths;
        double min, max; // NaN: none
    };
    const Case cases[] = {
        {"one", {0.55}, 0.55, 0.55},
        {"unsorted", {0.5876, 0.4861, 0.6563, 0.4358}, 0.4358, 0.6563},
        {"extremes first and last", {0.4, 0.5, 0.7}, 0.4, 0.7},
        {"repeated", {0.6, 0.6, 0.5, 0.5}, 0.5, 0.6},
        {"empty", {}, NAN, NAN},
    };
    for (const Case& c : cases) {
        OSource s;
        s.wavelengths = c.wavelengths;
        // NaN never equals itself, so the empty list needs isnan instead of the exact comparison
        // used below.
        if (std::isnan(c.min)) {
            EXPECT_TRUE(std::isnan(s.minWavelength())) << c.name;
            EXPECT_TRUE(std::isnan(s.maxWavelength())) << c.name;
            continue;
        }
        EXPECT_EQ(s.minWavelength(), c.min) << c.name;
        EXPECT_EQ(s.maxWavelength(), c.max) << c.name;
    }
}

TEST(Source, ResetEmptiesBothLists)
{
    OSource s;
    s.wavelengths = {0.5, 0.6};
    s.weights = {1.0, 0.5};
    s.reset();
    EXPECT_TRUE(s.wavelengths.empty());
    EXPECT_TRUE(s.weights.empty());
}

} // namespace
