/*
 * Ranks the search's results as they arrive and turns the nearest ones into output records at the
 * end. The test made here notes each file's nearness, add() reads it back from the result and
 * offers it to a bounded collection, and records() empties that collection into text or JSON. Only
 * failed files produce output while the search runs.
 */
#include "cli/closestranking.h"

#include "run/localpath.h"

#include "search/distance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <string>

namespace cli {
namespace {

// An open end of a range becomes null.
QJsonValue bound(const search::Bound& b)
{
    return b ? QJsonValue(*b) : QJsonValue();
}

QJsonObject missObject(const search::Verdict& miss)
{
    QJsonObject o;
    o[QStringLiteral("criterion")] = QString::fromStdString(miss.criterion);
    // JSON cannot hold NaN or infinity, so such a value becomes null; the text below still
    // describes the miss.
    o[QStringLiteral("value")] = std::isfinite(miss.value) ? QJsonValue(miss.value) : QJsonValue();
    o[QStringLiteral("min")] = miss.range ? bound(miss.range->min) : QJsonValue();
    o[QStringLiteral("max")] = miss.range ? bound(miss.range->max) : QJsonValue();
    const std::optional<double> share = search::missDistance(miss);
    o[QStringLiteral("distance")] = share ? QJsonValue(*share) : QJsonValue();
    o[QStringLiteral("text")] = QString::fromStdString(search::describe(miss));
    return o;
}

} // namespace

// The count must not be negative: the cast would turn it into a huge capacity.
ClosestRanking::ClosestRanking(const SearchOptions& options, const ResultFormat& format)
    : m_criteria(options.criteria), m_outputFormat(options.format), m_format(format),
      m_nearest(static_cast<std::size_t>(options.closest))
{
}

run::NotingTest ClosestRanking::test() const
{
    return run::rankingTest(m_criteria, m_outputFormat == OutputFormat::Jsonl);
}

RecordText ClosestRanking::add(int index, const std::string& path, const run::FileResult& result)
{
    // A failed file has no distance, so it is reported at once and takes no place in the ranking.
    if (result.outcome == run::FileOutcome::Failed)
        return m_format.record(path, result);
    const run::Nearness* n = run::nearnessOf(result);
    if (!n)
        return {}; // not coaxial, or excluded by a condition
    // Copied only when kept: most files of a large search are not.
    if (m_nearest.keeps(n->distance, index))
        m_nearest.offer(n->distance, index, Kept{m_format.shownPath(run::fromLocalPath(path)), *n});
    return {};
}

std::vector<QByteArray> ClosestRanking::records()
{
    std::vector<QByteArray> out;
    for (auto& entry : m_nearest.take()) {
        const Kept& k = entry.item;
        const QString& shown = k.shown;
        if (m_outputFormat == OutputFormat::Jsonl) {
            // The description is noted only for jsonl; the empty one merely stands in should none
            // be there.
            run::FileDescription d = k.nearness.description.value_or(run::FileDescription{});
            d.path = shown;
            QJsonObject o = run::describeObject(d);
            o[QStringLiteral("distance")] = entry.distance;
            QJsonArray misses;
            for (const search::Verdict& miss : k.nearness.evaluation.misses)
                misses.append(missObject(miss));
            o[QStringLiteral("misses")] = misses;
            out.push_back(run::jsonText(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        } else {
            out.push_back(recordBytes(shown + QStringLiteral(": ") + run::nearnessText(k.nearness)));
        }
    }
    return out;
}

} // namespace cli
