#include "io/projectreader.h"

#include <ios>
#include <memory>
#include <stdexcept>
#include <vector>

#include "io/bytecursor.h"
#include "io/projectbuilder.h"
#include "io/projectfile.h"
#include "io/projectparse.h"
#include "io/projecttables.h"

namespace io {

using vexa::OSystem;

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

OutOfDescriptors::OutOfDescriptors() : std::runtime_error(readermessages::outOfDescriptors) {}

ProjectReader::ProjectReader() = default;
ProjectReader::~ProjectReader() = default;

void ProjectReader::read(OSystem* system, std::string path)
{
    setSystem(system);
    m_lastOpened.reset();
    {
        // Plain file calls rather than a file stream: a stream's buffer and
        // its registration in the C library's process-wide list of open
        // streams cost an allocation and a shared lock per file, and the
        // parallel search opens thousands of files on many threads.
        ProjectFile file(path, m_window);
        m_lastOpened = file.opened();
        ByteCursor in(file.size(), file);
        readTables(in);
    } // closed before the building phase
    build();
}

void ProjectReader::read(OSystem* system, std::istream& in)
{
    m_lastOpened.reset();
    const std::vector<unsigned char> bytes = readAll(in);
    read(system, bytes.data(), bytes.size());
}

void ProjectReader::read(OSystem* system, const unsigned char* bytes, std::size_t size)
{
    m_lastOpened.reset();
    setSystem(system);
    ByteCursor in(bytes, size);
    readTables(in);
    build();
}

void ProjectReader::setSystem(OSystem* system)
{
    if (system == nullptr)
        throw std::invalid_argument("project reader: no system to fill");
    m_system = system;
}

void ProjectReader::readTables(ByteCursor& in)
{
    // Every field of a short file that lies past its end stays zero. The
    // tables are kept from file to file and cleared, not allocated anew.
    if (!m_tables)
        m_tables = std::make_unique<ProjectTables>();
    else
        *m_tables = ProjectTables{};
    readProjectTables(in, *m_tables);
}

void ProjectReader::build()
{
    ProjectBuilder(*m_system, *m_tables).build();
}

} // namespace io
