#include "io/projectreader.h"

#include <fstream>
#include <ios>
#include <memory>
#include <stdexcept>
#include <vector>

#include "io/projectbuilder.h"
#include "io/projectparse.h"
#include "io/projecttables.h"

namespace vexa {

namespace {

// Everything the stream gives until its end or its first failure (a
// directory, a read error): what could not be read counts as missing.
std::vector<unsigned char> readAll(std::istream& in)
{
    std::vector<unsigned char> bytes;
    char chunk[1 << 14];
    try {
        while (in) {
            in.read(chunk, sizeof chunk);
            bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        }
    } catch (const std::ios_base::failure&) {
        // a stream set to throw: keep what arrived
    }
    return bytes;
}

} // namespace

void ProjectReader::read(OSystem* system, std::string path)
{
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in)
        throw std::runtime_error(readermessages::fileDamaged);
    read(system, in);
}

void ProjectReader::read(OSystem* system, std::istream& in)
{
    const std::vector<unsigned char> bytes = readAll(in);
    read(system, bytes.data(), bytes.size());
}

void ProjectReader::read(OSystem* system, const unsigned char* bytes, std::size_t size)
{
    if (system == nullptr)
        throw std::invalid_argument("project reader: no system to fill");
    m_system = system;
    // Every field of a short file that lies past its end stays zero.
    auto tables = std::make_unique<ProjectTables>();
    readProjectTables(bytes, size, *tables);
    ProjectBuilder(*m_system, *tables).build();
}

} // namespace vexa
