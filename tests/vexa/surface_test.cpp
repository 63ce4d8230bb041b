/*
 * Pins down the exact text a surface prints, the 2x2 refraction matrix it fills in, and what reset
 * and clone keep or drop. Plain surfaces and aspheres go through the same checks, because an
 * asphere is built from a second-order surface and adds a height, a form letter and coefficients
 * to it. Printed text is compared character by character, so padding and trailing spaces count as
 * part of the format.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>

#include "vexa/orasphere.h"
#include "vexa/osurface2.h"

namespace {

using vexa::Matrix;
using vexa::OElement;
using vexa::ORAsphere;
using vexa::OSurface2;

// The height is fixed at 1.0, which is why the expected texts built from this helper read hu=1 or
// hz=1.
std::unique_ptr<ORAsphere> asphere(double c, double e2, char form, std::vector<double> coefficients)
{
    auto a = std::make_unique<ORAsphere>(OSurface2(c, e2), 1.0, form);
    a->coefficients = std::move(coefficients);
    return a;
}

TEST(Surface, PrintText)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<OElement>()> make;
        // The text starts with the radius 1/c, padded on the right to ten characters and followed
        // by one space; a longer number pushes the rest along, as 1.23457e+08 does. A plane prints
        // 0 instead of dividing by zero. The e^2 part appears only when that value is not zero,
        // and the asphere part only when there are coefficients. Form z prints hz, other letters
        // print hu.
        std::string expected;
    };
    const Case cases[] = {
        {"plane", [] { return std::make_unique<OSurface2>(); }, "0" + std::string(10, ' ')},
        {"negative radius", [] { return std::make_unique<OSurface2>(-0.1, 0.0); },
         "-10" + std::string(8, ' ')},
        {"six significant digits", [] { return std::make_unique<OSurface2>(3.0, 0.0); },
         "0.333333" + std::string(3, ' ')},
        {"radius wider than the field", [] { return std::make_unique<OSurface2>(1.0 / 123456789.0, 0.0); },
         "1.23457e+08 "},
        {"conic", [] { return std::make_unique<OSurface2>(0.02, -1.0); },
         "50" + std::string(9, ' ') + "e^2=-1   "},
        {"conic on a plane", [] { return std::make_unique<OSurface2>(0.0, 0.5); },
         "0" + std::string(10, ' ') + "e^2=0.5  "},
        {"asphere without coefficients", [] { return asphere(0.02, -1.0, 'z', {}); },
         "50" + std::string(9, ' ') + "e^2=-1   "},
        {"asphere form u",
         [] {
             return asphere(0.02, -1.0, 'u', {0.5, 0.25});
         },
         "50" + std::string(9, ' ') + "e^2=-1   " + " hu=1 coeff=0.5 0.25 "},
        {"asphere form z", [] { return asphere(0.0, 0.0, 'z', {-2e-05}); },
         "0" + std::string(10, ' ') + " hz=1 coeff=-2e-05 "},
        {"asphere other form", [] { return asphere(0.0, 0.0, 'q', {1}); },
         "0" + std::string(10, ' ') + " hu=1 coeff=1 "},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        c.make()->print(os);
        EXPECT_EQ(os.str(), c.expected) << c.name;
    }
}

TEST(Surface, PrintLeavesTheStreamLeftAdjusted)
{
    // The left adjustment set by print stays on the stream, while a width applies to one output
    // only, so the 7 below is padded on its right.
    std::ostringstream os;
    OSurface2().print(os);
    os << std::setw(4) << 7 << '|';
    EXPECT_EQ(os.str(), "0" + std::string(10, ' ') + "7   |");
}

TEST(Surface, PrintUsesTheStreamPrecision)
{
    std::ostringstream os;
    os << std::setprecision(3);
    // With three digits, 12.3456 prints as 12.3 and 0.123456 as 0.123, so print must not set a
    // precision of its own.
    ORAsphere a(OSurface2(1.0 / 12.3456, 0.0), 2.5, 'u');
    a.coefficients = {0.123456};
    a.print(os);
    EXPECT_EQ(os.str(), "12.3" + std::string(7, ' ') + " hu=2.5 coeff=0.123 ");
}

TEST(Surface, RefractionMatrixDependsOnTheVertexCurvatureOnly)
{
    struct Case {
        const char* name;
        double curvature, eccentricitySquared, mu;
        double m21; // (1 - mu) c
    };
    const Case cases[] = {
        {"air to glass, radius 50", 0.02, 0.0, 1.0 / 1.5, 0.02 / 3.0},
        {"conic term plays no part", 0.02, -1.0, 1.0 / 1.5, 0.02 / 3.0},
        {"mirror in one medium", 0.01, 0.0, -1.0, 0.02},
        {"plane", 0.0, 0.0, 1.5, 0.0},
    };
    for (const Case& c : cases) {
        const OSurface2 s(c.curvature, c.eccentricitySquared);
        // Starts at the wrong size to show that the call itself brings the matrix to 2x2.
        Matrix out(3, 3);
        Matrix& returned = s.refractionMatrix(out, c.mu, 1.0);
        EXPECT_EQ(&returned, &out) << c.name;
        ASSERT_EQ(out.rows, 2) << c.name;
        ASSERT_EQ(out.columns, 2) << c.name;
        EXPECT_EQ(out.at(0, 0), 1.0) << c.name;
        EXPECT_EQ(out.at(0, 1), 0.0) << c.name;
        // Rounding in (1 - mu) c calls for a tolerance here. For the mirror, mu = -1 gives (1 + 1)
        // * 0.01 = 0.02.
        EXPECT_NEAR(out.at(1, 0), c.m21, 1e-15) << c.name;
        EXPECT_EQ(out.at(1, 1), c.mu) << c.name;
    }
    // The scale factor multiplies the curvature.
    Matrix scaled;
    // (1 - 0.5) * 0.02 * 10 = 0.1.
    OSurface2(0.02, 0.0).refractionMatrix(scaled, 0.5, 10.0);
    EXPECT_NEAR(scaled.at(1, 0), 0.1, 1e-15);

    // An asphere refracts as its second-order part.
    Matrix a;
    asphere(0.02, 0.0, 'u', {1, 2, 3})->refractionMatrix(a, 1.0 / 1.5, 1.0);
    EXPECT_NEAR(a.at(1, 0), 0.02 / 3.0, 1e-15);
}

TEST(Surface, ResetOfEachClass)
{
    OSurface2 s(0.02, -1.0);
    s.name = "front";
    s.reset();
    EXPECT_EQ(s.name, "front");
    EXPECT_EQ(s.curvature(), 0.0);
    EXPECT_EQ(s.eccentricitySquared(), 0.0);

    ORAsphere a(OSurface2(0.02, -1.0), 3.0, 'z');
    a.name = "asph";
    a.coefficients = {1, 2};
    a.reset();
    EXPECT_EQ(a.name, "asph");
    EXPECT_EQ(a.curvature(), 0.0);
    EXPECT_EQ(a.eccentricitySquared(), 0.0);
    EXPECT_EQ(a.height, 1.0);
    EXPECT_EQ(a.form, 'u');
    EXPECT_TRUE(a.coefficients.empty());

    // The element's own reset empties the name.
    OSurface2 named(0.5, 0.0);
    named.name = "x";
    // The qualified call picks the base version even if reset is virtual, so the curvature
    // survives and only the name is emptied.
    named.OElement::reset();
    EXPECT_EQ(named.name, "");
    EXPECT_EQ(named.curvature(), 0.5);
}

TEST(Surface, AsphereTakesTheSecondOrderPartAndClonesDeeply)
{
    OSurface2 base(0.04, 0.3);
    base.name = "s7";
    ORAsphere a(base, 12.0, 'z');
    EXPECT_EQ(a.name, "s7");
    EXPECT_EQ(a.curvature(), 0.04);
    EXPECT_EQ(a.eccentricitySquared(), 0.3);
    EXPECT_EQ(a.height, 12.0);
    EXPECT_EQ(a.form, 'z');
    EXPECT_TRUE(a.coefficients.empty());

    a.coefficients = {1.5, -2.5};
    std::unique_ptr<OElement> copy(a.clone());
    auto* c = dynamic_cast<ORAsphere*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "s7");
    EXPECT_EQ(c->height, 12.0);
    // Writing through the copy shows that it has its own coefficient list; a shared one would
    // change the original too.
    c->coefficients[0] = 99;
    EXPECT_EQ(a.coefficients[0], 1.5);

    std::unique_ptr<OElement> plain(base.clone());
    EXPECT_EQ(dynamic_cast<ORAsphere*>(plain.get()), nullptr);
    EXPECT_EQ(plain->curvature(), 0.04);
    EXPECT_EQ(plain->name, "s7");
}

} // namespace
