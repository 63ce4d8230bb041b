// The first-order engine against textbook optics: closed-form lens and
// mirror formulas, and a y-nu trace written apart from the engine.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lensbuilder.h"
#include "search/paraxial.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/osystem.h"
#include "ynutrace.h"

using namespace lenstest;
using search::computeParaxial;
using search::Paraxial;

namespace {

struct Expected {
    double frontFocalLength;
    double backFocalLength;
    double frontFocalDistance;
    double imagePosition;
    double magnification;
};

void expectNear(const Paraxial& got, const Expected& want, double tol, const std::string& name)
{
    EXPECT_NEAR(got.frontFocalLength, want.frontFocalLength, tol) << name << ": f";
    EXPECT_NEAR(got.backFocalLength, want.backFocalLength, tol) << name << ": f'";
    EXPECT_NEAR(got.frontFocalDistance, want.frontFocalDistance, tol) << name << ": sF";
    EXPECT_NEAR(got.imagePosition, want.imagePosition, tol) << name << ": Y";
    EXPECT_NEAR(got.magnification, want.magnification, tol) << name << ": m";
}

// Biconvex lens of glass 1.5 in air, radii 50 and -50, 5 thick.
const std::vector<Surface> biconvex{{0.02, 5.0, 1.5}, {-0.02, 0.0, 1.0}};

// Thick-lens formulas in air: powers of the faces, the lens power, and the
// principal planes (H from the first vertex, H' from the last).
struct ThickLens {
    double fp, bfd, ffd, h, h2;
};

ThickLens thickLens(double c1, double c2, double n, double t)
{
    const double p1 = (n - 1.0) * c1;
    const double p2 = (1.0 - n) * c2;
    const double power = p1 + p2 - (t / n) * p1 * p2;
    const double fp = 1.0 / power;
    return {fp, fp * (1.0 - t * p1 / n), -fp * (1.0 - t * p2 / n), fp * t * p2 / n, -fp * t * p1 / n};
}

// Gaussian imaging in air from the principal planes: object at x from the first vertex.
Expected thickLensAt(const ThickLens& l, double x)
{
    const double s = x - l.h;
    const double s2 = 1.0 / (1.0 / l.fp + 1.0 / s);
    return {-l.fp, l.fp, l.ffd, l.h2 + s2, s2 / s};
}

} // namespace

TEST(Paraxial, TextbookSystems)
{
    const ThickLens lens = thickLens(0.02, -0.02, 1.5, 5.0);
    // Two thin lenses of 100 and 50 mm, 30 mm apart.
    const double p1 = 0.01, p2 = 0.02, d = 30.0;
    const double pairFp = 1.0 / (p1 + p2 - d * p1 * p2);
    std::vector<Surface> pair = thinLens(100.0, d);
    for (const Surface& s : thinLens(50.0, 0.0))
        pair.push_back(s);

    struct Case {
        const char* name;
        Lens lens;
        Expected want;
    };
    const Case cases[] = {
        // n'/((n' - n) c) = 150, f = -n/((n' - n) c) = -100, principal planes at the vertex.
        {"single surface", Lens{.surfaces = {{0.02, 0.0, 1.5}}}, {-100.0, 150.0, -100.0, 150.0, -100.0}},
        {"biconvex, object at infinity",
         Lens{.surfaces = biconvex},
         {-lens.fp, lens.fp, lens.ffd, lens.bfd, -lens.fp}},
        {"biconvex, object at -200",
         Lens{.objectFinite = true, .objectPosition = -200.0, .surfaces = biconvex},
         thickLensAt(lens, -200.0)},
        {"thin-lens pair",
         Lens{.surfaces = pair},
         {-pairFp, pairFp, -pairFp * (1.0 - d * p2), pairFp * (1.0 - d * p1), -pairFp}},
        // Concave mirror of radius -200: both focal points at R/2.
        {"concave mirror, object at infinity",
         Lens{.surfaces = {mirror(-0.005, 0.0)}},
         {-100.0, -100.0, -100.0, -100.0, -100.0}},
        // 1/s' + 1/s = 2/R with s = -300: s' = -150, m = -s'/s.
        {"concave mirror, object at -300",
         Lens{.objectFinite = true, .objectPosition = -300.0, .surfaces = {mirror(-0.005, 0.0)}},
         {-100.0, -100.0, -100.0, -150.0, -0.5}},
    };
    for (const Case& c : cases)
        expectNear(computeParaxial(*build(c.lens)), c.want, 1e-9 * 200.0, c.name);
}

