/*
 * Writes one FileDescription as a block of text: the path on its own line, then indented rows of
 * label and value. describeText fixes the order of the rows, the helpers before it word the values
 * with their units and special cases, and aligned pads the labels to a common width. The
 * description is only read and nothing is kept between calls. One that did not load gives the path
 * and an error row alone, because its other fields tell nothing about the file.
 */
#include "run/description.h"

#include <QList>
#include <QPair>

#include <cmath>

namespace run {
namespace {

QString number(double v)
{
    // Ten significant digits without trailing zeros: 50.0 gives "50" and 0.1 + 0.2 gives "0.3".
    // From 1e10 up the exponent form takes over, and NaN comes out as "nan".
    return QString::number(v, 'g', 10);
}

QString mm(double v)
{
    return number(v) + QStringLiteral(" mm");
}

// An afocal system's focal lengths are rounding, not lengths.
QString focal(const FileDescription& d, double v)
{
    return d.afocal ? QStringLiteral("\u221e (afocal)") : mm(v);
}

// A value of the photographic search's reading.
QString photographic(const QString& value, double v)
{
    // The caller has formatted value before this test, so v is passed along only to be tested; for
    // NaN the text already built, with its "nan", is dropped.
    return std::isnan(v) ? QStringLiteral("none (far object, near image only)") : value;
}

// gather sets whichever of fieldSize and fieldAngle does not apply to NaN, so a NaN size selects
// the angle. An angle of 40 on the object side reads "2w 40 deg (object side)".
QString fieldText(const FileDescription& d)
{
    const QString side =
        d.fieldOnObjectSide ? QStringLiteral(" (object side)") : QStringLiteral(" (image side)");
    if (std::isnan(d.fieldSize))
        return QStringLiteral("2w ") + number(d.fieldAngle) + QStringLiteral(" deg") + side;
    return QStringLiteral("2y ") + mm(d.fieldSize) + side;
}

QString kind(bool finite)
{
    return finite ? QStringLiteral("near (finite distance)") : QStringLiteral("far (at infinity)");
}

// What the generalised magnification is for these kinds, and its unit.
QString magnificationMeaning(bool objectFinite, bool imageFinite)
{
    if (objectFinite && imageFinite)
        return QStringLiteral("transverse magnification");
    if (!objectFinite && imageFinite)
        return QStringLiteral("front focal length f, mm");
    if (objectFinite && !imageFinite)
        return QStringLiteral("reciprocal focal length 1/f', 1/mm");
    // Only a far object with a far image is left here.
    return QStringLiteral("angular magnification");
}

QString stopText(const FileDescription& d)
{
    // Must come before the letter is put in front of the text below, or a null character would end
    // up in the output.
    if (d.stopKind == 0)
        return QStringLiteral("none");
    QString what;
    switch (d.stopKind) {
        case 'd':
            what = QStringLiteral("stop semi-diameter ") + mm(d.aperture);
            break;
        case 'z':
            // The back aperture takes its unit from the image side, the front aperture from the
            // object side: a sine when that side is near, a length when it is far. Kind 'z' with
            // 0.25 and a near image reads "z, back aperture 0.25 (sin)".
            what = QStringLiteral("back aperture ") + number(d.aperture) +
                   (d.imageFinite ? QStringLiteral(" (sin)") : QStringLiteral(" mm"));
            break;
        case 'p':
            what = QStringLiteral("front aperture ") + number(d.aperture) +
                   (d.objectFinite ? QStringLiteral(" (sin)") : QStringLiteral(" mm"));
            break;
        default:
            // An unknown letter still shows its number, but without a unit, since nothing here
            // tells which one applies.
            what = QStringLiteral("aperture ") + number(d.aperture);
            break;
    }
    return QLatin1Char(d.stopKind) + QStringLiteral(", ") + what;
}

QString stopPositionText(const FileDescription& d)
{
    // A given entrance pupil takes precedence: stopPosition is not looked at then, just as the
    // JSON writes null for it.
    if (d.entrancePupil) {
        return QStringLiteral("entrance pupil at ") + mm(d.entrancePupilPosition);
    }
    switch (d.stopPosition) {
        case search::StopPosition::Before:
            return QStringLiteral("before (on the first surface)");
        case search::StopPosition::Inside:
            return QStringLiteral("inside");
        case search::StopPosition::Behind:
            return QStringLiteral("behind (on the last surface)");
        case search::StopPosition::None:
            break;
    }
    // None covers two cases, told apart by the kind: there is no stop at all, or there is one that
    // lies on no surface.
    return d.stopKind == 0 ? QStringLiteral("no stop") : QStringLiteral("on no surface");
}

QString mirrorsText(const FileDescription& d)
{
    const QString counts = QStringLiteral(" (%1 reflecting, %2 transmitting surfaces)")
                               .arg(d.reflectingNodes)
                               .arg(d.transmittingNodes);
    // The reflecting count alone decides the word: 0 and 6 read "no (0 reflecting, 6 transmitting
    // surfaces)".
    return (d.reflectingNodes > 0 ? QStringLiteral("yes") : QStringLiteral("no")) + counts;
}

QString wavelengthsText(const FileDescription& d)
{
    return number(d.minWavelength) + QStringLiteral(" to ") + number(d.maxWavelength) + QStringLiteral(" um");
}

// Takes two passes, since the longest label must be known before the first row is padded. Two more
// spaces keep even that label apart from its value.
QString aligned(const QList<QPair<QString, QString>>& rows)
{
    qsizetype width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.first.size());
    QString out;
    for (const auto& row : rows) {
        out += QStringLiteral("  ") + row.first.leftJustified(width + 2) + row.second + QLatin1Char('\n');
    }
    return out;
}

} // namespace

