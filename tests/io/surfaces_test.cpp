// Surface kinds and the coefficient pool they share; clear heights.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "readertest.h"
#include "vexa/orasphere.h"
#include "vexa/osurface2.h"

namespace {

using vxpfixture::VxpProject;

// Pool value j is (j + 1) / 8: exact in single precision and as a
// 7-digit decimal, so each value shows which pool slot it came from.
std::vector<float> numberedPool()
{
    // Slot 0 holds 0.125 and slot 99 holds 12.5. The longest use below is kind -98 followed by a
    // conic, which reads up to slot 98, so 100 values are enough.
    std::vector<float> pool;
    for (int j = 0; j < 100; ++j)
        pool.push_back(float(j + 1) / 8.0f);
    return pool;
}

double slot(int j)
{
    // Must stay the same formula as in numberedPool, or the expected values no longer name the
    // slots they stand for.
    return (j + 1) / 8.0;
}

VxpProject withKinds(const std::vector<std::int16_t>& kinds)
{
    VxpProject p;
    p.wavelengths = {0.55f};
    p.media = {{{1.0}}};
    // Surface n, counted from 1, gets curvature n / 100, so a curvature also tells which surface
    // it came from.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        p.surfaces.push_back({0.01 * double(i + 1), 1.0, 1, kinds[i]});
    p.aspheric.emplace().pool = numberedPool();
    return p;
}

// Index 1 is the first surface. The result is a plain pointer, so callers keep the loaded system
// in a local variable while they use it.
const vexa::OElement* surfaceAt(const vexa::OSystem& s, std::uint32_t i)
{
    return s.nodeAt(i)->getElement();
}

// The surfaces draw from the pool one after another: kind -4 takes slots 0 to 3, kind 6 slots 4 to
// 7, and the conic slot 8. Within an asphere's share the order is squared eccentricity, height,
// then coefficients.
TEST(Surfaces, KindsMinusFourSixAndTwoTakeFourFourAndOnePoolValues)
{
    auto s = readertest::load(withKinds({-4, 6, 2}));
    auto* first = dynamic_cast<const vexa::ORAsphere*>(surfaceAt(*s, 1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->form, 'z');
    EXPECT_EQ(first->curvature(), 0.01);
    EXPECT_TRUE(readertest::nearSingle(first->eccentricitySquared(), slot(0)));
    EXPECT_TRUE(readertest::nearSingle(first->height, slot(1)));
    EXPECT_TRUE(readertest::nearSingles(first->coefficients, {slot(2), slot(3)}));

    auto* second = dynamic_cast<const vexa::ORAsphere*>(surfaceAt(*s, 2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->form, 'u');
    EXPECT_TRUE(readertest::nearSingle(second->eccentricitySquared(), slot(4)));
    EXPECT_TRUE(readertest::nearSingle(second->height, slot(5)));
    EXPECT_TRUE(readertest::nearSingles(second->coefficients, {slot(6), slot(7)}));

    const vexa::OElement* third = surfaceAt(*s, 3);
    // A conic must not be built as an asphere. It is a plain OSurface2 that carries a squared
    // eccentricity.
    EXPECT_EQ(dynamic_cast<const vexa::ORAsphere*>(third), nullptr);
    ASSERT_NE(dynamic_cast<const vexa::OSurface2*>(third), nullptr);
    EXPECT_TRUE(readertest::nearSingle(third->eccentricitySquared(), slot(8)));
    EXPECT_EQ(third->curvature(), 0.03);
}

// Each kind followed by a conic (kind 2), whose squared eccentricity shows
// how many pool values the first surface took.
TEST(Surfaces, EachKindTakesItsShareOfThePool)
{
    // In these cases a positive kind k from 3 up has k / 2 - 1 coefficients, rounded down: 7 gives
    // 2 and 12 gives 5. A negative kind from -3 down has |k| - 2: -7 gives 5. An asphere takes two
    // more values than it has coefficients, for the squared eccentricity and the height.
    struct Case {
        std::int16_t kind;
        bool asphere;
        char form;
        std::size_t coefficients;
        int taken;
    } cases[] = {
        {0, false, 0, 0, 0},      {1, false, 0, 0, 0},  {-1, false, 0, 0, 0},  {2, false, 0, 0, 1},
        {-2, false, 0, 0, 1},     {3, true, 'u', 0, 2}, {-3, true, 'z', 1, 3}, {4, true, 'u', 1, 3},
        {5, true, 'u', 1, 3},     {7, true, 'u', 2, 4}, {-7, true, 'z', 5, 7}, {12, true, 'u', 5, 7},
        {-98, true, 'z', 96, 98},
    };
    for (const Case& c : cases) {
        auto s = readertest::load(withKinds({c.kind, 2}));
        const vexa::OElement* e = surfaceAt(*s, 1);
        auto* asphere = dynamic_cast<const vexa::ORAsphere*>(e);
        EXPECT_EQ(asphere != nullptr, c.asphere) << "kind " << c.kind;
        if (asphere) {
            EXPECT_EQ(asphere->form, c.form) << "kind " << c.kind;
            EXPECT_EQ(asphere->coefficients.size(), c.coefficients) << "kind " << c.kind;
            EXPECT_TRUE(readertest::nearSingle(asphere->height, slot(1))) << "kind " << c.kind;
        }
        // Kinds 0, 1 and -1 take nothing from the pool and keep a squared eccentricity of 0; the
        // others start at slot 0.
        EXPECT_TRUE(readertest::nearSingle(e->eccentricitySquared(), c.taken == 0 ? 0.0 : slot(0)))
            << "kind " << c.kind;
        // The conic reads the first slot left over. After kind 12, which takes 7 values, that is
        // slot 7, or 1.0; after a sphere it is still slot 0.
        EXPECT_TRUE(readertest::nearSingle(surfaceAt(*s, 2)->eccentricitySquared(), slot(c.taken)))
            << "kind " << c.kind;
    }
}

// The first surface takes slots 0 and 1, the second slots 2 and 3, so the conic finds slot 4.
// Taking a coefficient as well would shift everything after it.
TEST(Surfaces, KindThreeIsAnAsphereWithoutCoefficientsAfterTwoValues)
{
    auto s = readertest::load(withKinds({3, 3, 2}));
    for (std::uint32_t i = 1; i <= 2; ++i) {
        auto* a = dynamic_cast<const vexa::ORAsphere*>(surfaceAt(*s, i));
        ASSERT_NE(a, nullptr) << "surface " << i;
        EXPECT_EQ(a->form, 'u');
        EXPECT_TRUE(a->coefficients.empty());
        EXPECT_TRUE(readertest::nearSingle(a->eccentricitySquared(), slot(int(2 * (i - 1)))));
        EXPECT_TRUE(readertest::nearSingle(a->height, slot(int(2 * (i - 1) + 1))));
    }
    EXPECT_TRUE(readertest::nearSingle(surfaceAt(*s, 3)->eccentricitySquared(), slot(4)));
}

// Without the section there is no pool to draw from, so even kinds that would be aspheres load as
// surfaces with squared eccentricity 0.
TEST(Surfaces, NoAsphericSectionMeansSpheres)
{
    VxpProject p = withKinds({-4, 6});
    p.aspheric.reset();
    auto s = readertest::load(p);
    for (std::uint32_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(dynamic_cast<const vexa::ORAsphere*>(surfaceAt(*s, i)), nullptr);
        EXPECT_EQ(surfaceAt(*s, i)->eccentricitySquared(), 0.0);
    }
}

TEST(Surfaces, ClearHeightsOfTheOrderOf1e19MeanNone)
{
    const float below = 1e19f; // the nearest single lies just below 1e19
    ASSERT_LT(double(below), 1e19);
    // The next single up lies about 1.1e12 higher, so the two values enclose the limit as tightly
    // as single precision allows.
    const float above = std::nextafter(below, std::numeric_limits<float>::infinity());
    ASSERT_GT(double(above), 1e19);
    // The tolerance of 1e13 is one unit in the seventh digit of 1e19. It allows for rounding, yet
    // a height dropped to 0 would still fail. A tolerance of 0 asks for exactly 0.
    struct Case {
        const char* name;
        float height;
        double expected;
        double tolerance;
    } cases[] = {
        {"plain", 12.5f, 12.5, 2e-5},
        {"rounded", 0.3f, 0.3, 1e-6},
        {"just below 1e19 stays", below, 1e19, 1e13},
        {"just above 1e19 is none", above, 0.0, 0.0},
        {"infinity is none", std::numeric_limits<float>::infinity(), 0.0, 0.0},
    };
    for (const Case& c : cases) {
        VxpProject p = withKinds({0});
        p.aspheric.reset();
        p.surfaces[0].clearHeight = c.height;
        // The height itself is set on the surface; this adds the optional section for clear
        // heights to the project.
        p.clearHeights.emplace();
        auto s = readertest::load(p);
        EXPECT_NEAR(s->nodeAt(1)->size, c.expected, c.tolerance) << c.name;
    }
}

} // namespace
