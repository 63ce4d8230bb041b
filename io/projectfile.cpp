#include "io/projectfile.h"

#include <cerrno>
#include <new>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/pathat.h"
#include "io/projectreader.h"
#include "io/projecttables.h"

namespace io {

namespace {

// The most the fields before the decentring section's long skip can take:
// the header, the base arrays and every section up to the end of the
// decentring fields, each with its counts at their capacities.
constexpr std::size_t longestFieldRun =
    156 + 4 * capacity::wavelengths + 2 * 8 * capacity::surfaces + 2 * capacity::spaces +
    capacity::media * (8 * capacity::indexWavelengths + 8) + 2       // base arrays
    + 8 + 2 * 2 * capacity::surfaces + 4 * capacity::poolValues      // aspheric
    + 4 + 4 * capacity::surfaces                                     // clear heights
    + 8 + capacity::vignettingZones * (4 + 8 + 3 * 8)                // vignetting
    + 24 + 2 * capacity::surfaces + 3 * 4 * capacity::section11Items // section 11
    + 12 + 4 * capacity::wavelengths                                 // weights
    + 92 + 18 * capacity::surfaces + 27 * capacity::rotationItems;   // decentring fields
static_assert(ProjectFile::windowBytes > longestFieldRun);

// The one place where a failed call on the file becomes what the reader
// throws. Resources the process lacks say nothing about the file; whatever
// cannot be found or read back is damaged for the user, as a missing file is.
[[noreturn]] void fail(int error)
{
    switch (error) {
        case EMFILE:
        case ENFILE:
            throw OutOfDescriptors();
        case ENOMEM:
            throw std::bad_alloc();
        case EACCES:
        case EPERM:
            throw std::runtime_error(readermessages::noReadPermission);
        case ENXIO: // a socket, or a device without its driver
        case ENODEV:
            throw std::runtime_error(readermessages::notRegularFile);
        default:
            throw std::runtime_error(readermessages::fileDamaged);
    }
}

} // namespace

ProjectFile::ProjectFile(const std::string& path, std::vector<unsigned char>& window) : m_window(window)
{
    if (m_window.size() < windowBytes)
        m_window.resize(windowBytes);
    // Opening a device can act on it (a tape rewinds, a watchdog arms), so
    // what is not a regular file is not opened at all. The name may change
    // between the two calls: the open never blocks (on a FIFO it would wait
    // for a writer) and the open file is checked again.
    // A path of any length opens: past PATH_MAX relative to its folder.
    const PathAt at(path);
    if (at.error() != 0)
        fail(at.error());
    struct stat info {};
    if (::fstatat(at.folder(), at.name(), &info, 0) != 0)
        fail(errno);
    if (!S_ISREG(info.st_mode))
        throw std::runtime_error(readermessages::notRegularFile);
    do
        m_fd = ::openat(at.folder(), at.name(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        fail(errno);
    const bool measured = ::fstat(m_fd, &info) == 0;
    const int error = errno;
    if (!measured || !S_ISREG(info.st_mode)) {
        ::close(m_fd);
        if (!measured)
            fail(error);
        throw std::runtime_error(readermessages::notRegularFile);
    }
    m_size = static_cast<std::uint64_t>(info.st_size);
    m_opened = info;
}

ProjectFile::~ProjectFile()
{
    ::close(m_fd);
}

std::span<const unsigned char> ProjectFile::bytesFrom(std::uint64_t offset)
{
    if (offset >= m_size)
        return {};
    const std::uint64_t left = m_size - offset;
    const std::size_t wanted = left < windowBytes ? static_cast<std::size_t>(left) : windowBytes;
    ssize_t got;
    do
        got = ::pread(m_fd, m_window.data(), wanted, static_cast<off_t>(offset));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        fail(errno);
    return {m_window.data(), static_cast<std::size_t>(got)};
}

} // namespace io
