#pragma once
// The folder scan: every project file below a folder, in the order the
// search run visits them.

#include <QString>
#include <QStringList>

#include <functional>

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

}  // namespace vxprun
