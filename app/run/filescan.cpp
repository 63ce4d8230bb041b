#include "run/filescan.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <vector>

namespace vxprun {

void collectFiles(const QString& folder, QStringList& files) {
  const QStringList projectMask{QStringLiteral("*.vxp")};
  const QString dot = QStringLiteral(".");
  const QString dotDot = QStringLiteral("..");

  // Real (link-free) paths of the directories scanned so far.
  QSet<QString> visited;

  // An explicit stack instead of recursion, so that a deep tree cannot run
  // the call stack out. Subfolders are pushed in reverse so that they pop in
  // listing order; a folder is checked against `visited` when it pops, which
  // is when a recursive scan would enter it.
  std::vector<QString> pending{folder};
  while (!pending.empty()) {
    const QString path = pending.back();
    pending.pop_back();

    // Empty for a dangling link or a folder removed meanwhile.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty() || visited.contains(real)) continue;
    visited.insert(real);

    const QDir dir(path);
    // Without QDir::CaseSensitive the mask ignores case; without QDir::Hidden
    // and QDir::System hidden files and dangling links are not listed. An
    // unreadable folder lists nothing. QDir::Unsorted keeps the file system's
    // own order (QDir::NoSort would fall back to the QDir's name sorting).
    const QStringList names = dir.entryList(projectMask, QDir::Files, QDir::Unsorted);
    for (const QString& name : names) files.append(path + QLatin1Char('/') + name);

    const QStringList subfolders = dir.entryList(QDir::Dirs, QDir::Unsorted);
    const auto firstNew = static_cast<std::ptrdiff_t>(pending.size());
    for (const QString& name : subfolders) {
      if (name == dot || name == dotDot) continue;
      pending.push_back(path + QLatin1Char('/') + name);
    }
    std::reverse(pending.begin() + firstNew, pending.end());
  }
}

}  // namespace vxprun
