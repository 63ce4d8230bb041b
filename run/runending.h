#pragma once
// How the result text of a search that ran to its end closes, for the
// dialog's result box and the command line's dialog format alike: a run
// that found no project file says so, and a run that matched none says so
// and lists the designs that came nearest to its criteria, nearest first,
// each as --closest writes it. Only the dialog can stop a run, so the
// line that closes a stopped one is its own.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <vector>

#include "run/filesearch.h"
#include "search/nearest.h"

namespace run {

// The nearest designs a run that matched nothing lists.
inline constexpr std::size_t kNearestShown = 5;

// A design that came near: its path as listed (the file system's bytes)
// and its line, "PATH: DISTANCE: match" or "PATH: DISTANCE: MISS; MISS"
// with the shown path, ending in "\n".
struct NearDesign {
    std::string path;
    QString line;
};

// Keeps the nearest designs of a run while its results stream in; only a
// file that was tested, did not match and was ranked (rankingTest) counts.
class NearestDesigns {
public:
    void add(int index, const std::string& path, const FileResult& result);
    // Nearest first; the keeper is empty afterwards.
    std::vector<NearDesign> take();

private:
    search::Nearest<NearDesign> m_nearest{kNearestShown};
};

// One line of the closing text, ending in "\n".
struct ClosingLine {
    QString text;
    // Which of the nearest designs the line shows; -1 for a line of its own.
    qsizetype nearest = -1;
};

// The lines that close a run that was not stopped: "В выбранной папке и её
// подпапках нет файлов проекта (*.vxp)" when it searched no project file,
// "Подходящих файлов не найдено" when it matched none, followed by
// "Ближайшие по параметрам:" and the lines of the nearest designs (as
// given, nearest first) if there are any; nothing when a file matched.
QList<ClosingLine> closingLines(int searched, int matched, const QStringList& nearestLines);

} // namespace run
