#include "cli/description.h"

#include "io/projectreader.h"
#include "run/cp1251.h"
#include "run/loadsystem.h"
#include "vexa/oimage.h"
#include "vexa/oobject.h"
#include "vexa/osource.h"
#include "vexa/ostop.h"
#include "vexa/osystem.h"

#include <limits>
#include <optional>

namespace cli {
namespace {

void gather(const vexa::OSystem& s, FileDescription& d) {
  d.title = run::fromCp1251(s.title);
  d.coaxial = search::isCoaxial(s);
  d.objectFinite = s.object && s.object->finite;
  d.imageFinite = s.image && s.image->finite;
  d.paraxial = search::computeParaxial(s);
  d.aperture = std::numeric_limits<double>::quiet_NaN();
  if (s.stop) {
    d.stopKind = s.stop->kind;
    d.aperture = s.stop->aperture;
    if (const auto* pupil = dynamic_cast<const vexa::OEntrancePupil*>(s.stop)) {
      d.entrancePupil = true;
      d.entrancePupilPosition = pupil->position;
    }
  }
  d.stopPosition = search::stopPosition(s);
  d.lensCount = search::lensCount(s);
  d.reflectingNodes = search::reflectingNodeCount(s);
  d.transmittingNodes = search::transmittingNodeCount(s);
  d.conicSurfaces = search::conicSurfaceCount(s);
  d.asphericSurfaces = search::asphericSurfaceCount(s);
  d.spacesLength = search::spacesLength(s);
  if (s.image) {
    d.imageDistance = s.image->distance;
    d.imageSize = s.image->size;
  }
  if (s.object) {
    d.objectSize = s.object->size;
    d.objectPosition = s.object->position;
  }
  if (s.source) {
    d.minWavelength = s.source->minWavelength();
    d.maxWavelength = s.source->maxWavelength();
  } else {
    d.minWavelength = d.maxWavelength = std::numeric_limits<double>::quiet_NaN();
  }
}

}  // namespace

FileDescription describeFile(const QString& path) {
  FileDescription d;
  d.path = path;
  vexa::OSystem system;
  vexa::ProjectReader reader;
  if (const std::optional<QString> message = run::loadSystem(reader, system, path)) {
    d.error = *message;
    return d;
  }
  gather(system, d);
  d.loaded = true;
  return d;
}

}  // namespace cli