TEST(Paraxial, WorkedNumbersOfTheBiconvexLens)
{
    // The rounded values a designer reads off the lens, as a check on the formulas above.
    const Paraxial far = computeParaxial(*build(Lens{.surfaces = biconvex}));
    EXPECT_NEAR(far.backFocalLength, 50.8, 0.05);
    EXPECT_NEAR(far.frontFocalLength, -50.8, 0.05);
    EXPECT_NEAR(far.frontFocalDistance, -49.2, 0.05);
    EXPECT_NEAR(far.imagePosition, 49.2, 0.05);
    EXPECT_EQ(far.magnification, far.frontFocalLength);
    const Paraxial near =
        computeParaxial(*build(Lens{.objectFinite = true, .objectPosition = -200.0, .surfaces = biconvex}));
    EXPECT_NEAR(near.imagePosition, 66.3, 0.05);
    EXPECT_NEAR(near.magnification, -0.34, 0.005);
}

TEST(Paraxial, AfocalPairGivesTheAngularMagnification)
{
    // Objective 100 mm and eyepiece 20 mm at the sum of their focal lengths: -f1/f2.
    std::vector<Surface> pair = thinLens(100.0, 120.0);
    for (const Surface& s : thinLens(20.0, 0.0))
        pair.push_back(s);
    for (double objectSize : {0.0, 0.01}) {
        const Paraxial p =
            computeParaxial(*build(Lens{.objectSize = objectSize, .imageFinite = false, .surfaces = pair}));
        EXPECT_NEAR(p.magnification, -5.0, 1e-9);
        EXPECT_GT(std::fabs(p.backFocalLength), 1e9);
        EXPECT_GT(std::fabs(p.frontFocalLength), 1e9);
    }
}

// Systems traced surface by surface: every result against the y-nu trace.
TEST(Paraxial, AgreesWithYnuTrace)
{
    // Cemented doublet and a singlet; radii and glasses of an ordinary objective.
    const std::vector<Surface> triplet{{1.0 / 60.0, 6.0, 1.62},
                                       {-1.0 / 45.0, 2.5, 1.72},
                                       {-1.0 / 200.0, 10.0, 1.0},
                                       {1.0 / 80.0, 4.0, 1.52},
                                       {1.0 / 300.0, 0.0, 1.0}};
    // A lens, a flat fold mirror, then a lens passed backwards.
    const std::vector<Surface> folded{{0.01, 4.0, 1.5},
                                      {-0.01, 50.0, 1.0},
                                      mirror(0.0, -30.0),
                                      {-0.02, -3.0, 1.5, -1},
                                      {0.0, 0.0, 1.0, -1}};
    // Two mirrors: concave primary, convex secondary, light forward again.
    const std::vector<Surface> twoMirrors{mirror(-1.0 / 400.0, -150.0), mirror(-1.0 / 150.0, 0.0, +1)};

    struct Case {
        const char* name;
        Lens lens;
    };
    const Case cases[] = {
        {"triplet at infinity", Lens{.surfaces = triplet}},
        {"triplet at -500, stop inside",
         Lens{.objectFinite = true, .objectPosition = -500.0, .surfaces = triplet, .stopSurface = 3}},
        {"immersion object space",
         Lens{.objectFinite = true, .objectPosition = -2.0, .objectIndex = 1.33, .surfaces = triplet}},
        {"folded at infinity", Lens{.surfaces = folded, .stopSurface = 3}},
        {"folded at -400", Lens{.objectFinite = true, .objectPosition = -400.0, .surfaces = folded}},
        {"two mirrors at infinity", Lens{.surfaces = twoMirrors}},
        {"two mirrors at -5000",
         Lens{.objectFinite = true, .objectPosition = -5000.0, .surfaces = twoMirrors, .stopSurface = 2}},
    };
    for (const Case& c : cases) {
        const Truth t = firstOrder(c.lens);
        Expected want{t.frontFocalLength, t.backFocalLength, t.frontFocalDistance, t.backFocalDistance,
                      t.frontFocalLength};
        if (c.lens.objectFinite) {
            const Conjugate k = conjugate(c.lens, c.lens.objectPosition);
            want.imagePosition = k.imagePosition;
            want.magnification = k.magnification;
        }
        expectNear(computeParaxial(*build(c.lens)), want, 1e-7, c.name);
    }
}

