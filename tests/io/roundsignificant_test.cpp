#include "io/roundsignificant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using io::roundSignificant;

// Values whose 7-digit rounding is a short decimal: the result is that
// decimal as a double (a quotient of two exact integers, so exactly the
// double nearest the decimal).
TEST(RoundSignificant, ShortDecimalsComeBackExactly)
{
    struct Case {
        const char* name;
        float in;
        double expected;
    } cases[] = {
        {"zero", 0.0f, 0.0},
        {"negative zero", -0.0f, 0.0},
        {"0.1", 0.1f, 0.1},
        {"0.55", 0.55f, 0.55},
        {"-2.5", -2.5f, -2.5},
        {"wavelength d", 0.5876f, 0.5876},
        {"wavelength F", 0.4861f, 0.4861},
        {"index", 1.5168f, 1.5168},
        {"large", 1234.567f, 1234.567},
        {"small negative", -0.000123456789f, -0.0001234568},
        {"halves away from zero", 1234567.5f, 1234568.0},
        {"halves away from zero, negative", -1234567.5f, -1234568.0},
        {"a million and more rounds to an integer", 2500000.25f, 2500000.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundSignificant(c.in), c.expected) << c.name;
}

// The single-precision steps can leave the seventh digit one unit high:
// 0.5005f is 0.500500023..., scaled by 1e7 and then 10 it becomes the
// single 50050004 (spacing 4); +5 gives 50050008; /10 gives 5005000.8,
// which rounds to the single 5005001.0.
TEST(RoundSignificant, SinglePrecisionStepsCanRaiseTheSeventhDigit)
{
    EXPECT_EQ(roundSignificant(0.5005f), 5005001.0 / 1e7);
    // 7.5 is exact; 7.5e7 + 5 rounds to the single 75000008 (spacing 8),
    // /10 gives 7500000.8, which rounds to the single 7500001.
    EXPECT_EQ(roundSignificant(7.5f), 7500001.0 / 1e6);
}

// Against the decimal rounding of the value printed with 7 significant
// digits: never more than one unit of the seventh digit apart, give or take
// the error of the scale, a single-precision power of ten (exact only up
// to 1e10).
TEST(RoundSignificant, StaysWithinOneUnitOfTheDecimalRounding)
{
    const float samples[] = {0.3f,        0.6563f, 1.0f / 3.0f, 2.0f / 3.0f, 123.4565f, -98.76543f,
                             3.14159265f, 1e-5f,   7.77777e-9f, 42.0f,       0.999999f, -1e5f};
    for (float x : samples) {
        char text[64];
        std::snprintf(text, sizeof text, "%.6e", double(x));
        const double decimal = std::strtod(text, nullptr);
        const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(decimal))) - 6);
        EXPECT_LE(std::fabs(roundSignificant(x) - decimal), unit * 1.0001 + std::fabs(decimal) * 2e-8)
            << text;
    }
}

TEST(RoundSignificant, ExtremeMagnitudesStayFinite)
{
    struct Case {
        const char* name;
        float in;
        double expected;
        double tolerance;
    } cases[] = {
        {"tiny coefficient", 1.234568e-35f, 1.234568e-35, 1e-42},
        {"denormal", std::numeric_limits<float>::denorm_min(), 1.401298e-45, 1e-51},
        {"huge", 3.0e38f, double(3.0e38f), 0.0},
        {"huge negative", -3.0e38f, double(-3.0e38f), 0.0},
    };
    for (const Case& c : cases) {
        const double r = roundSignificant(c.in);
        EXPECT_TRUE(std::isfinite(r)) << c.name;
        EXPECT_NEAR(r, c.expected, c.tolerance) << c.name;
    }
    EXPECT_TRUE(std::isnan(roundSignificant(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(roundSignificant(std::numeric_limits<float>::infinity()),
              std::numeric_limits<double>::infinity());
}

} // namespace
