#include "tools/makeexamples/exampledesigns.h"

#include "tests/support/cp1251text.h"

namespace vxpexamples {
namespace {

using vxpfixture::VxpMedium;
using vxpfixture::VxpProject;
using vxpfixture::VxpSurface;

// d, F and C lines, micrometres.
const std::vector<float> kVisible = {0.5876f, 0.4861f, 0.6563f};

// Catalogue indices at d, F, C.
const VxpMedium kAir = {{1.0, 1.0, 1.0}, ' ', "AIR"};
const VxpMedium kBk7 = {{1.51680, 1.52238, 1.51432}, 'S', "N-BK7"};
const VxpMedium kF2 = {{1.62004, 1.63208, 1.61503}, 'S', "F2"};
const VxpMedium kSk16 = {{1.62041, 1.62756, 1.61727}, 'S', "SK16"};

// Medium rows of the files below: 1 air, 2 N-BK7, 3 F2, 4 SK16.
constexpr std::int16_t air = 1;
constexpr std::int16_t bk7 = 2;
constexpr std::int16_t f2 = 3;
constexpr std::int16_t sk16 = 4;

// A surface by its radius (mm, signed, 0 for a plane), the axial distance to
// the next surface (mm) and the medium row behind it (negative: light runs
// backwards after a reflection).
VxpSurface surface(double radius, double thickness, std::int16_t medium, float clearHeight)
{
    VxpSurface s;
    s.curvature = radius == 0.0 ? 0.0 : 1.0 / radius;
    s.thickness = thickness;
    s.medium = medium;
    s.clearHeight = clearHeight;
    return s;
}

VxpProject visibleProject(const char* titleUtf8)
{
    VxpProject p;
    p.title = vxpfixture::cp1251(titleUtf8);
    p.wavelengths = kVisible;
    p.media = {kAir, kBk7, kF2, kSk16};
    p.objectMedium = air;
    p.clearHeights = vxpfixture::VxpClearHeights{}; // the surfaces' clear semi-heights
    return p;
}

// Object at infinity (field as a half angle in radians), image at a finite
// distance from the last surface, stop on surface 1 given by its radius.
void photographic(VxpProject& p, double halfFieldRad, double stopRadius, double backFocalDistance)
{
    p.objectNear = 0;
    p.objectAngleKind = 1; // radians
    p.imageNear = 1;
    p.imagePlaneMode = 1; // image distance counted from the last surface
    p.imageDistance = backFocalDistance;
    p.fieldValue = halfFieldRad;
    p.apertureKind = 0; // 'd': the stop's semi-diameter
    p.apertureValue = stopRadius;
    p.stopSurface = 1;
}

// Object and image at infinity, the entrance pupil on surface 1.
void afocal(VxpProject& p, double halfFieldRad, double pupilRadius)
{
    p.objectNear = 0;
    p.objectAngleKind = 1;
    p.imageNear = 0;
    p.imageAngleKind = 1;
    p.fieldValue = halfFieldRad;
    p.apertureKind = -1; // 'p': front aperture, the pupil's semi-diameter
    p.apertureValue = pupilRadius;
    p.stopSurface = 1;
}

// Equiconvex N-BK7 singlet, f' 99.67 mm, f/8, 2w = 10 degrees.
VxpProject singlet()
{
    VxpProject p = visibleProject("Одиночная линза f'=100");
    p.surfaces = {
        surface(102.4, 3.6, bk7, 12.7f),
        surface(-102.4, 0.0, air, 12.7f),
    };
    photographic(p, 0.087266, 6.25, 98.474);
    return p;
}

// Cemented N-BK7/F2 achromat from the thin-lens achromat conditions with an
// equiconvex crown, f' 99.41 mm, f/4, 2w = 4 degrees.
VxpProject achromat()
{
    VxpProject p = visibleProject("Ахромат склеенный f'=100 1:4");
    p.surfaces = {
        surface(44.74, 6.0, bk7, 13.0f),
        surface(-44.74, 2.5, f2, 13.0f),
        surface(-820.2, 0.0, air, 13.0f),
    };
    photographic(p, 0.034907, 12.5, 93.431);
    return p;
}

// Cooke triplet SK16/F2/SK16 from the thin-lens solution for power, axial
// colour and Petzval sum (thin-lens spacings 6 mm), elements bent equi-
// convex / equiconcave, thickened and scaled to f' 50.0 mm; f/4.5,
// 2w = 40 degrees, stop on the front of the negative element.
VxpProject cookeTriplet()
{
    VxpProject p = visibleProject("Триплет Кука f'=50 1:4.5");
    p.surfaces = {
        surface(22.973, 2.531, sk16, 9.0f), surface(-22.973, 3.796, air, 9.0f),
        surface(-10.834, 0.844, f2, 6.0f),  surface(10.834, 3.796, air, 6.0f),
        surface(20.519, 2.531, sk16, 9.0f), surface(-20.519, 0.0, air, 9.0f),
    };
    photographic(p, 0.349066, 5.556, 44.512);
    p.stopSurface = 3;
    return p;
}

// Keplerian telescope 8x: achromat objective f' 200 mm, achromat eyepiece
// f' 25 mm (flint towards the objective) at the afocal separation.
// Angular magnification -8.10 (inverted image), pupil 50 mm, 2w = 6 degrees.
VxpProject kepler()
{
    VxpProject p = visibleProject("Труба Кеплера 8x50");
    p.surfaces = {
        surface(89.48, 8.0, bk7, 25.0f),        surface(-89.48, 4.0, f2, 25.0f),
        surface(-1640.39, 211.605, air, 25.0f), surface(205.05, 1.5, f2, 8.0f),
        surface(11.18, 4.0, bk7, 8.0f),         surface(-11.18, 0.0, air, 8.0f),
    };
    afocal(p, 0.052360, 25.0);
    return p;
}

// Galilean telescope 3x: achromat objective f' 150 mm, biconcave N-BK7
// eyepiece f' -50 mm at the afocal separation. Angular magnification +3.01
// (upright image), pupil 30 mm, 2w = 8 degrees.
VxpProject galilean()
{
    VxpProject p = visibleProject("Труба Галилея 3x30");
    p.surfaces = {
        surface(67.11, 6.0, bk7, 15.0f),      surface(-67.11, 3.0, f2, 15.0f),
        surface(-1230.3, 92.832, air, 15.0f), surface(-51.68, 2.0, bk7, 6.0f),
        surface(51.68, 0.0, air, 6.0f),
    };
    afocal(p, 0.069813, 15.0);
    return p;
}

// Afocal two-mirror reflector of Mersenne's kind: two confocal paraboloids,
// concave primary f 400 mm, convex secondary f 100 mm, 300 mm apart.
// Angular magnification +4, pupil 200 mm on the primary, 2w = 1 degree.
VxpProject mersenne()
{
    VxpProject p = visibleProject("Телескоп Мерсенна 4x200");
    p.surfaces = {
        surface(-800.0, -300.0, -air, 100.0f), // the light runs back after the primary
        surface(-200.0, 0.0, air, 26.0f),      // and forwards again after the secondary
    };
    afocal(p, 0.008727, 100.0);
    // Kind code 2: a second-order surface; e^2 = 1 makes both paraboloids.
    p.surfaces[0].kind = 2;
    p.surfaces[1].kind = 2;
    vxpfixture::VxpAspheric conics;
    conics.pool = {1.0f, 1.0f};
    p.aspheric = conics;
    return p;
}

// Microscope objective 10x/0.25 for a finite tube: the achromat design
// scaled to f' 15.7 mm, crown towards the image; object 14.174 mm in front,
// image 173.115 mm behind, transverse magnification -10.0, object field
// 2y = 1.8 mm.
VxpProject microObjective()
{
    VxpProject p = visibleProject("Объектив микроскопа 10x/0.25");
    p.surfaces = {
        surface(131.232, 1.5, f2, 3.5f),
        surface(7.158, 3.0, bk7, 3.5f),
        surface(-7.158, 0.0, air, 3.5f),
    };
    p.objectNear = 1;
    p.objectPosition = -14.174;
    p.imageNear = 1;
    p.imagePlaneMode = 1;
    p.imageDistance = 173.115;
    p.fieldValue = 0.9;  // object half-height, mm
    p.apertureKind = -1; // 'p': n sin(sigma) on the object side
    p.apertureValue = 0.25;
    p.stopSurface = 3;
    return p;
}

// 1:1 reproduction system: two of the f' 100 achromats, crowns outwards,
// 10 mm apart with the stop midway; object and image 99.901 mm from the
// outer surfaces, transverse magnification -1, object field 2y = 24 mm.
VxpProject relay()
{
    VxpProject p = visibleProject("Репродукционная система 1:1");
    p.surfaces = {
        surface(44.74, 6.0, bk7, 13.0f), surface(-44.74, 2.5, f2, 13.0f), surface(-820.2, 10.0, air, 13.0f),
        surface(820.2, 2.5, f2, 13.0f),  surface(44.74, 6.0, bk7, 13.0f), surface(-44.74, 0.0, air, 13.0f),
    };
    p.objectNear = 1;
    p.objectPosition = -99.901;
    p.imageNear = 1;
    p.imagePlaneMode = 1;
    p.imageDistance = 99.901;
    p.fieldValue = 12.0;
    p.apertureKind = 0;
    p.apertureValue = 10.0;
    p.stopSurface = 3;
    p.stopOffset = 5.0; // a stop plane in the middle of the air space
    return p;
}

// The singlet with its lens shifted 0.2 mm across the axis: a decentred
// system, loaded but never listed.
VxpProject decentredSinglet()
{
    VxpProject p = singlet();
    p.title = vxpfixture::cp1251("Децентрированная линза");
    p.surfaces[0].decentreX = 0.2;
    p.decentring = vxpfixture::VxpDecentring{};
    return p;
}

// The achromat with its surface count overwritten: the reader rejects it as
// damaged.
VxpProject damagedAchromat()
{
    VxpProject p = achromat();
    p.surfaceCount = 9999;
    return p;
}

// A file that declares a gradient medium (a section flag of the unsupported
// kinds): the reader rejects it with its own message.
VxpProject gradientLens()
{
    VxpProject p = singlet();
    p.title = vxpfixture::cp1251("Градиентная линза");
    p.flagsSet = 1ull << 8;
    return p;
}

} // namespace

std::vector<ExampleFile> exampleFiles()
{
    return {
        {"lenses/singlet-f100.vxp", singlet()},
        {"lenses/achromat-f100.vxp", achromat()},
        {"lenses/cooke-triplet-f50.vxp", cookeTriplet()},
        {"telescopes/kepler-8x50.vxp", kepler()},
        {"telescopes/galilean-3x30.vxp", galilean()},
        {"telescopes/mersenne-4x200.vxp", mersenne()},
        {"microscope/objective-10x.vxp", microObjective()},
        {"microscope/relay-1to1.vxp", relay()},
        {"problems/decentred-singlet.vxp", decentredSinglet()},
        {"problems/damaged-achromat.vxp", damagedAchromat()},
        {"problems/gradient-lens.vxp", gradientLens()},
    };
}

} // namespace vxpexamples
