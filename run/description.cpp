/*
 * Builds a FileDescription in a chain: describeFile loads the project, describeSystem computes its
 * facts, and describeFacts copies them through gather and marks the result loaded. A caller that
 * already holds a system or its facts enters at the later step and gets the same fields. When
 * loading fails, only the path and the error are set.
 */
#include "run/description.h"

#include "io/projectreader.h"
#include "run/cp1251.h"
#include "run/loadsystem.h"
#include "run/localpath.h"
#include "search/facts.h"
#include "search/fnumber.h"
#include "vexa/osystem.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace run {
namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Everything the description shows of a loaded system comes from its facts,
// the record the search tests too.
void gather(const search::Facts& f, FileDescription& d)
{
    d.title = fromCp1251(f.title);
    d.coaxial = f.coaxial;
    d.objectFinite = f.objectFinite;
    d.imageFinite = f.imageFinite;
    d.paraxial = f.paraxial;
    d.afocal = f.afocal;
    // For other kinds both photographic values become NaN, which the text words as "none" and the
    // JSON writes as null.
    const bool photographic = !f.objectFinite && f.imageFinite;
    const search::FNumber k = search::fNumber(f);
    d.fNumber = photographic ? k.value : notANumber;
    d.entrancePupilDiameter = photographic ? k.entrancePupilDiameter : notANumber;
    d.fieldOnObjectSide = f.fieldOnObjectSide;
    // The side that carries the field decides between angle and size. A half angle of -20 on a far
    // side gives fieldAngle 40 and fieldSize NaN.
    const bool fieldFinite = f.fieldOnObjectSide ? f.objectFinite : f.imageFinite;
    const double size = f.fieldOnObjectSide ? f.objectSize : f.imageSize;
    const double angle = f.fieldOnObjectSide ? f.objectFieldAngle : f.imageFieldAngle;
    d.fieldAngle = fieldFinite ? notANumber : std::fabs(2.0 * angle);
    d.fieldSize = fieldFinite ? std::fabs(2.0 * size) : notANumber;
    // 0 stands for no stop, and both writers test for it before using the letter.
    d.stopKind = f.stopKind.value_or(0);
    d.aperture = f.aperture;
    d.entrancePupil = f.entrancePupil;
    d.entrancePupilPosition = f.entrancePupilPosition;
    d.stopPosition = f.stopPosition;
    d.lensCount = f.lensCount;
    d.reflectingNodes = f.reflectingNodes;
    d.transmittingNodes = f.transmittingNodes;
    d.conicSurfaces = f.conicSurfaces;
    d.asphericSurfaces = f.asphericSurfaces;
    d.spacesLength = f.spacesLength;
    d.imageDistance = f.imageDistance;
    d.imageSize = f.imageSize;
    d.objectSize = f.objectSize;
    d.objectPosition = f.objectPosition;
    d.minWavelength = f.minWavelength;
    d.maxWavelength = f.maxWavelength;
}

} // namespace

FileDescription describeFile(const QString& path)
{
    FileDescription d;
    d.path = path;
    vexa::OSystem system;
    io::ProjectReader reader;
    // A message means failure; an empty optional means that system is filled. This d serves the
    // failure only, as describeSystem builds its own.
    if (const std::optional<QString> message = loadSystem(reader, system, toLocalPath(path))) {
        d.error = *message;
        return d;
    }
    return describeSystem(path, system);
}

FileDescription describeSystem(const QString& path, const vexa::OSystem& system)
{
    return describeFacts(path, search::computeFacts(system));
}

FileDescription describeFacts(const QString& path, const search::Facts& facts)
{
    FileDescription d;
    d.path = path;
    gather(facts, d);
    // Without this the text would be a lone error row with no message, and the JSON facts all
    // null.
    d.loaded = true;
    return d;
}

} // namespace run
