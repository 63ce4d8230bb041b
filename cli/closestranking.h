#pragma once
// --closest N: the N tested files nearest to the criteria, kept while the
// search streams and written once it has ended, nearest first, files at
// the same distance in search order (search/distance.h has the rule).
//
//   paths  PATH: DISTANCE: match, or PATH: DISTANCE: and each range missed
//          in the words of --explain, separated by "; "
//   jsonl  the keys of describe --json, "distance" and "misses": one object
//          per range missed, with its criterion, value, bounds, its share of
//          the distance and its words
//
// Paths are shown and unreadable files written to standard error as the
// format writes them for the plain search, each for the folder being
// searched when it was ranked.

#include "cli/options.h"
#include "cli/resultformat.h"
#include "run/filesearch.h"
#include "run/rankingtest.h"
#include "search/nearest.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace cli {

class ClosestRanking {
public:
    // format: the options' format, which must outlive the ranking.
    ClosestRanking(const SearchOptions& options, const ResultFormat& format);

    // The options' run::rankingTest, which for jsonl also keeps each file's
    // characteristics.
    run::NotingTest test() const;

    // Ranks one file of the search; what is to be written at once (an
    // unreadable file's line) comes back.
    RecordText add(int index, const std::string& path, const run::FileResult& result);

    // The records of the files kept, nearest first, each without its
    // terminator; call once, at the end.
    std::vector<QByteArray> records();

private:
    struct Kept {
        QString shown; // the path as the format shows it
        run::Nearness nearness;
    };

    search::Criteria m_criteria;
    OutputFormat m_outputFormat;
    const ResultFormat& m_format;
    search::Nearest<Kept> m_nearest;
};

} // namespace cli
