// The geometry of side views: profiles against closed-form sags, and the
// views of published designs against an independent y-nu trace of their
// prescriptions and against textbook first-order optics.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "designs.h"
#include "draw/profile.h"
#include "draw/sideview.h"
#include "draw/svgwriter.h"
#include "io/projectreader.h"
#include "prescription.h"
#include "search/fnumber.h"
#include "search/paraxial.h"
#include "search/systemfacts.h"
#include "vexa/osystem.h"

using namespace drawtest;
using draw::Point;
using draw::SideView;

namespace {

std::unique_ptr<vexa::OSystem> load(const vxpfixture::VxpProject& p)
{
    const std::vector<unsigned char> bytes = vxpfixture::writeVxp(p);
    auto s = std::make_unique<vexa::OSystem>();
    io::ProjectReader().read(s.get(), bytes.data(), bytes.size());
    return s;
}

SideView viewOf(const vxpfixture::VxpProject& p)
{
    return draw::buildSideView(*load(p));
}

// Height at z of the straight line through a and b.
double heightAt(const Point& a, const Point& b, double z)
{
    return a.y + (b.y - a.y) * (z - a.z) / (b.z - a.z);
}

// Thick lens in air: 1/f' = (n - 1) (c1 - c2 + (n - 1) t c1 c2 / n).
double thickLensFocalLength(double n, double c1, double c2, double t)
{
    return 1.0 / ((n - 1.0) * (c1 - c2 + (n - 1.0) * t * c1 * c2 / n));
}

} // namespace

