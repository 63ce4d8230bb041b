#include "run/rankingtest.h"

#include <any>
#include <utility>

#include "search/distance.h"
#include "search/facts.h"
#include "search/match.h"

namespace run {

NotingTest rankingTest(search::Criteria criteria, bool describe)
{
    // The criteria are held by value: the workers share the test.
    return [c = std::move(criteria), describe](const search::Facts& s, std::any& notes) {
        search::Evaluation e = search::evaluate(c, s);
        search::Verdict first = e.first();
        // Nothing is kept of a file a condition excludes: most of a large
        // search's files, whose results would carry their misses for nothing.
        if (const std::optional<double> d = search::distance(e)) {
            Nearness kept{*d, std::move(e), std::nullopt};
            if (describe)
                kept.description = describeFacts(QString(), s);
            notes = std::move(kept);
        }
        return first;
    };
}

const Nearness* nearnessOf(const FileResult& result)
{
    return std::any_cast<Nearness>(&result.notes);
}

QString nearnessText(const Nearness& n)
{
    return QString::fromStdString(search::describeNearness(n.evaluation, n.distance));
}

} // namespace run
