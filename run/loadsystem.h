#pragma once
// One project file loaded as every command and both front ends load it.

#include <QString>

#include <optional>
#include <string>

namespace vexa {
class OSystem;
} // namespace vexa
namespace io {
class ProjectReader;
} // namespace io

namespace run {

// Reads the file at path (the file system's own bytes, so that Cyrillic
// names, and names that are not UTF-8 at all, open) into system, which
// should be empty. Returns nothing when the file loaded; otherwise the
// message of the standard exception the reader threw, decoded from
// Windows-1251.
std::optional<QString> loadSystem(io::ProjectReader& reader, vexa::OSystem& system, const std::string& path);

// The same for a search run, where what says nothing about the file is not
// the file's message: io::OutOfDescriptors and std::bad_alloc are thrown
// on, for the run to wait for a descriptor or to stop.
std::optional<QString> loadForSearch(io::ProjectReader& reader, vexa::OSystem& system,
                                     const std::string& path);

} // namespace run
