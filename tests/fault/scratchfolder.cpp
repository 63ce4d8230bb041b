#include "tests/fault/scratchfolder.h"

#include <QDir>
#include <QFile>

namespace faulttest {

namespace fs = std::filesystem;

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

void ScratchFolder::lock(const std::string& relative)
{
    m_locked.push_back(path(relative));
    fs::permissions(path(relative), fs::perms::none);
}

} // namespace faulttest
