#pragma once
// The folder scan: every project file below a folder, in the order the
// search run visits them.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vxprun {

// Appends the "*.vxp" files (any case, hidden ones not listed) of folder and
// of all folders below it. A folder's own files come first, in the order the
// file system lists them, then each subfolder in turn, depth first. Paths are
// folder + "/" + name, not cleaned.
//
// Every real directory is scanned once, however many symbolic links lead to
// it, so a link back up the tree cannot loop and no path is listed twice.
// Folders that cannot be read are passed over. Names that are not UTF-8 are
// kept byte for byte (see localpath.h), so every listed path opens.
void collectFiles(const QString& folder, QStringList& files);

// The same scan, handing each path to onFile as soon as its folder has been
// listed, in the order collectFiles lists them. Nothing is kept but the
// folders still to be entered, so a long scan needs no list of its own. An
// exception from onFile ends the scan and leaves it.
void scanFiles(const QString& folder, const std::function<void(const QString& path)>& onFile);

// The scan of collectFiles one folder at a time, so that a run can list a
// little ahead of its workers and go back to searching. Not thread-safe: one
// thread at a time may call next.
class FolderScan {
public:
  explicit FolderScan(const QString& folder);

  // Enters the next folder in scan order and appends the paths of its
  // project files to files (none for a folder without any, or one passed
  // over). False, with nothing appended, once every folder has been entered.
  bool next(std::vector<QString>& files);

private:
  struct Pending {
    QString shown;      // as the result lines show it
    std::string local;  // as the file system takes it
  };
  // Folders still to be entered, the next one last: an explicit stack
  // instead of recursion, so that a deep tree cannot run the call stack out.
  std::vector<Pending> m_pending;
  // Device and inode of every folder entered: links do not change them.
  std::set<std::pair<std::uint64_t, std::uint64_t>> m_entered;
  std::vector<std::string> m_names;       // scratch: one folder's project files
  std::vector<std::string> m_subfolders;  // and its subfolders
};

}  // namespace vxprun
