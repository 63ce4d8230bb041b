#include "run/runending.h"

#include <utility>

#include "run/cp1251.h"
#include "run/rankingtest.h"
#include "run/resultline.h"

namespace run {
namespace {

// Windows-1251 literals, as every run-time text of the dialog; the comment
// beside each shows its text.

// В выбранной папке и её подпапках нет файлов проекта (*.vxp)
constexpr const char* kNoProjects =
    "\xC2 \xE2\xFB\xE1\xF0\xE0\xED\xED\xEE\xE9 \xEF\xE0\xEF\xEA\xE5 \xE8 \xE5\xB8 "
    "\xEF\xEE\xE4\xEF\xE0\xEF\xEA\xE0\xF5 \xED\xE5\xF2 \xF4\xE0\xE9\xEB\xEE\xE2 "
    "\xEF\xF0\xEE\xE5\xEA\xF2\xE0 (*.vxp)";
// Подходящих файлов не найдено
constexpr const char* kNothingFound =
    "\xCF\xEE\xE4\xF5\xEE\xE4\xFF\xF9\xE8\xF5 \xF4\xE0\xE9\xEB\xEE\xE2 \xED\xE5 "
    "\xED\xE0\xE9\xE4\xE5\xED\xEE";
// Ближайшие по параметрам:
constexpr const char* kNearest =
    "\xC1\xEB\xE8\xE6\xE0\xE9\xF8\xE8\xE5 \xEF\xEE \xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xE0\xEC:";

QString line(const char* cp1251)
{
    return fromCp1251(cp1251) + QLatin1Char('\n');
}

} // namespace

void NearestDesigns::add(int index, const std::string& path, const FileResult& result)
{
    if (result.outcome != FileOutcome::NotMatched)
        return;
    const Nearness* n = nearnessOf(result);
    // The line is made only for a file kept: most files of a large search
    // are not.
    if (!n || !m_nearest.keeps(n->distance, index))
        return;
    m_nearest.offer(
        n->distance, index,
        NearDesign{path, shownPath(path) + QStringLiteral(": ") + nearnessText(*n) + QLatin1Char('\n')});
}

std::vector<NearDesign> NearestDesigns::take()
{
    std::vector<NearDesign> out;
    for (auto& entry : m_nearest.take())
        out.push_back(std::move(entry.item));
    return out;
}

QList<ClosingLine> closingLines(int searched, int matched, const QStringList& nearestLines)
{
    if (searched == 0)
        return {ClosingLine{line(kNoProjects)}};
    if (matched > 0)
        return {};
    // A search that finds nothing still points somewhere: the designs that
    // came nearest.
    QList<ClosingLine> out{ClosingLine{line(kNothingFound)}};
    if (!nearestLines.isEmpty())
        out.append(ClosingLine{line(kNearest)});
    for (qsizetype i = 0; i < nearestLines.size(); ++i)
        out.append(ClosingLine{nearestLines[i], i});
    return out;
}

} // namespace run
