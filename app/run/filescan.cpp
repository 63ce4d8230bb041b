#include "run/filescan.h"

#include <memory>
#include <string_view>

#include "run/localpath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxprun {
namespace {
// "*.vxp" without regard to case.
bool isProjectName(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view ext = name.substr(name.size() - 4);
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return ext[0] == '.' && lower(ext[1]) == 'v' && lower(ext[2]) == 'x' && lower(ext[3]) == 'p';
}

// The entries of one open folder as the scan wants them: the project files
// and the subfolders, each in the order the file system lists them. Hidden
// entries (a leading dot) are not listed, nor anything that is neither a
// regular file nor a folder once links are followed (dangling links,
// devices, pipes, sockets).
void listFolder(DIR* dir, std::vector<std::string>& files, std::vector<std::string>& folders) {
  // readdir rather than std::filesystem: its iterator builds and splits a
  // path object per entry, which cost more than the listing itself.
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.empty() || name.front() == '.') continue;  // also "." and ".."
    // The entry's type comes with the listing; only links (and file systems
    // that do not give the type) cost a stat, which follows the link.
    bool isFolder = entry->d_type == DT_DIR;
    bool isFile = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      if (::fstatat(dirFd, entry->d_name, &info, 0) != 0) continue;
      isFolder = S_ISDIR(info.st_mode);
      isFile = S_ISREG(info.st_mode);
    }
    if (isFolder) {
      folders.emplace_back(name);
    } else if (isFile && isProjectName(name)) {
      files.emplace_back(name);
    }
  }
}

}  // namespace

void collectFiles(const QString& folder, QStringList& files) {
  scanFiles(folder, [&files](const QString& path) { files.append(path); });
}

void scanFiles(const QString& folder, const std::function<void(const QString& path)>& onFile) {
  FolderScan scan(folder);
  std::vector<QString> files;
  while (scan.next(files)) {
    for (const QString& path : files) onFile(path);
    files.clear();
  }
}

FolderScan::FolderScan(const QString& folder) : m_pending{{folder, toLocalPath(folder)}} {}

bool FolderScan::next(std::vector<QString>& files) {
  if (m_pending.empty()) return false;
  const Pending current = std::move(m_pending.back());
  m_pending.pop_back();
  if (current.local.empty()) return true;  // no folder at all, not the working directory

  // The folder is checked against those entered when it is popped, which is
  // when a recursive scan would enter it. Its device and inode come from the
  // open folder itself: one call, where resolving the path to a link-free
  // one read every link on the way.
  const int fd = ::open(current.local.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // unreadable or gone: passed over
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
  if (!dir) {
    ::close(fd);
    return true;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) return true;
  if (!m_entered.emplace(static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)).second)
    return true;

  m_names.clear();
  m_subfolders.clear();
  listFolder(dir.get(), m_names, m_subfolders);
  const QString prefix = current.shown + QLatin1Char('/');
  for (const std::string& name : m_names) files.push_back(prefix + fromLocalPath(name));
  // Pushed in reverse so that they pop in listing order.
  for (auto it = m_subfolders.rbegin(); it != m_subfolders.rend(); ++it)
    m_pending.push_back({prefix + fromLocalPath(*it), current.local + '/' + *it});
  return true;
}

}  // namespace vxprun
