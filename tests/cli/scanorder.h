#pragma once
// The project files below a folder in the order the search visits them, as
// text and not yet cleaned, for the output the tests expect.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "run/filescan.h"
#include "run/localpath.h"

namespace clitest {

inline QStringList scanOrder(const QString& folder)
{
    std::vector<std::string> paths;
    run::collectFiles(run::toLocalPath(folder), paths);
    QStringList files;
    for (const std::string& path : paths)
        files.append(run::fromLocalPath(path));
    return files;
}

} // namespace clitest
