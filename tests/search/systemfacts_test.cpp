// Chain queries shared by the match tests and the description of a file.

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "lensbuilder.h"
#include "search/systemfacts.h"
#include "vexa/oalignment.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/onode.h"
#include "vexa/osystem.h"

using namespace lenstest;
using search::StopPosition;

namespace {

// Each row holds curvature, distance to the next surface and the index behind it. Surfaces 1 to 3
// form the cemented doublet and 4 and 5 the singlet. The distances add up to 22.5, which
// SpacesLength relies on, and the last index 1.0 leaves the chain in air.
const std::vector<Surface> triplet{{1.0 / 60.0, 6.0, 1.62},
                                   {-1.0 / 45.0, 2.5, 1.72},
                                   {-1.0 / 200.0, 10.0, 1.0},
                                   {1.0 / 80.0, 4.0, 1.52},
                                   {1.0 / 300.0, 0.0, 1.0}};

} // namespace

TEST(SystemFacts, Counts)
{
    // A surface can count in both groups. Indices 0, 2 and 4 have an e2 other than zero, giving 3
    // conics; indices 3 and 4 have higher orders, giving 2 aspheres. NaN counts as a conic because
    // it compares unequal to zero.
    Lens withAspheres{.surfaces = triplet};
    withAspheres.surfaces[0].eccentricitySquared = -1.0;
    withAspheres.surfaces[3].higherOrder = true; // e2 0: higher order only
    withAspheres.surfaces[4].higherOrder = true;
    withAspheres.surfaces[4].eccentricitySquared = 0.3;
    withAspheres.surfaces[2].eccentricitySquared = std::numeric_limits<double>::quiet_NaN();

    struct Case {
        const char* name;
        Lens lens;
        int lenses, reflecting, transmitting, conics, aspheres;
    };
    // A stop plane set off from its surface becomes a transmitting node of its own, so 5 surfaces
    // give 6 nodes. Offset 1.0 after surface 2 falls within the 2.5 of glass and raises the lens
    // count to 4; offset 4.0 after surface 3 falls in the air gap and leaves it at 3.
    const Case cases[] = {
        {"cemented doublet and singlet", Lens{.surfaces = triplet}, 3, 0, 5, 0, 0},
        // The stop plane splits the doublet's second glass: one more glass space.
        {"stop plane inside the glass", Lens{.surfaces = triplet, .stopSurface = 2, .stopOffset = 1.0}, 4, 0,
         6, 0, 0},
        {"stop plane in air", Lens{.surfaces = triplet, .stopSurface = 3, .stopOffset = 4.0}, 3, 0, 6, 0, 0},
        {"a single mirror", Lens{.surfaces = {mirror(-0.005, 0.0)}}, 0, 1, 0, 0, 0},
        {"two mirrors", Lens{.surfaces = {mirror(-1.0 / 400.0, -150.0), mirror(-1.0 / 150.0, 0.0, +1)}}, 0, 2,
         0, 0, 0},
        // Glass run backwards after the mirror does not count.
        {"Mangin mirror", Lens{.surfaces = {{0.01, 5.0, 1.5}, {-0.004, -5.0, 1.5, -1}, {0.01, 0.0, 1.0, -1}}},
         1, 1, 2, 0, 0},
        {"aspheres, NaN e2 included", withAspheres, 3, 0, 5, 3, 2},
        {"no surfaces", Lens{.surfaces = {}, .stopSurface = 0}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto s = build(c.lens);
        EXPECT_EQ(search::lensCount(*s), c.lenses) << c.name;
        EXPECT_EQ(search::reflectingNodeCount(*s), c.reflecting) << c.name;
        EXPECT_EQ(search::transmittingNodeCount(*s), c.transmitting) << c.name;
        EXPECT_EQ(search::conicSurfaceCount(*s), c.conics) << c.name;
        EXPECT_EQ(search::asphericSurfaceCount(*s), c.aspheres) << c.name;
    }
}

TEST(SystemFacts, StopPosition)
{
    struct Case {
        const char* name;
        Lens lens;
        StopPosition want;
    };
    // The sign of the offset decides the side: -3.0 from surface 1 lies ahead of the whole chain,
    // 2.0 lies within the first glass. With a single surface the stop is on both the first and the
    // last one, and Before wins.
    const Case cases[] = {
        {"first surface", Lens{.surfaces = triplet}, StopPosition::Before},
        {"plane in front", Lens{.surfaces = triplet, .stopOffset = -3.0}, StopPosition::Before},
        {"middle surface", Lens{.surfaces = triplet, .stopSurface = 3}, StopPosition::Inside},
        {"plane behind surface 1", Lens{.surfaces = triplet, .stopOffset = 2.0}, StopPosition::Inside},
        {"last surface", Lens{.surfaces = triplet, .stopSurface = 5}, StopPosition::Behind},
        {"plane behind the last", Lens{.surfaces = triplet, .stopSurface = 5, .stopOffset = 2.0},
         StopPosition::Behind},
        {"the only surface", Lens{.surfaces = {{0.02, 0.0, 1.5}}}, StopPosition::Before},
        {"entrance pupil", Lens{.surfaces = triplet, .stop = StopKind::EntrancePupil}, StopPosition::None},
        {"stop on no node", Lens{.surfaces = triplet, .stopSurface = 0}, StopPosition::None},
        {"no stop", Lens{.surfaces = triplet, .stop = StopKind::NoStop}, StopPosition::None},
        {"no surfaces", Lens{.surfaces = {}, .stopSurface = 0}, StopPosition::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search::stopPosition(*build(c.lens)), c.want) << c.name;
}

TEST(SystemFacts, SpacesLength)
{
    // Exact equality is fine here: 6, 2.5, 10 and 4 and their sum are all exact in binary. The
    // stop plane below splits the gap of 10 into 4 and 6.
    EXPECT_EQ(search::spacesLength(*build(Lens{.surfaces = triplet})), 22.5);
    // A stop plane splits a space without changing the sum.
    EXPECT_EQ(search::spacesLength(*build(Lens{.surfaces = triplet, .stopSurface = 3, .stopOffset = 4.0})),
              22.5);
    EXPECT_EQ(search::spacesLength(*build(Lens{.surfaces = {{0.02, 0.0, 1.5}}})), 0.0);
    // Behind a mirror the stored distances are negative.
    EXPECT_EQ(
        search::spacesLength(*build(Lens{.surfaces = {mirror(-0.0025, -150.0), mirror(-0.006, 0.0, +1)}})),
        -150.0);
}

TEST(SystemFacts, WalkSeesNoNodeWithoutSurfaces)
{
    vexa::OSystem empty;
    EXPECT_TRUE(search::chainNodes(empty).empty());
    // A default chain exists here but has no surfaces, and the walk must still return nothing,
    // just as for a system without a chain.
    vexa::OSystem defaultChain;
    defaultChain.createDefaultChain();
    EXPECT_TRUE(search::chainNodes(defaultChain).empty());
    const auto s = build(Lens{.surfaces = triplet, .stopSurface = 3, .stopOffset = 4.0});
    const std::vector<vexa::ONode*> nodes = search::chainNodes(*s);
    // Five surfaces and the stop plane make six nodes. The assertion ends the test on a wrong
    // size, so the loop does not ask the system for nodes that may not exist.
    ASSERT_EQ(nodes.size(), 6u);
    // The returned list starts at 0 while the system's first surface node is number 1, since
    // number 0 is the object; hence the shift by one.
    for (std::uint32_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i], s->nodeAt(i + 1)) << "node " << i + 1;
}

TEST(SystemFacts, CoaxialUnlessTheObjectsSpaceIsPlacedInSpace)
{
    // Replaces the alignment of the space leaving the given node, and hands the new alignment over
    // to that space. It changes the system in place, which is why the loop below builds a new one
    // for each case.
    const auto placeInSpace = [](vexa::OSystem& s, std::uint32_t node) {
        s.nodeAt(node)->guideOut->replaceAlignment(std::make_unique<vexa::OSpaceAlignment>());
    };
    struct Case {
        const char* name;
        std::uint32_t spatialAfter; // the node whose outgoing space is placed in space; 0 the object
        // A separate flag is needed because 0 is a valid node number, the object, and so cannot
        // stand for "nothing placed".
        bool placed;
        bool coaxial;
    };
    const Case cases[] = {
        {"every space along the axis", 0, false, true},
        {"the object's space placed in space", 0, true, false},
        // Only the space that follows the object decides.
        {"a later space placed in space", 2, true, true},
    };
    for (const Case& c : cases) {
        const auto s = build(Lens{.surfaces = triplet});
        if (c.placed)
            placeInSpace(*s, c.spatialAfter);
        EXPECT_EQ(search::isCoaxial(*s), c.coaxial) << c.name;
    }
    EXPECT_TRUE(search::isCoaxial(vexa::OSystem{})) << "no object: nothing placed in space";
}
