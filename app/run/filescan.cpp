#include "run/filescan.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "run/localpath.h"

#include <dirent.h>
#include <sys/stat.h>

namespace vxprun {
namespace {
// "*.vxp" without regard to case.
bool isProjectName(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view ext = name.substr(name.size() - 4);
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return ext[0] == '.' && lower(ext[1]) == 'v' && lower(ext[2]) == 'x' && lower(ext[3]) == 'p';
}

// The entries of one folder as the scan wants them: the project files and
// the subfolders, each in the order the file system lists them. Hidden
// entries (a leading dot) are not listed, nor anything that is neither a
// regular file nor a folder once links are followed (dangling links,
// devices, pipes, sockets). An unreadable folder lists nothing.
void listFolder(const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& folders) {
  // readdir rather than std::filesystem: its iterator builds and splits a
  // path object per entry, which cost more than the listing itself.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  std::string entryPath;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name.empty() || name.front() == '.') continue;  // also "." and ".."
    // The entry's type comes with the listing; only links (and file systems
    // that do not give the type) cost a stat, which follows the link.
    bool isFolder = entry->d_type == DT_DIR;
    bool isFile = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      entryPath.assign(folder).append(1, '/').append(name);
      struct stat info {};
      if (::stat(entryPath.c_str(), &info) != 0) continue;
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
  // Real (link-free) paths of the folders scanned so far.
  std::unordered_set<std::string> visited;

  // An explicit stack instead of recursion, so that a deep tree cannot run
  // the call stack out. Subfolders are pushed in reverse so that they pop in
  // listing order; a folder is checked against `visited` when it pops, which
  // is when a recursive scan would enter it. Each entry keeps the path as
  // the result lines will show it and as the file system takes it.
  struct Pending {
    QString shown;
    std::string local;
  };
  std::vector<Pending> pending{{folder, toLocalPath(folder)}};
  std::vector<std::string> names;
  std::vector<std::string> subfolders;
  while (!pending.empty()) {
    const Pending current = std::move(pending.back());
    pending.pop_back();
    if (current.local.empty()) continue;  // no folder at all, not the working directory

    char* const real = ::realpath(current.local.c_str(), nullptr);
    if (!real) continue;
    const bool first = visited.insert(std::string(real)).second;
    std::free(real);
    if (!first) continue;

    names.clear();
    subfolders.clear();
    listFolder(current.local, names, subfolders);
    const QString prefix = current.shown + QLatin1Char('/');
    for (const std::string& name : names) onFile(prefix + fromLocalPath(name));
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
      pending.push_back({prefix + fromLocalPath(*it), current.local + '/' + *it});
  }
}

}  // namespace vxprun
