// Where the aperture stop goes: on a surface, or on a plane inserted for it.

#include <gtest/gtest.h>

#include <algorithm>

#include "readertest.h"
#include "vexa/ostop.h"
#include "vexa/osurface2.h"

namespace {

using vxpfixture::VxpProject;

// Three curved surfaces 10 and 12 apart; an inserted plane is the only
// flat surface in the chain.
VxpProject threeSurfaces(std::int16_t stopSurface, double stopOffset)
{
    // The three curvatures are all non-zero, which lets the tests recognise an inserted plane by
    // its curvature of 0. Change one of them to 0 and that check no longer tells a surface from a
    // plane.
    VxpProject p;
    p.wavelengths = {0.55f};
    // The 99.0 behind the last surface shows up in no expected chain: the last space reads 0, so a
    // 99 in a result means the loader used a thickness it should ignore.
    p.surfaces = {{0.01, 10.0, 2}, {-0.01, 12.0, 1}, {0.005, 99.0, 1}};
    p.media = {{{1.0}}, {{1.5}}};
    p.stopSurface = stopSurface;
    p.stopOffset = stopOffset;
    p.apertureValue = 4.0;
    return p;
}

TEST(StopPlacement, StopOnASurfaceOrOnAnInsertedPlane)
{
    // A plane inside the system splits the space it falls in: 5 behind surface 2 turns 12 into 5
    // and 7. Outside the surfaces the sum is not kept. A plane 3 in front of surface 1 leaves the
    // object space at 0 and adds a space of 3, while a plane 4 behind the object gives 4 and then
    // -4, back to surface 1.
    struct Case {
        const char* name;
        std::int16_t stopSurface;
        double stopOffset;
        std::vector<double> thicknesses; // object to image
        int stopIndex;                   // position in the chain, 0 the object; -1 no node
        bool onPlane;
    } cases[] = {
        {"on surface 2", 2, 0.0, {0, 10, 12, 0}, 2, false},
        {"surface 0 at 0 means surface 1", 0, 0.0, {0, 10, 12, 0}, 1, false},
        {"5 behind surface 2 of 12", 2, 5.0, {0, 10, 5, 7, 0}, 3, true},
        {"4 in front of surface 3, 12 behind surface 2", 3, -4.0, {0, 10, 8, 4, 0}, 3, true},
        {"4 in front of surface 2", 2, -4.0, {0, 6, 4, 12, 0}, 2, true},
        {"2 behind the last surface", 3, 2.0, {0, 10, 12, 2, 0}, 4, true},
        {"3 in front of surface 1", 1, -3.0, {0, 3, 10, 12, 0}, 1, true},
        {"3 in front of surface 0, after the object", 0, -3.0, {0, 3, 10, 12, 0}, 1, true},
        {"4 behind the object", 0, 4.0, {4, -4, 10, 12, 0}, 1, true},
        {"surface beyond the last: no node", 4, 1.0, {0, 10, 12, 0}, -1, false},
        {"negative surface: no node", -1, 0.0, {0, 10, 12, 0}, -1, false},
    };
    for (const Case& c : cases) {
        auto s = readertest::load(threeSurfaces(c.stopSurface, c.stopOffset));
        const auto thicknesses = readertest::chainThicknesses(*s);
        EXPECT_EQ(thicknesses, c.thicknesses) << c.name << ": " << readertest::describe(thicknesses);
        // The object is not counted, so three surfaces give 3 and an inserted plane makes it 4.
        EXPECT_EQ(s->nodeCount, c.onPlane ? 4u : 3u) << c.name;
        auto* stop = dynamic_cast<vexa::OApertureStop*>(s->stop.get());
        // The stop exists as an aperture stop even when the surface number matches nothing; what
        // is missing then is its node. ASSERT leaves the whole test, so later cases do not run
        // after a failure here.
        ASSERT_NE(stop, nullptr) << c.name;
        EXPECT_EQ(stop->aperture, 4.0) << c.name;
        const auto nodes = readertest::chainNodes(*s);
        // This must come before the index is used: -1 cast to size_t would be a huge index, and
        // the checks below read through stop->node, which is null here.
        if (c.stopIndex < 0) {
            EXPECT_EQ(stop->node, nullptr) << c.name;
            continue;
        }
        ASSERT_LT(static_cast<std::size_t>(c.stopIndex), nodes.size()) << c.name;
        EXPECT_EQ(stop->node, nodes[static_cast<std::size_t>(c.stopIndex)]) << c.name;
        const bool flat = stop->node->getElement()->curvature() == 0.0;
        EXPECT_EQ(flat, c.onPlane) << c.name;
        if (c.onPlane) {
            // The plane transmits: one medium and one direction around it.
            EXPECT_EQ(stop->node->guideIn->medium, stop->node->guideOut->medium) << c.name;
            EXPECT_EQ(stop->node->guideIn->direction, stop->node->guideOut->direction) << c.name;
            EXPECT_EQ(stop->node->shape, nullptr) << c.name;
        }
    }
}

// The mirror at surface 2 turns the light back, so the space from surface 2 to surface 3 has
// direction -1. The plane 5 behind surface 2 splits that space, and both halves must keep -1.
TEST(StopPlacement, PlaneInABackwardSpaceKeepsTheDirection)
{
    VxpProject p = threeSurfaces(2, 5.0);
    p.surfaces[1].medium = -1; // a mirror at surface 2
    p.surfaces[2].medium = 1;
    auto s = readertest::load(p);
    auto* stop = dynamic_cast<vexa::OApertureStop*>(s->stop.get());
    ASSERT_NE(stop, nullptr);
    ASSERT_NE(stop->node, nullptr);
    EXPECT_EQ(stop->node->guideIn->direction, -1);
    EXPECT_EQ(stop->node->guideOut->direction, -1);
}

// Stop surface 99 selects an entrance pupil instead of a surface. The offset then becomes the
// pupil's position, and the chain keeps its three surfaces and its spaces.
TEST(StopPlacement, SurfaceNinetyNineIsAnEntrancePupil)
{
    auto s = readertest::load(threeSurfaces(99, 7.5));
    auto* pupil = dynamic_cast<vexa::OEntrancePupil*>(s->stop.get());
    ASSERT_NE(pupil, nullptr);
    EXPECT_EQ(pupil->position, 7.5);
    EXPECT_EQ(pupil->aperture, 4.0);
    EXPECT_EQ(s->nodeCount, 3u);
    EXPECT_EQ(readertest::chainThicknesses(*s), (std::vector<double>{0, 10, 12, 0}));
}

// With 99 surfaces or more the pass of surface 99 comes, but an entrance
// pupil sits on no node: no plane is inserted.
TEST(StopPlacement, EntrancePupilWithNinetyNineSurfacesInsertsNoPlane)
{
    VxpProject p;
    p.wavelengths = {0.55f};
    p.media = {{{1.0}}};
    p.surfaces.assign(120, {0.01, 1.0, 1});
    p.stopSurface = 99;
    p.stopOffset = 0.5;
    auto s = readertest::load(p);
    auto* pupil = dynamic_cast<vexa::OEntrancePupil*>(s->stop.get());
    ASSERT_NE(pupil, nullptr);
    EXPECT_EQ(pupil->position, 0.5);
    EXPECT_EQ(s->nodeCount, 120u);
    const auto t = readertest::chainThicknesses(*s);
    // 120 surfaces have 119 spaces between them, and the space behind the last one is not 1. A
    // plane 0.5 behind surface 99 would cut one of these into two halves and leave 118.
    EXPECT_EQ(std::count(t.begin(), t.end(), 1.0), 119);
}

// -1 gives 'p' and 1 gives 'z'. The -2 case shows that the exact value counts and not its sign: it
// falls to 'd' like 0 and 2.
TEST(StopPlacement, ApertureKindLetters)
{
    struct Case {
        std::int16_t apertureKind;
        char expected;
    } cases[] = {{-1, 'p'}, {1, 'z'}, {2, 'd'}, {0, 'd'}, {-2, 'd'}};
    for (const Case& c : cases) {
        VxpProject p = threeSurfaces(1, 0.0);
        p.apertureKind = c.apertureKind;
        EXPECT_EQ(readertest::load(p)->stop->kind, c.expected) << "apertureKind " << c.apertureKind;
        // The same project is loaded again as an entrance pupil, since the letter must not depend
        // on which kind of stop is built.
        p.stopSurface = 99;
        EXPECT_EQ(readertest::load(p)->stop->kind, c.expected) << "pupil, apertureKind " << c.apertureKind;
    }
}

} // namespace