TEST(Profile, SagAgainstClosedForms)
{
    // General conic: z = (R - sign(R) sqrt(R^2 - (1 + k) r^2)) / (1 + k);
    // a paraboloid z = r^2 / (2 R).
    const auto conicSag = [](double R, double k, double r) {
        return (R - std::copysign(std::sqrt(R * R - (1.0 + k) * r * r), R)) / (1.0 + k);
    };
    struct Case {
        const char* name;
        double radius, conic, r, expected;
    };
    const Case cases[] = {
        {"convex sphere", 50.0, 0.0, 30.0, 10.0},
        {"concave sphere", -50.0, 0.0, 30.0, -10.0},
        {"paraboloid", -400.0, -1.0, 100.0, 100.0 * 100.0 / (2.0 * -400.0)},
        {"hyperboloid", -133.333, -2.7778, 30.0, conicSag(-133.333, -2.7778, 30.0)},
        {"prolate ellipsoid", 40.0, -0.5, 20.0, conicSag(40.0, -0.5, 20.0)},
        {"oblate ellipsoid", 40.0, 0.8, 20.0, conicSag(40.0, 0.8, 20.0)},
        {"vertex", 20.0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const draw::Conic s{1.0 / c.radius, c.conic};
        EXPECT_NEAR(s.sag(c.r), c.expected, 1e-9 * (1.0 + std::fabs(c.expected))) << c.name;
        EXPECT_NEAR(s.sag(-c.r), s.sag(c.r), 1e-12) << c.name << ": a surface of revolution";
    }
    EXPECT_EQ(draw::Conic{}.sag(1e6), 0.0) << "a plane";
    EXPECT_TRUE(std::isnan(draw::Conic{1.0 / 50.0, 0.0}.sag(50.5))) << "beyond the hemisphere";
    EXPECT_NEAR((draw::Conic{1.0 / 50.0, 0.0}.maxHeight()), 50.0, 1e-12);
    EXPECT_TRUE(std::isinf(draw::Conic{1.0 / 50.0, -1.0}.maxHeight())) << "a paraboloid never ends";
    // A sampled profile runs from one height to the other on the surface.
    const std::vector<Point> p = draw::sampleProfile(draw::Conic{0.02, 0.0}, 7.0, -30.0, 30.0, 10);
    ASSERT_EQ(p.size(), 11u);
    EXPECT_DOUBLE_EQ(p.front().y, -30.0);
    EXPECT_DOUBLE_EQ(p.back().y, 30.0);
    EXPECT_NEAR(p.front().z, 17.0, 1e-9);
    EXPECT_NEAR(p[5].z, 7.0, 1e-12);
}

TEST(SideView, PublishedDesigns)
{
    struct Case {
        Design design;
        std::size_t glass;
        int mirrors;
        int holes;
    };
    const Case cases[] = {
        {singlet(), 1, 0, 0},    {achromat(), 2, 0, 0}, {cookeTriplet(), 3, 0, 0},
        {cassegrain(), 0, 2, 1}, {kepler(), 2, 0, 0},   {relay(), 4, 0, 0},
    };
    for (const Case& c : cases) {
        const vxpfixture::VxpProject& p = c.design.project;
        const std::string name = c.design.key;
        const SideView v = viewOf(p);

        // One profile per surface of the file, at the file's vertex positions.
        ASSERT_EQ(v.surfaces.size(), p.surfaces.size()) << name;
        const std::vector<double> z = vertexPositions(p);
        for (std::size_t i = 0; i < z.size(); ++i)
            EXPECT_NEAR(v.surfaces[i].vertexZ - v.surfaces[0].vertexZ, z[i], 1e-9)
                << name << " surface " << i + 1;
        EXPECT_EQ(v.glass.size(), c.glass) << name;
        int mirrors = 0, holes = 0;
        for (const auto& s : v.surfaces) {
            mirrors += s.mirror;
            holes += s.holeRadius > 0.0;
        }
        EXPECT_EQ(mirrors, c.mirrors) << name;
        EXPECT_EQ(holes, c.holes) << name;

        // The marginal ray bends on every drawn profile, inside the drawn
        // height when the file gives none.
        const auto& m = v.marginalUpper.points;
        ASSERT_EQ(m.size(), p.surfaces.size() + 2) << name;
        for (std::size_t i = 0; i < v.surfaces.size(); ++i) {
            const auto& s = v.surfaces[i];
            const Point hit = m[i + 1];
            EXPECT_NEAR(hit.z, s.vertexZ + s.shape.sag(hit.y), 1e-9) << name << " surface " << i + 1;
            if (!s.heightGiven) {
                EXPECT_LE(std::fabs(hit.y), s.semiHeight) << name << " surface " << i + 1;
            }
        }

        // The rays end where the paraxial image lies: on the axis at the
        // image distance of the prescription, or parallel for a far image.
        const double lastVertex = v.surfaces.back().vertexZ;
        if (p.imageNear) {
            ASSERT_TRUE(v.imagePlane) << name;
            const double expected = imageDistance(p);
            EXPECT_NEAR(m.back().z - lastVertex, expected, 1e-6 * std::fabs(expected)) << name;
            EXPECT_NEAR(m.back().y, 0.0, 1e-6 * std::fabs(m.front().y) + 1e-9) << name;
            EXPECT_NEAR(v.imagePlane->z, m.back().z, 1e-9) << name;
            EXPECT_NEAR(v.marginalLower.points.back().y, 0.0, 1e-6 * std::fabs(m.front().y) + 1e-9) << name;
        } else {
            EXPECT_FALSE(v.imagePlane) << name;
        }
    }
}

TEST(SideView, ClosedFormFirstOrderValues)
{
    const double n = 1.5168;
    // Singlet: equiconvex, R 103.36, t 4, stop semi-diameter 6.25 on surface 1.
    const double fSinglet = thickLensFocalLength(n, 1.0 / 103.36, -1.0 / 103.36, 4.0);
    const SideView s = viewOf(singlet().project);
    EXPECT_NEAR(s.backFocalLength, fSinglet, 1e-6);
    EXPECT_NEAR(s.entrancePupilDiameter, 12.5, 1e-9);
    EXPECT_NEAR(s.fNumber, fSinglet / 12.5, 1e-6);
    // Its clear heights come from the file (rounded to 7 digits by the reader).
    for (const auto& surface : s.surfaces) {
        EXPECT_TRUE(surface.heightGiven);
        EXPECT_NEAR(surface.semiHeight, 8.0, 1e-5);
    }

    // Cassegrain: mirror of f 200 and a secondary of magnification 4, focus
    // 50 behind the primary: f' = 800.
    const SideView c = viewOf(cassegrain().project);
    EXPECT_NEAR(c.backFocalLength, 800.0, 1e-3);
    EXPECT_NEAR(c.marginalUpper.points.back().z, 50.0, 1e-3);
    EXPECT_NEAR(c.fNumber, 4.0, 1e-5);
    // Between the mirrors the marginal ray heads for the primary focus, 200
    // in front of the primary, from its full height 100 at the primary's
    // vertex plane.
    const Point atSecondary = c.marginalUpper.points[2];
    EXPECT_NEAR(atSecondary.y, 100.0 * (atSecondary.z + 200.0) / 200.0, 1e-6);
    EXPECT_EQ(c.surfaces[0].incomingDirection, +1);
    EXPECT_EQ(c.surfaces[1].incomingDirection, -1);

    // Relay: symmetric, so the image is as far behind as the object is in
    // front, and inverted at the same size.
    const SideView r = viewOf(relay().project);
    ASSERT_TRUE(r.objectPlane && r.imagePlane);
    EXPECT_NEAR(r.imagePlane->z - r.surfaces.back().vertexZ, 94.280564, 1e-3);
    EXPECT_NEAR(r.magnification, -1.0, 1e-5);
    EXPECT_NEAR(r.chief.points.front().y, 8.0, 1e-9) << "the chief ray leaves the edge of the object";
    EXPECT_NEAR(r.chief.points.back().y, -8.0, 1e-4) << "and reaches the edge of the inverted image";
    EXPECT_NEAR(r.imagePlane->fieldEdge, -8.0, 1e-4);

    // Kepler: the angular magnification is minus the ratio of the focal lengths.
    const double fObjective = thickLensFocalLength(n, 1.0 / 206.72, -1.0 / 206.72, 8.0);
    const double fEyepiece = thickLensFocalLength(n, 1.0 / 26.0, -1.0 / 26.0, 6.0);
    const SideView k = viewOf(kepler().project);
    EXPECT_NEAR(k.magnification, -fObjective / fEyepiece, 1e-4);
    EXPECT_NEAR(k.entrancePupilDiameter, 50.0, 1e-9);
    // The beam leaves parallel, narrowed by the magnification.
    for (const auto* ray : {&k.marginalUpper, &k.marginalLower})
        EXPECT_NEAR(std::fabs(ray->points.back().y), 25.0 * fEyepiece / fObjective, 1e-4);
    EXPECT_NEAR(k.marginalUpper.points.back().y, -k.marginalLower.points.back().y, 1e-12);
    EXPECT_TRUE(std::isnan(k.fNumber)) << "an afocal system has no F-number";
}

TEST(SideView, ChiefRayCrossesTheAxisAtTheStop)
{
    // Cooke triplet: stop on surface 4, the 5th point of the ray.
    const SideView t = viewOf(cookeTriplet().project);
    ASSERT_TRUE(t.stop);
    EXPECT_NEAR(t.chief.points[4].y, 0.0, 1e-9);
    EXPECT_NEAR(t.stop->z, t.surfaces[3].vertexZ + t.surfaces[3].shape.sag(t.stop->semiHeight), 1e-9);
    // The pupil of semi-diameter 5 is the image of the stop through the
    // first element: the stop is smaller.
    EXPECT_NEAR(t.entrancePupilDiameter, 10.0, 1e-9);
    EXPECT_NEAR(t.stop->semiHeight, std::fabs(traceFile(cookeTriplet().project, 5.0, 0.0, 4).y), 1e-9);
    EXPECT_LT(t.stop->semiHeight, 5.0);
    // It comes in at the field angle: slope -tan(w) towards the axis.
    const Point a = t.chief.points[0], b = t.chief.points[1];
    EXPECT_NEAR((b.y - a.y) / (b.z - a.z), -std::tan(0.349), 1e-9);

    // Relay: the stop is a plane in the middle of the gap; the chief ray
    // crosses the axis there.
    const SideView r = viewOf(relay().project);
    ASSERT_TRUE(r.stop);
    EXPECT_NEAR(r.stop->z, r.surfaces[2].vertexZ + 5.0, 1e-9);
    EXPECT_NEAR(heightAt(r.chief.points[3], r.chief.points[4], r.stop->z), 0.0, 1e-4);
}

TEST(SideView, ApertureKinds)
{
    const double n = 1.5168;
    const double f = thickLensFocalLength(n, 1.0 / 103.36, -1.0 / 103.36, 4.0);
    struct Case {
        const char* name;
        std::int16_t kind; // file code: 0 'd', 1 'z', -1 'p'
        double value;
        bool objectNear;
        std::int16_t stopSurface;
        double stopOffset;
        double pupilDiameter; // expected, far object; NaN to skip
        double na;            // expected, near object; NaN to skip
    };
    const double skip = std::nan("");
    const Case cases[] = {
        {"stop semi-diameter on the lens", 0, 6.25, false, 1, 0.0, 12.5, skip},
        {"front aperture of a far object: pupil semi-diameter", -1, 10.0, false, 1, 0.0, 20.0, skip},
        // n' sin(sigma') = 0.1 behind a lens of focal length f: D/2 = 0.1 f.
        {"back aperture of a near image", 1, 0.1, false, 1, 0.0, 0.2 * f, skip},
        {"front aperture of a near object: the NA", -1, 0.1, true, 1, 0.0, skip, 0.1},
        {"entrance pupil 20 in front, semi-diameter 5", 0, 5.0, false, 99, -20.0, 10.0, skip},
    };
    for (const Case& c : cases) {
        vxpfixture::VxpProject p = singlet().project;
        p.apertureKind = c.kind;
        p.apertureValue = c.value;
        p.stopSurface = c.stopSurface;
        p.stopOffset = c.stopOffset;
        if (c.objectNear) {
            p.objectNear = 1;
            p.objectPosition = -300.0;
            p.fieldValue = 5.0;
        }
        const SideView v = viewOf(p);
        if (!std::isnan(c.pupilDiameter)) {
            EXPECT_NEAR(v.entrancePupilDiameter, c.pupilDiameter, 1e-6 * c.pupilDiameter) << c.name;
        }
        if (!std::isnan(c.na)) {
            EXPECT_NEAR(v.objectSpaceNA, c.na, 1e-12) << c.name;
        }
        ASSERT_TRUE(v.stop) << c.name;
        if (c.stopSurface == 99) {
            EXPECT_TRUE(v.stop->entrancePupil) << c.name;
            EXPECT_NEAR(v.stop->z, -20.0, 1e-9) << c.name;
            EXPECT_NEAR(v.stop->semiHeight, 5.0, 1e-9) << c.name;
        }
    }
}

TEST(SideView, CaptionGivesTheMagnitudeOfTheSearchsFNumber)
{
    // The singlet in air has f = -f'. A back aperture n' sin(sigma') of 0.1
    // gives the search D = 2 f 0.1 and k = f'/D = -5; the optics has F/5.
    const double n = 1.5168;
    const double f = thickLensFocalLength(n, 1.0 / 103.36, -1.0 / 103.36, 4.0);
    struct Case {
        const char* name;
        std::int16_t kind; // file code: 0 'd', 1 'z'
        double value;
        double searchFNumber; // signed, as the search compares it
        const char* shown;
    };
    const Case cases[] = {
        {"stop semi-diameter", 0, 6.25, f / 12.5, "F/8.05"},
        {"back aperture", 1, 0.1, -5.0, "F/5.00"},
    };
    for (const Case& c : cases) {
        vxpfixture::VxpProject p = singlet().project;
        p.apertureKind = c.kind;
        p.apertureValue = c.value;
        const auto s = load(p);
        const double searched = search::fNumber(*s, search::computeParaxial(*s)).value;
        EXPECT_NEAR(searched, c.searchFNumber, 1e-6) << c.name;
        const SideView v = draw::buildSideView(*s);
        EXPECT_DOUBLE_EQ(v.fNumber, std::fabs(searched)) << c.name;
        const std::string caption = draw::captionText(v);
        EXPECT_NE(caption.find(c.shown), std::string::npos) << c.name << ": " << caption;
    }
}

TEST(SideView, FieldOnTheImageSide)
{
    // The file gives the image height: the chief ray lands there.
    vxpfixture::VxpProject p = achromat().project;
    p.fieldSide = 1;
    p.fieldValue = 3.0;
    const SideView v = viewOf(p);
    ASSERT_FALSE(v.chief.points.empty());
    ASSERT_TRUE(v.imagePlane);
    EXPECT_NEAR(std::fabs(v.chief.points.back().y), 3.0, 1e-9);
    EXPECT_NEAR(v.imagePlane->semiHeight, 3.0, 1e-9);
    EXPECT_GT(v.chief.points.front().y, 0.0) << "it starts above the axis";

    // No field at all: no chief ray to draw, the rest stands.
    p.fieldValue = 0.0;
    const SideView none = viewOf(p);
    EXPECT_TRUE(none.chief.points.empty());
    EXPECT_EQ(none.surfaces.size(), 3u);
    EXPECT_FALSE(none.marginalUpper.points.empty());
}

TEST(SideView, FarObjectIsCutShort)
{
    // An object 10 m in front of a 100 mm lens would make the picture all axis.
    vxpfixture::VxpProject p = singlet().project;
    p.objectNear = 1;
    p.objectPosition = -10000.0;
    p.fieldValue = 100.0;
    const SideView v = viewOf(p);
    ASSERT_TRUE(v.objectPlane);
    EXPECT_TRUE(v.objectPlane->outOfView);
    EXPECT_GT(v.marginalUpper.points.front().z, -1000.0);
    EXPECT_NE(draw::captionText(v).find("object at \u221210000 mm"), std::string::npos)
        << draw::captionText(v);
    // The image is still drawn where the paraxial image lies.
    ASSERT_TRUE(v.imagePlane);
    EXPECT_FALSE(v.imagePlane->outOfView);
    EXPECT_NEAR(v.imagePlane->z - v.surfaces.back().vertexZ, imageDistance(p), 1e-6);
}

TEST(SideView, DecentredSystemsHaveNoSideView)
{
    const auto s = load(decentredSinglet().project);
    EXPECT_FALSE(search::isCoaxial(*s));
    EXPECT_THROW(draw::buildSideView(*s), draw::DecentredSystem);
    EXPECT_NO_THROW(draw::buildSideView(*load(singlet().project)));
}

TEST(SideView, EmptySystemGivesEmptyView)
{
    vexa::OSystem s;
    const SideView none = draw::buildSideView(s);
    EXPECT_TRUE(none.surfaces.empty());
    EXPECT_TRUE(none.marginalUpper.points.empty());
    // Still a picture with its caption, not a crash.
    EXPECT_NE(draw::writeSvg(none, "").find("</svg>"), std::string::npos);
}

TEST(Svg, EscapesXmlSpecialCharacters)
{
    EXPECT_EQ(draw::escapeXml("a<b & \"c\" 'd'>"), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
    EXPECT_EQ(draw::escapeXml(std::string("x\0y", 3)), "x y") << "no NUL in XML";
    EXPECT_EQ(draw::escapeXml("Объектив"), "Объектив");
}

TEST(SideView, ImagesInReturningAndInVirtualLight)
{
    // A concave mirror R -200 focuses a far object 100 in front of itself.
    const vxpfixture::VxpProject mirror = concaveMirror().project;
    EXPECT_NEAR(imageDistance(mirror), -100.0, 1e-9) << "the independent trace agrees with R / 2";
    const SideView m = viewOf(mirror);
    ASSERT_EQ(m.surfaces.size(), 1u);
    EXPECT_TRUE(m.surfaces[0].mirror);
    EXPECT_EQ(m.surfaces[0].holeRadius, 0.0);
    ASSERT_TRUE(m.imagePlane);
    EXPECT_NEAR(m.imagePlane->z, -100.0, 1e-9);
    EXPECT_NEAR(m.marginalUpper.points.back().z, -100.0, 1e-9);
    EXPECT_NEAR(m.marginalUpper.points.back().y, 0.0, 1e-9);
    EXPECT_LT(m.marginalUpper.points.front().z, -100.0) << "the light comes in from beyond the image";
    EXPECT_TRUE(m.marginalUpper.virtualPieces.empty());

    // A negative lens: the image is virtual, in front of the lens. The light
    // runs on behind the lens; a dashed extension reaches the image.
    const vxpfixture::VxpProject lens = negativeLens().project;
    const double back = imageDistance(lens);
    ASSERT_LT(back, 0.0);
    const SideView n = viewOf(lens);
    ASSERT_TRUE(n.imagePlane);
    const double lastVertex = n.surfaces.back().vertexZ;
    EXPECT_NEAR(n.imagePlane->z, lastVertex + back, 1e-9);
    EXPECT_GT(n.marginalUpper.points.back().z, lastVertex);
    ASSERT_EQ(n.marginalUpper.virtualPieces.size(), 1u);
    const Point end = n.marginalUpper.virtualPieces[0].back();
    EXPECT_NEAR(end.z, lastVertex + back, 1e-9);
    EXPECT_NEAR(end.y, 0.0, 1e-9);
    EXPECT_NEAR(n.marginalUpper.virtualPieces[0].front().y, n.marginalUpper.points[2].y, 1e-12)
        << "the extension starts where the ray leaves the lens";
}
