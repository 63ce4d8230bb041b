#include "run/filescan.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "run/localpath.h"

namespace vxprun {
namespace {
namespace fs = std::filesystem;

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
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().native();
    if (name.empty() || name.front() == '.') continue;
    // The entry's type comes with the listing; only links (and file systems
    // that do not give the type) cost a stat, which follows the link.
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      folders.push_back(name);
    } else if (!typeError && isProjectName(name) && it->is_regular_file(typeError) && !typeError) {
      files.push_back(name);
    }
  }
}

}  // namespace

void collectFiles(const QString& folder, QStringList& files) {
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

    std::error_code ec;
    const fs::path real = fs::canonical(fs::path(current.local), ec);
    if (ec || !visited.insert(real.native()).second) continue;

    names.clear();
    subfolders.clear();
    listFolder(current.local, names, subfolders);
    const QString prefix = current.shown + QLatin1Char('/');
    for (const std::string& name : names) files.append(prefix + fromLocalPath(name));
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
      pending.push_back({prefix + fromLocalPath(*it), current.local + '/' + *it});
  }
}

}  // namespace vxprun
