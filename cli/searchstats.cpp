/*
 * Tallies each result under its outcome and formats the tallies as one line of text.
 */
#include "cli/searchstats.h"

namespace cli {

void SearchStats::count(const run::FileResult& result)
{
    ++m_searched;
    switch (result.outcome) {
        case run::FileOutcome::Matched:
            ++m_matched;
            break;
        case run::FileOutcome::NotMatched:
            // Has no counter of its own: with 5 searched, 2 matched and 1 unreadable, the other 2
            // simply failed the test.
            break;
        case run::FileOutcome::Failed:
            ++m_unreadable;
            break;
        case run::FileOutcome::NotCoaxial:
            ++m_notCoaxial;
            break;
    }
}

QString SearchStats::line() const
{
    // Each arg call fills the lowest-numbered marker left, so the calls must keep this order.
    return QStringLiteral("searched %1 %2: %3 matched, %4 could not be read, %5 skipped as not coaxial\n")
        .arg(m_searched)
        .arg(m_searched == 1 ? QStringLiteral("file") : QStringLiteral("files"))
        .arg(m_matched)
        .arg(m_unreadable)
        .arg(m_notCoaxial);
}

} // namespace cli
