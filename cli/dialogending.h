#pragma once
// The lines that close the dialog format's text as they close the dialog's
// result box (run/runending.h): that the folder holds no project file, or
// that nothing matched and which designs came nearest. The files must be
// searched with run::rankingTest for the nearest to be known.

#include "cli/searchstats.h"
#include "run/filesearch.h"
#include "run/runending.h"

#include <QByteArray>
#include <QString>

#include <string>

#include <vector>

namespace cli {

class DialogEnding {
public:
    // Ranks one file of the search.
    void add(int index, const std::string& path, const run::FileResult& result)
    {
        m_nearest.add(index, path, result);
    }

    // The closing records, each without its terminator, for a search with
    // those counts; call once, at the end.
    std::vector<QByteArray> records(const SearchStats& stats);

private:
    run::NearestDesigns m_nearest;
};

} // namespace cli
