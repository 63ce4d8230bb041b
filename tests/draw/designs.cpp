/*
 * Builds lens and mirror systems in memory as project descriptions for the drawing tests. Most
 * functions start from base(), which supplies the title, the wavelength and the glass table, then
 * set object, image, field and aperture, through photographic() where a far object is imaged at a
 * focus, and finally list the surfaces in the order light meets them. A surface names the medium
 * behind it by its number in that table, and a minus sign there means that light now travels
 * towards negative z, so thicknesses change sign with it. Results are returned by value, so a test
 * may alter its copy.
 */
#include "designs.h"

#include "tests/support/cp1251text.h"

namespace drawtest {

namespace {

using vxpfixture::VxpMedium;
using vxpfixture::VxpProject;
using vxpfixture::VxpSurface;

// Numbers count from 1 in the order of p.media in base(); prescription.h looks up abs(medium) - 1.
constexpr std::int16_t air = 1;
constexpr std::int16_t bk7 = 2;  // n_d 1.5168
constexpr std::int16_t sf5 = 3;  // n_d 1.6727
constexpr std::int16_t sk16 = 4; // n_d 1.6204
constexpr std::int16_t f2 = 5;   // n_d 1.6200

VxpProject base(const char* titleUtf8)
{
    VxpProject p;
    p.title = vxpfixture::cp1251(titleUtf8);
    p.wavelengths = {0.5876f};
    // The order must match the constants above, or a surface silently gets another glass. Each
    // medium has one index because there is one wavelength.
    p.media = {VxpMedium{{1.0}, ' ', "AIR"}, VxpMedium{{1.5168}, 'S', "N-BK7"},
               VxpMedium{{1.6727}, 'S', "SF5"}, VxpMedium{{1.6204}, 'S', "SK16"},
               VxpMedium{{1.6200}, 'S', "F2"}};
    p.objectMedium = air;
    p.objectAngleKind = 1; // radians
    p.imageAngleKind = 1;
    return p;
}

VxpSurface surface(double radius, double thickness, std::int16_t medium, float clearHeight = 0.0f)
{
    VxpSurface s;
    // Radius 0 stands for a plane and must not be divided by; radius 103.36 gives curvature
    // 0.009675.
    s.curvature = radius == 0.0 ? 0.0 : 1.0 / radius;
    s.thickness = thickness;
    s.medium = medium;
    s.clearHeight = clearHeight;
    return s;
}

// Far object, image at the paraxial focus; the aperture value of kind 'd'
// is the entrance pupil's semi-diameter.
void photographic(VxpProject& p, double halfFieldRad, int stopSurface, double stopSemiDiameter)
{
    p.objectNear = 0;
    p.imageNear = 1;
    p.imagePlaneMode = 0;
    p.imageDistance = 0.0;
    p.fieldValue = halfFieldRad;
    p.apertureKind = 0; // 'd'
    p.apertureValue = stopSemiDiameter;
    p.stopSurface = static_cast<std::int16_t>(stopSurface);
}

} // namespace

Design singlet()
{
    VxpProject p = base("Одиночная линза f' 100");
    // 0.0873 rad is 5 degrees, half of the full field; the pupil is 12.5 across, so 100.66 / 12.5
    // gives about F/8.
    photographic(p, 0.0873, 1, 6.25);
    p.surfaces = {surface(103.36, 4.0, bk7, 8.0f), surface(-103.36, 0.0, air, 8.0f)};
    p.clearHeights = vxpfixture::VxpClearHeights{};
    return {"singlet", p};
}

Design achromat()
{
    VxpProject p = base("Склеенный ахромат f' 98 <BK7 & SF5>");
    photographic(p, 0.0349, 1, 12.3);
    // Two cemented lenses share the middle surface, so the glass passes from bk7 to sf5 with no
    // air between.
    p.surfaces = {surface(61.33, 6.0, bk7), surface(-43.71, 2.5, sf5), surface(-124.2, 0.0, air)};
    return {"achromat", p};
}

Design cookeTriplet()
{
    VxpProject p = base("Триплет Кука f' 50 1:5");
    // The stop is at surface 4, but 5.0 measures the entrance pupil, so f' 50 over 10 gives F/5.
    photographic(p, 0.349, 4, 5.0);
    p.surfaces = {surface(22.01359, 3.25896, sk16), surface(-435.7604, 6.00755, air),
                  surface(-22.21328, 0.99997, f2),  surface(20.29192, 4.75041, air),
                  surface(79.68360, 2.95208, sk16), surface(-18.39533, 0.0, air)};
    return {"cooke-triplet", p};
}

Design cassegrain()
{
    VxpProject p = base("Телескоп Кассегрена D 200 f' 800");
    photographic(p, 0.00436, 1, 100.0);
    // Light runs back towards the secondary (medium -1), then forwards again
    // through the hole of the primary to the focus.
    VxpSurface primary = surface(-400.0, -150.0, -air);
    primary.kind = 2; // a conic: its squared eccentricity comes from the pool
    // The primary focuses at -200, 50 beyond this mirror; magnification 4 puts the image 200 from
    // it, at +50. The radius follows from 2 / R = 1/50 - 1/200, R = 133.33.
    VxpSurface secondary = surface(-133.333333, 0.0, air);
    secondary.kind = 2;
    p.surfaces = {primary, secondary};
    vxpfixture::VxpAspheric aspheric;
    aspheric.pool = {1.0f, 2.7777778f}; // paraboloid; hyperboloid ((m + 1) / (m - 1))^2, m = 4
    p.aspheric = aspheric;
    return {"cassegrain", p};
}

Design kepler()
{
    VxpProject p = base("Труба Кеплера 7.7x50");
    // Object and image are both far, so photographic() does not fit. The air gap below is the sum
    // of the focal lengths, 201.33 + 26.18, less the principal planes' depths inside the glass,
    // 2.65 and 2.06: about 222.80. Changing a radius or thickness means recomputing it.
    p.objectNear = 0;
    p.imageNear = 0;
    p.fieldValue = 0.0436;
    p.apertureKind = -1; // 'p': the pupil's semi-diameter
    p.apertureValue = 25.0;
    p.stopSurface = 1;
    // Afocal: the focal points of the two lenses meet.
    p.surfaces = {surface(206.72, 8.0, bk7), surface(-206.72, 222.798089, air), surface(26.0, 6.0, bk7),
                  surface(-26.0, 0.0, air)};
    return {"kepler", p};
}

Design relay()
{
    VxpProject p = base("Проекционная система 1:1");
    p.objectNear = 1;
    p.imageNear = 1;
    p.objectPosition = -94.280564;
    p.imagePlaneMode = 0;
    // With a near object the field is a height in mm, not an angle.
    p.fieldValue = 8.0;
    p.apertureKind = 0;
    p.apertureValue = 9.0;
    p.stopSurface = 3;
    p.stopOffset = 5.0; // the middle of the gap
    // The second half repeats the first in reverse with the radii negated. This symmetry gives
    // magnification -1, so edit both halves together and recompute objectPosition.
    p.surfaces = {surface(124.2, 2.5, sf5), surface(43.71, 6.0, bk7),  surface(-61.33, 10.0, air),
                  surface(61.33, 6.0, bk7), surface(-43.71, 2.5, sf5), surface(-124.2, 0.0, air)};
    return {"relay", p};
}

Design concaveMirror()
{
    VxpProject p = base("Сферическое зеркало R 200");
    photographic(p, 0.01, 1, 20.0);
    p.surfaces = {surface(-200.0, 0.0, -air)};
    return {"concave-mirror", p};
}

Design negativeLens()
{
    VxpProject p = base("Рассеивающая линза f' -100");
    photographic(p, 0.05, 1, 10.0);
    p.surfaces = {surface(-103.36, 2.0, bk7), surface(103.36, 0.0, air)};
    return {"negative-lens", p};
}

Design manginMirror()
{
    VxpProject p = base("Зеркало Манжена");
    // The glass is crossed twice, so the front face is listed twice; thicknesses 6 and -6 bring
    // its second vertex back to z = 0.
    photographic(p, 0.01, 1, 25.0);
    // Front face, silvered back face, front face again on the way out.
    p.surfaces = {surface(-300.0, 6.0, bk7), surface(-450.0, -6.0, -bk7), surface(-300.0, 0.0, -air)};
    return {"mangin-mirror", p};
}

Design decentredSinglet()
{
    Design d = singlet();
    d.key = "decentred-singlet";
    // The section has to exist before its shift can be set through the arrow.
    d.project.decentring = vxpfixture::VxpDecentring{};
    d.project.decentring->objectShift = {0.5, 0.0, 0.0};
    return d;
}

std::vector<Design> publishedDesigns()
{
    // The draw command test expects rays of a near-image design to end at the image. The negative
    // lens has a virtual image its rays never reach, so it cannot join this list.
    return {singlet(), achromat(), cookeTriplet(), cassegrain(), kepler(), relay()};
}

} // namespace drawtest
