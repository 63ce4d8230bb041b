#include "io/projectreader.h"

#include <cerrno>
#include <ios>
#include <memory>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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

// Everything the open file gives until its end or its first error (a
// directory, a read error), into buffer, which only grows: a reader that
// opens thousands of files allocates once. Returns the byte count.
std::size_t readAll(int fd, std::vector<unsigned char>& buffer)
{
    constexpr std::size_t chunk = 1 << 14;
    std::size_t used = 0;
    for (;;) {
        if (buffer.size() - used < chunk)
            buffer.resize(used + chunk);
        const ssize_t got = ::read(fd, buffer.data() + used, buffer.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return used;
        used += static_cast<std::size_t>(got);
    }
}

} // namespace

ProjectReader::ProjectReader() = default;
ProjectReader::~ProjectReader() = default;

void ProjectReader::read(OSystem* system, std::string path)
{
    // Plain file calls rather than a file stream: a stream's buffer and its
    // registration in the C library's process-wide list of open streams cost
    // an allocation and a shared lock per file, and the parallel search opens
    // thousands of files on many threads.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(readermessages::fileDamaged);
    const std::size_t size = readAll(fd, m_buffer);
    ::close(fd);
    read(system, m_buffer.data(), size);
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
    // Every field of a short file that lies past its end stays zero. The
    // tables are kept from file to file and cleared, not allocated anew.
    if (!m_tables)
        m_tables = std::make_unique<ProjectTables>();
    else
        *m_tables = ProjectTables{};
    readProjectTables(bytes, size, *m_tables);
    ProjectBuilder(*m_system, *m_tables).build();
}

} // namespace vexa
