#pragma once
// The counts that --stats reports at the end of a search: every file the
// search reached, by what became of it.

#include "run/filesearch.h"

#include <QString>

namespace cli {

class SearchStats {
public:
    void count(const run::FileResult& result);

    // The search's exit status follows this: 0 when a file matched, 1 when
    // none did.
    bool anyMatched() const { return m_matched > 0; }
    int searched() const { return m_searched; }
    int matched() const { return m_matched; }

    // One line: "searched N files: M matched, K could not be read, S skipped
    // as not coaxial".
    QString line() const;

private:
    int m_searched = 0;
    int m_matched = 0;
    int m_unreadable = 0;
    int m_notCoaxial = 0;
};

} // namespace cli
