#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "vexa/oalignment.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/ostop.h"
#include "vexa/osurface2.h"
#include "vexa/osystem.h"

namespace {

using vexa::Matrix;
using vexa::OGuide;
using vexa::ONode;
using vexa::OSurface2;
using vexa::OSystem;

// One surface and the space behind it: curvature 1/mm, index and direction
// of the space behind, its axial thickness in mm.
struct Surface {
    double curvature;
    double indexAfter;
    int directionAfter;
    double thicknessAfter;
};

// A system in front of whose first surface lies a space of index n0
// (direction +1, thickness 1000, which no chain matrix from the first
// surface on includes).
void build(OSystem& s, double n0, const std::vector<Surface>& surfaces)
{
    s.createDefaultChain();
    OGuide* g0 = s.object->guideOut;
    g0->medium = s.media.addHomogeneous({n0});
    g0->alignment->thickness() = 1000.0;
    for (const Surface& sf : surfaces) {
        auto node = std::make_unique<ONode>();
        node->setElement(std::make_unique<OSurface2>(sf.curvature, 0.0));
        auto guide = std::make_unique<OGuide>();
        guide->medium = s.media.addHomogeneous({sf.indexAfter});
        guide->direction = sf.directionAfter;
        guide->alignment->thickness() = sf.thicknessAfter;
        s.appendNode(std::move(node), std::move(guide));
    }
}

void expectMatrix(const Matrix& m, double m11, double m12, double m21, double m22, const char* name)
{
    ASSERT_EQ(m.rows, 2) << name;
    ASSERT_EQ(m.columns, 2) << name;
    EXPECT_NEAR(m.at(0, 0), m11, 1e-12) << name;
    EXPECT_NEAR(m.at(0, 1), m12, 1e-12) << name;
    EXPECT_NEAR(m.at(1, 0), m21, 1e-12) << name;
    EXPECT_NEAR(m.at(1, 1), m22, 1e-12) << name;
}

TEST(ChainMatrix, AgainstHandDerivedMatrices)
{
    // Thick lens in air, c1 = 0.02, c2 = -0.02, n = 1.5, t = 5: surface powers
    // P1 = (n - 1) c1 = 0.01 and P2 = (1 - n) c2 = 0.01; the Gaussian thick-lens
    // formulas give the power P = P1 + P2 - t P1 P2 / n and
    // M = [[1 - t P1 / n, -t / n], [P, 1 - t P2 / n]].
    const double t = 5.0, n = 1.5, p1 = 0.01, p2 = 0.01;
    const double power = p1 + p2 - t * p1 * p2 / n;
    struct Case {
        const char* name;
        double n0;
        std::vector<Surface> surfaces;
        std::uint32_t from, to; // nodeAt steps
        double m11, m12, m21, m22;
    };
    const Case cases[] = {
        {"single surface, radius 50, 1.0 to 1.5",
         1.0,
         {{0.02, 1.5, 1, 0.0}},
         1,
         1,
         1,
         0,
         0.02 / 3.0,
         2.0 / 3.0},
        {"concave mirror in air", 1.0, {{0.01, 1.0, -1, 30.0}}, 1, 1, 1, 0, 0.02, -1},
        {"convex mirror in glass", 1.5, {{-0.04, 1.5, -1, 30.0}}, 1, 1, 1, 0, -0.08, -1},
        {"planes give a pure transfer",
         1.0,
         {{0.0, 1.0, 1, 4.0}, {0.0, 1.0, 1, 6.0}, {0.0, 1.0, 1, 2.0}},
         1,
         3,
         1,
         -10,
         0,
         1},
        {"planes backwards: thickness as stored, no direction factor",
         1.0,
         {{0.0, 1.0, -1, -4.0}, {0.0, 1.0, -1, -6.0}, {0.0, 1.0, -1, 0.0}},
         2,
         3,
         1,
         6,
         0,
         1},
        {"from = to ignores the space in front",
         1.0,
         {{0.0, 1.0, 1, 4.0}, {0.02, 1.5, 1, 6.0}},
         2,
         2,
         1,
         0,
         0.02 / 3.0,
         2.0 / 3.0},
        {"thick biconvex lens",
         1.0,
         {{0.02, n, 1, t}, {-0.02, 1.0, 1, 0.0}},
         1,
         2,
         1 - t * p1 / n,
         -t / n,
         power,
         1 - t * p2 / n},
        {"glass behind a mirror: signed indices",
         1.0,
         // The mirror turns the light back; the next surface goes from -1 to -1.5.
         {{0.0, 1.0, -1, -10.0}, {0.03, 1.5, -1, 0.0}},
         2,
         2,
         1,
         0,
         (1.0 - 1.0 / 1.5) * 0.03,
         1.0 / 1.5},
    };
    for (const Case& c : cases) {
        OSystem s;
        build(s, c.n0, c.surfaces);
        Matrix out(3, 3);
        s.chainMatrix(out, s.nodeAt(c.from), s.nodeAt(c.to), 0);
        expectMatrix(out, c.m11, c.m12, c.m21, c.m22, c.name);
    }
}

TEST(ChainMatrix, SingleSurfaceFocusesAt150)
{
    OSystem s;
    build(s, 1.0, {{0.02, 1.5, 1, 0.0}});
    Matrix m;
    s.chainMatrix(m, s.nodeAt(1), s.nodeAt(1), 0);
    // n' / ((n' - n) c) = 1.5 / (0.5 * 0.02)
    EXPECT_NEAR(1.0 / m.at(1, 0), 150.0, 1e-9);
}

TEST(ChainMatrix, DeterminantIsTheRatioOfTheOuterIndices)
{
    OSystem s;
    build(s, 1.2, {{0.05, 1.6, 1, 3.0}, {-0.01, 1.0, 1, 8.0}, {0.02, 1.7, 1, 2.0}, {0.0, 1.4, 1, 0.0}});
    Matrix m;
    s.chainMatrix(m, s.nodeAt(1), s.nodeAt(4), 0);
    const double det = m.at(0, 0) * m.at(1, 1) - m.at(0, 1) * m.at(1, 0);
    EXPECT_NEAR(det, 1.2 / 1.4, 1e-12);
}

TEST(ChainMatrix, ASpaceWithoutMediumGivesNaNNotACrash)
{
    OSystem s;
    s.createDefaultChain();
    s.insertPlaneAfterObject(); // neither guide has a medium
    Matrix m;
    s.chainMatrix(m, s.nodeAt(1), s.nodeAt(1), 0);
    ASSERT_EQ(m.rows, 2);
    EXPECT_TRUE(std::isnan(m.at(1, 1)));
}

TEST(ChainMatrix, NodesInTheWrongOrderGiveNaN)
{
    OSystem s;
    build(s, 1.0, {{0.0, 1.0, 1, 4.0}, {0.0, 1.0, 1, 6.0}});
    Matrix m;
    s.chainMatrix(m, s.nodeAt(2), s.nodeAt(1), 0);
    ASSERT_EQ(m.rows, 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_TRUE(std::isnan(m.at(i, j)));
    s.chainMatrix(m, nullptr, s.nodeAt(1), 0);
    EXPECT_TRUE(std::isnan(m.at(0, 0)));
}

TEST(StopNode, OnlyAnApertureStopOnThatNode)
{
    OSystem s;
    build(s, 1.0, {{0.0, 1.0, 1, 4.0}, {0.0, 1.0, 1, 6.0}});
    ONode* a = s.nodeAt(1);
    ONode* b = s.nodeAt(2);
    EXPECT_FALSE(s.isStopNode(a)) << "no stop";

    s.stop = std::make_unique<vexa::OEntrancePupil>();
    EXPECT_FALSE(s.isStopNode(a)) << "entrance pupil";
    EXPECT_FALSE(s.isStopNode(nullptr)) << "entrance pupil, null node";

    auto stop = std::make_unique<vexa::OApertureStop>();
    auto* aperture = stop.get();
    s.stop = std::move(stop);
    EXPECT_FALSE(s.isStopNode(nullptr)) << "stop not yet placed";
    EXPECT_FALSE(s.isStopNode(a)) << "stop not yet placed";
    aperture->node = b;
    EXPECT_FALSE(s.isStopNode(a)) << "other node";
    EXPECT_TRUE(s.isStopNode(b)) << "its node";
}

TEST(AxialLength, SumsTheSpacesBetweenFirstAndLast)
{
    struct Case {
        const char* name;
        std::vector<double> thicknesses; // behind each surface; the last leads to the image
        bool imageFinite;
        double imageDistance;
        double expected;
    };
    const Case cases[] = {
        {"three spaces", {5, 10, 3, 99}, false, 20, 18},
        {"three spaces, finite image", {5, 10, 3, 99}, true, 20, 38},
        {"one surface", {7}, false, 0, 0},
        {"one surface, finite image", {7}, true, -4, -4},
        {"no surface", {}, false, 0, 0},
        {"no surface, finite image", {}, true, 12.5, 12.5},
    };
    for (const Case& c : cases) {
        OSystem s;
        std::vector<Surface> surfaces;
        for (double t : c.thicknesses)
            surfaces.push_back({0.01, 1.5, 1, t});
        build(s, 1.0, surfaces);
        s.image->finite = c.imageFinite;
        s.image->distance = c.imageDistance;
        EXPECT_DOUBLE_EQ(s.axialLength(), c.expected) << c.name;
    }
}

TEST(AxialLength, ReadsSpatialAlignmentsThroughTheirAxialStep)
{
    OSystem s;
    build(s, 1.0, {{0.01, 1.5, 1, 0}, {0.01, 1.0, 1, 0}});
    auto space = std::make_unique<vexa::OSpaceAlignment>();
    space->steps = {{1, 2.0}, {3, 6.5}};
    s.nodeAt(1)->guideOut->replaceAlignment(std::move(space));
    EXPECT_DOUBLE_EQ(s.axialLength(), 6.5);
}

TEST(AxialLength, WithoutEndNodesIsNaN)
{
    const OSystem s;
    EXPECT_TRUE(std::isnan(s.axialLength()));
}

} // namespace
