#include "run/loadsystem.h"

#include <exception>

#include "io/projectreader.h"
#include "run/cp1251.h"
#include "vexa/osystem.h"

namespace run {

std::optional<QString> loadSystem(io::ProjectReader& reader, vexa::OSystem& system, const std::string& path)
{
    try {
        reader.read(&system, path);
    } catch (const std::exception& e) {
        return fromCp1251(e.what());
    }
    return std::nullopt;
}

} // namespace run