// Both sides finite: image and magnification come from the axial ray alone,
// wherever the stop is.
TEST(Paraxial, FiniteConjugatesDoNotDependOnTheStop)
{
    const std::vector<Surface> doublet{
        {1.0 / 40.0, 5.0, 1.6}, {-1.0 / 30.0, 2.0, 1.7}, {-1.0 / 150.0, 0.0, 1.0}};
    const Lens base{.objectFinite = true, .objectPosition = -120.0, .objectSize = 3.0, .surfaces = doublet};
    const Conjugate truth = conjugate(base, base.objectPosition);

    struct Case {
        const char* name;
        StopKind stop;
        int surface;
        double offset;
    };
    const Case cases[] = {
        {"on the first surface", StopKind::ApertureStop, 1, 0.0},
        {"on the second surface", StopKind::ApertureStop, 2, 0.0},
        {"on the last surface", StopKind::ApertureStop, 3, 0.0},
        {"plane 1.5 behind surface 1", StopKind::ApertureStop, 1, 1.5},
        {"plane 4 in front of surface 1", StopKind::ApertureStop, 1, -4.0},
        {"plane 1 in front of surface 3", StopKind::ApertureStop, 3, -1.0},
        {"plane 7 behind the last surface", StopKind::ApertureStop, 3, 7.0},
        {"entrance pupil", StopKind::EntrancePupil, 0, 0.0},
        {"aperture stop on no node", StopKind::ApertureStop, 0, 0.0},
        {"no stop", StopKind::NoStop, 0, 0.0},
    };
    for (const Case& c : cases) {
        Lens lens = base;
        lens.stop = c.stop;
        lens.stopSurface = c.surface;
        lens.stopOffset = c.offset;
        const Paraxial p = computeParaxial(*build(lens));
        EXPECT_NEAR(p.imagePosition, truth.imagePosition, 1e-9) << c.name;
        EXPECT_NEAR(p.magnification, truth.magnification, 1e-12) << c.name;
        // The image plane given from the last surface, right at the image.
        lens.paraxialPlane = false;
        lens.imageDistance = truth.imagePosition;
        EXPECT_NEAR(computeParaxial(*build(lens)).magnification, truth.magnification, 1e-12)
            << c.name << ", image plane from the last surface";
    }
}

// A plane that carries the stop outside the lens moves neither the focal
// points nor the image; the front focal distance counts from the first node.
TEST(Paraxial, StopPlanesOutsideTheLens)
{
    const Truth truth = firstOrder(Lens{.surfaces = biconvex});
    struct Case {
        const char* name;
        int surface;
        double offset;
        double firstNode; // position of the first node relative to the first surface, mm
    };
    const Case cases[] = {
        {"stop on the first surface", 1, 0.0, 0.0},
        {"plane 4 in front", 1, -4.0, -4.0},
        {"plane 6 behind", 2, 6.0, 0.0},
    };
    for (const Case& c : cases) {
        const Paraxial p = computeParaxial(
            *build(Lens{.surfaces = biconvex, .stopSurface = c.surface, .stopOffset = c.offset}));
        EXPECT_NEAR(p.backFocalLength, truth.backFocalLength, 1e-9) << c.name;
        EXPECT_NEAR(p.frontFocalLength, truth.frontFocalLength, 1e-9) << c.name;
        EXPECT_NEAR(p.imagePosition, truth.backFocalDistance, 1e-9) << c.name;
        EXPECT_NEAR(p.frontFocalDistance, truth.frontFocalDistance - c.firstNode, 1e-9) << c.name;
    }
}

