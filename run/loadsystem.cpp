#include "run/loadsystem.h"

#include <exception>

#include "io/projectreader.h"
#include "run/cp1251.h"
#include "run/localpath.h"
#include "vexa/osystem.h"

namespace run {

std::optional<QString> loadSystem(io::ProjectReader& reader, vexa::OSystem& system, const QString& path) {
  try {
    reader.read(&system, toLocalPath(path));
  } catch (const std::exception& e) {
    return fromCp1251(e.what());
  }
  return std::nullopt;
}

}  // namespace run
