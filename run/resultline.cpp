/*
 * Turns search outcomes and folder errors into lines of text: a path's bytes are decoded, then
 * cleaned, and the outcome or error code decides what follows the path.
 */
#include "run/resultline.h"

#include <QDir>

#include <cerrno>

#include "run/cp1251.h"
#include "run/localpath.h"

namespace run {
namespace {

// Windows-1251, as the dialog's other texts; the comment shows each.
// нет доступа к папке
constexpr const char* kNoAccess = "\xED\xE5\xF2 \xE4\xEE\xF1\xF2\xF3\xEF\xE0 \xEA \xEF\xE0\xEF\xEA\xE5";
// не удалось открыть папку
constexpr const char* kCannotOpen = "\xED\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xEE\xF2\xEA\xF0\xFB\xF2\xFC "
                                    "\xEF\xE0\xEF\xEA\xF3";

} // namespace

QString shownPath(const std::string& path)
{
    return shownPath(fromLocalPath(path));
}

QString shownPath(const QString& decoded)
{
    return QDir::cleanPath(decoded);
}

bool hasResultLine(const FileResult& result)
{
    return result.outcome == FileOutcome::Matched || result.outcome == FileOutcome::Failed;
}

QString resultLine(const std::string& path, const FileResult& result)
{
    // The outcome is checked before the path is decoded and cleaned, so a file without a line
    // costs neither.
    return hasResultLine(result) ? resultLine(shownPath(path), result) : QString();
}

QString resultLine(const QString& shown, const FileResult& result)
{
    switch (result.outcome) {
        case FileOutcome::Matched:
            return shown + QLatin1Char('\n');
        case FileOutcome::Failed:
            return shown + QStringLiteral(": ") + result.message + QLatin1Char('\n');
        // Both leave the switch for the empty string below, which must stay in step with
        // hasResultLine: an outcome given a line here has to be added there too.
        case FileOutcome::NotMatched:
        case FileOutcome::NotCoaxial:
            break;
    }
    return {};
}

QString folderErrorLine(const FolderError& error)
{
    // An errno value: both permission codes give the no-access text, and any other, such as
    // ENOENT, the general one.
    const bool denied = error.error == EACCES || error.error == EPERM;
    return shownPath(error.path) + QStringLiteral(": ") + fromCp1251(denied ? kNoAccess : kCannotOpen) +
           QLatin1Char('\n');
}

} // namespace run
