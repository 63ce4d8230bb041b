/*
 * Builds the closing records of the dialog format from the search's two counts and the lines of
 * the nearest designs.
 */
#include "cli/dialogending.h"

#include "cli/resultformat.h"

#include <QStringList>

namespace cli {

std::vector<QByteArray> DialogEnding::records(const SearchStats& stats)
{
    QStringList nearestLines;
    for (const run::NearDesign& design : m_nearest.take())
        nearestLines.append(design.line);
    std::vector<QByteArray> out;
    // chopped(1) takes off the last character, the line's terminator.
    for (const run::ClosingLine& line : run::closingLines(stats.searched(), stats.matched(), nearestLines))
        out.push_back(recordBytes(line.text.chopped(1)));
    return out;
}

} // namespace cli