QString describeText(const FileDescription& d)
{
    QString out = d.path + QLatin1Char('\n');
    if (!d.loaded)
        return out + aligned({{QStringLiteral("error"), d.error}});
    // Only f', f and sF go through focal; the image position and the magnification show their
    // numbers for an afocal system too.
    const QString imagePosition = mm(d.paraxial.imagePosition) + QStringLiteral(" from the last surface");
    const QString magnification = number(d.paraxial.magnification) + QStringLiteral(" (") +
                                  magnificationMeaning(d.objectFinite, d.imageFinite) + QLatin1Char(')');
    const QString aspheres =
        QStringLiteral("%1 conic, %2 higher-order").arg(d.conicSurfaces).arg(d.asphericSurfaces);
    // The rows print in the order listed. The longest labels, such as "entrance pupil", have 14
    // characters, so each value starts after 2 + 14 + 2 = 18.
    return out + aligned({
                     {QStringLiteral("title"), d.title.trimmed()},
                     {QStringLiteral("object"), kind(d.objectFinite)},
                     {QStringLiteral("image"), kind(d.imageFinite)},
                     {QStringLiteral("afocal"), d.afocal ? QStringLiteral("yes") : QStringLiteral("no")},
                     {QStringLiteral("f'"), focal(d, d.paraxial.backFocalLength)},
                     {QStringLiteral("f"), focal(d, d.paraxial.frontFocalLength)},
                     {QStringLiteral("sF"), focal(d, d.paraxial.frontFocalDistance)},
                     {QStringLiteral("image position"), imagePosition},
                     {QStringLiteral("magnification"), magnification},
                     {QStringLiteral("F-number"), photographic(number(d.fNumber), d.fNumber)},
                     {QStringLiteral("entrance pupil"),
                      photographic(QStringLiteral("\u2300") + mm(d.entrancePupilDiameter),
                                   d.entrancePupilDiameter)},
                     {QStringLiteral("field"), fieldText(d)},
                     {QStringLiteral("stop"), stopText(d)},
                     {QStringLiteral("stop position"), stopPositionText(d)},
                     {QStringLiteral("lenses"), QString::number(d.lensCount)},
                     {QStringLiteral("mirrors"), mirrorsText(d)},
                     {QStringLiteral("aspheres"), aspheres},
                     {QStringLiteral("axial length"),
                      mm(d.spacesLength) + QStringLiteral(" (first to last surface)")},
                     {QStringLiteral("wavelengths"), wavelengthsText(d)},
                     {QStringLiteral("coaxial"),
                      d.coaxial ? QStringLiteral("yes") : QStringLiteral("no (decentred)")},
                 });
}

} // namespace run
