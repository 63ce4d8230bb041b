#include "tests/fault/scratchfolder.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace faulttest {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesOf(const std::string& relative)
{
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < relative.size()) {
        std::size_t end = relative.find('/', at);
        if (end == std::string::npos)
            end = relative.size();
        if (end > at)
            names.push_back(relative.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

// The folder `depth` names down the path, opened one name at a time; -1
// when it is not there.
int openDown(int root, const std::vector<std::string>& names, std::size_t depth)
{
    int fd = ::dup(root);
    for (std::size_t i = 0; i < depth && fd >= 0; ++i) {
        const int next = ::openat(fd, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

// Pieces of a deep path at most this long are short enough for remove_all.
constexpr std::size_t pieceBytes = 2000;

} // namespace

ScratchFolder::ScratchFolder()
    : m_dir(QDir::tempPath() + QStringLiteral("/vxp-fault-XXXXXX")),
      m_root(QFile::encodeName(QDir::cleanPath(m_dir.path())).toStdString())
{
}

ScratchFolder::~ScratchFolder()
{
    // QTemporaryDir cannot remove names that are not UTF-8; the standard
    // library handles them as bytes.
    std::error_code ignored;
    for (const fs::path& p : m_locked)
        fs::permissions(p, fs::perms::owner_all, ignored);
    // Deep folders are cut into pieces, each moved up to the root, deepest
    // first, so that no path the removal builds is too long.
    const int root = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int piece = 0;
    for (const std::string& relative : m_deep) {
        const std::vector<std::string> names = namesOf(relative);
        std::vector<std::size_t> cuts; // folders (by their depth, from 1) that start a piece
        std::size_t length = 0;
        for (std::size_t i = 0; i + 1 < names.size(); ++i) {
            length += names[i].size() + 1;
            if (length > pieceBytes) {
                cuts.push_back(i + 1);
                length = names[i].size() + 1;
            }
        }
        for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
            const int parent = openDown(root, names, *it - 1);
            if (parent >= 0) {
                const std::string cut = "deep-piece-" + std::to_string(piece++);
                ::renameat(parent, names[*it - 1].c_str(), root, cut.c_str());
                ::close(parent);
            }
        }
    }
    if (root >= 0)
        ::close(root);
    if (m_dir.isValid())
        fs::remove_all(m_root, ignored);
}

void ScratchFolder::file(const std::string& relative, const std::vector<unsigned char>& bytes)
{
    fs::create_directories(fs::path(path(relative)).parent_path());
    writeFile(path(relative), bytes);
}

void ScratchFolder::folder(const std::string& relative)
{
    fs::create_directories(path(relative));
}

void ScratchFolder::link(const std::string& relative, const std::string& target)
{
    fs::create_directories(fs::path(path(relative)).parent_path());
    fs::create_symlink(target, path(relative));
}

void ScratchFolder::deepFile(const std::string& relative, const std::vector<unsigned char>& bytes)
{
    const std::vector<std::string> names = namesOf(relative);
    int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; i + 1 < names.size() && fd >= 0; ++i) {
        ::mkdirat(fd, names[i].c_str(), 0755);
        const int next = ::openat(fd, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    const int out =
        fd >= 0 ? ::openat(fd, names.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    if (fd >= 0)
        ::close(fd);
    const bool written =
        out >= 0 && ::write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (out >= 0)
        ::close(out);
    if (!written)
        throw std::runtime_error("cannot write " + relative.substr(0, 200) + "...");
    m_deep.push_back(relative);
}

void ScratchFolder::lock(const std::string& relative)
{
    m_locked.push_back(path(relative));
    fs::permissions(path(relative), fs::perms::none);
}

} // namespace faulttest
