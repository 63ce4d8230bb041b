#include "run/loadsystem.h"

#include <exception>
#include <new>

#include "io/projectreader.h"
#include "run/cp1251.h"
#include "vexa/osystem.h"

namespace run {

std::optional<QString> loadForSearch(io::ProjectReader& reader, vexa::OSystem& system,
                                     const std::string& path)
{
    try {
        reader.read(&system, path);
    } catch (const io::OutOfDescriptors&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        return fromCp1251(e.what());
    }
    return std::nullopt;
}

std::optional<QString> loadSystem(io::ProjectReader& reader, vexa::OSystem& system, const std::string& path)
{
    try {
        return loadForSearch(reader, system, path);
    } catch (const std::exception& e) {
        return fromCp1251(e.what());
    }
}

} // namespace run
