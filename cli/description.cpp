/*
 * Turns one project file into a FileDescription, either filled from the facts computed on the
 * loaded system or carrying the loader's message. The reader and the system live only for the one
 * call. The facts are computed after a successful load and then copied field by field, so a new
 * field of the description has to be copied in gather too.
 */
#include "cli/description.h"

#include "io/projectreader.h"
#include "run/cp1251.h"
#include "run/loadsystem.h"
#include "search/facts.h"
#include "vexa/osystem.h"

#include <optional>

namespace cli {
namespace {

// Everything the description shows of a loaded system comes from its facts,
// the record the search tests too.
void gather(const search::Facts& f, FileDescription& d) {
  d.title = run::fromCp1251(f.title);
  d.coaxial = f.coaxial;
  d.objectFinite = f.objectFinite;
  d.imageFinite = f.imageFinite;
  d.paraxial = f.paraxial;
  // A missing stop kind is stored as 0.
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

}  // namespace

FileDescription describeFile(const QString& path) {
  FileDescription d;
  d.path = path;
  vexa::OSystem system;
  vexa::ProjectReader reader;
  // A value here means failure: path and error are then set, and loaded keeps its default.
  if (const std::optional<QString> message = run::loadSystem(reader, system, path)) {
    d.error = *message;
    return d;
  }
  gather(search::computeFacts(system), d);
  d.loaded = true;
  return d;
}

}  // namespace cli