// Object and image at infinity, a system with power: the magnification is
// the ratio of the angles of the ray that the stop defines, behind and in
// front of the system. That ray crosses the axis the length of the stop
// node's incoming space behind the stop node; with the stop on the first
// node, the length of the first space in front of it.
TEST(Paraxial, AngularMagnificationFollowsTheStopRay)
{
    const std::vector<Surface> lensPair{
        {0.01, 3.0, 1.5}, {0.0, 40.0, 1.0}, {0.02, 3.0, 1.5}, {0.0, 0.0, 1.0}};

    struct Case {
        const char* name;
        Lens lens;
        int crossingSurface;   // 0-based; -1: in the object space, relative to the first surface
        double crossingBehind; // mm
    };
    const Case cases[] = {
        {"stop on surface 3", Lens{.imageFinite = false, .surfaces = lensPair, .stopSurface = 3}, 2, 40.0},
        {"stop on the first surface", Lens{.imageFinite = false, .surfaces = lensPair, .stopSurface = 1}, -1,
         -3.0},
        {"stop plane 10 behind surface 2",
         Lens{.imageFinite = false, .surfaces = lensPair, .stopSurface = 2, .stopOffset = 10.0}, 1, 20.0},
        {"entrance pupil: the last node",
         Lens{.imageFinite = false, .surfaces = lensPair, .stop = StopKind::EntrancePupil}, 3, 3.0},
        {"stop on no node: the last node", Lens{.imageFinite = false, .surfaces = lensPair, .stopSurface = 0},
         3, 3.0},
    };
    for (const Case& c : cases) {
        // The ray through the axial point, found from two traced basis rays.
        YnuRay in{};
        if (c.crossingSurface < 0) {
            in = {-c.crossingBehind, 1.0};
        } else {
            const YnuRay a = traceSurfaces(c.lens, {1.0, 0.0}, 0, c.crossingSurface);
            const YnuRay b = traceSurfaces(c.lens, {0.0, 1.0}, 0, c.crossingSurface);
            const double ha = a.y + c.crossingBehind * a.u;
            const double hb = b.y + c.crossingBehind * b.u;
            in = {hb, -ha};
        }
        const YnuRay out = traceAll(c.lens, in);
        const Paraxial p = computeParaxial(*build(c.lens));
        EXPECT_NEAR(p.magnification, out.u / in.u, 1e-9) << c.name;
    }
}

TEST(Paraxial, ImagePlaneFromTheLastSurface)
{
    // Not on the paraxial image: Y is the stored distance, whatever the optics.
    for (double distance : {0.0, 47.5, -12.0}) {
        const Paraxial p = computeParaxial(
            *build(Lens{.imageDistance = distance, .paraxialPlane = false, .surfaces = biconvex}));
        EXPECT_EQ(p.imagePosition, distance);
    }
    // Placed exactly where the paraxial image lies, the magnification is the
    // transverse one again.
    const Lens near{.objectFinite = true, .objectPosition = -200.0, .surfaces = biconvex};
    const Conjugate truth = conjugate(near, -200.0);
    Lens fixedPlane = near;
    fixedPlane.paraxialPlane = false;
    fixedPlane.imageDistance = truth.imagePosition;
    EXPECT_NEAR(computeParaxial(*build(fixedPlane)).magnification, truth.magnification, 1e-9);
}

TEST(Paraxial, NearObjectFarImageGivesTheReciprocalFocalLength)
{
    const ThickLens lens = thickLens(0.02, -0.02, 1.5, 5.0);
    const Paraxial p = computeParaxial(*build(
        Lens{.objectFinite = true, .objectPosition = lens.ffd, .imageFinite = false, .surfaces = biconvex}));
    EXPECT_NEAR(p.magnification, 1.0 / lens.fp, 1e-12);
}

TEST(Paraxial, OutputParametersInTheirOrder)
{
    const Lens lens{.objectFinite = true, .objectPosition = -200.0, .surfaces = biconvex};
    const Expected want = thickLensAt(thickLens(0.02, -0.02, 1.5, 5.0), -200.0);
    double f = 0, fp = 0, y = 0, m = 0, sf = 0;
    search::computeParaxial(*build(lens), f, fp, y, m, sf);
    EXPECT_NEAR(f, want.frontFocalLength, 1e-9);
    EXPECT_NEAR(fp, want.backFocalLength, 1e-9);
    EXPECT_NEAR(y, want.imagePosition, 1e-9);
    EXPECT_NEAR(m, want.magnification, 1e-9);
    EXPECT_NEAR(sf, want.frontFocalDistance, 1e-9);
}

TEST(Paraxial, SystemsWithoutOpticsGiveNaN)
{
    vexa::OSystem empty; // no object, no image
    vexa::OSystem noSurfaces;
    noSurfaces.createDefaultChain();
    noSurfaces.image->finite = true;
    const auto noIndices = build(Lens{.surfaces = biconvex, .wavelengths = {}}); // media without an index

    struct Case {
        const char* name;
        const vexa::OSystem* system;
    };
    const Case cases[] = {
        {"no object or image", &empty}, {"no surfaces", &noSurfaces}, {"no indices", noIndices.get()}};
    for (const Case& c : cases) {
        const Paraxial p = computeParaxial(*c.system);
        EXPECT_TRUE(std::isnan(p.frontFocalLength)) << c.name;
        EXPECT_TRUE(std::isnan(p.backFocalLength)) << c.name;
        EXPECT_TRUE(std::isnan(p.imagePosition)) << c.name;
        EXPECT_TRUE(std::isnan(p.magnification)) << c.name;
        EXPECT_TRUE(std::isnan(p.frontFocalDistance)) << c.name;
    }
}
