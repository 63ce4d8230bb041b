#pragma once
// The folder scan: every project file below a folder, in the order the
// search run visits them.

#include <QString>
#include <QStringList>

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

}  // namespace vxprun
