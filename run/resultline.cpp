#include "run/resultline.h"

#include <QDir>

#include "run/localpath.h"

namespace run {

QString shownPath(const std::string& path)
{
    return QDir::cleanPath(fromLocalPath(path));
}

QString resultLine(const std::string& path, const FileResult& result)
{
    switch (result.outcome) {
        case FileOutcome::Matched:
            return shownPath(path) + QLatin1Char('\n');
        case FileOutcome::Failed:
            return shownPath(path) + QStringLiteral(": ") + result.message + QLatin1Char('\n');
        case FileOutcome::NotMatched:
        case FileOutcome::NotCoaxial:
            break;
    }
    return {};
}

} // namespace run
