#include "io/pathat.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace io {

namespace {

// The longest stretch handed to one call, with room for its terminator.
constexpr std::size_t longestStretch = PATH_MAX - 1;

int openFolder(int from, const std::string& stretch)
{
    int fd;
    do
        fd = ::openat(from, stretch.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

PathAt::PathAt(const std::string& path) : m_folder(AT_FDCWD)
{
    if (path.size() <= longestStretch) {
        m_name = path;
        return;
    }
    // The last name (with any trailing separators) stays for the caller;
    // the folders before it are opened stretch by stretch.
    const std::size_t last = path.find_last_not_of('/');
    const std::size_t nameStart = last == std::string::npos ? last : path.rfind('/', last);
    if (nameStart == std::string::npos || nameStart == 0) {
        m_name = path; // one name longer than any path: the call says so
        return;
    }
    m_name = path.substr(nameStart + 1);
    std::size_t at = 0;
    while (at < nameStart) {
        std::size_t end = nameStart;
        if (end - at > longestStretch) {
            end = path.rfind('/', at + longestStretch);
            if (end == std::string::npos || end <= at) { // a single name longer than any path
                m_error = ENAMETOOLONG;
                break;
            }
        }
        // Only the first stretch may start with a separator: from the root.
        const std::string stretch = path.substr(at, end - at);
        const int next = openFolder(m_folder, stretch);
        if (next < 0) {
            m_error = errno;
            break;
        }
        if (m_folder != AT_FDCWD)
            ::close(m_folder);
        m_folder = next;
        at = end + 1;
        while (at < nameStart && path[at] == '/')
            ++at;
    }
    if (m_error != 0 && m_folder != AT_FDCWD) {
        ::close(m_folder);
        m_folder = AT_FDCWD;
    }
}

PathAt::~PathAt()
{
    if (m_folder != AT_FDCWD)
        ::close(m_folder);
}

} // namespace io
