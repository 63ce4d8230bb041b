#include "cli/closestranking.h"

#include "search/distance.h"
#include "search/facts.h"
#include "search/match.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <any>
#include <cmath>

namespace cli {
namespace {

// What the test keeps of a tested system that can be ranked; nothing is
// kept of one that a condition excludes.
struct Notes {
  double distance;
  search::Evaluation evaluation;
  std::optional<run::FileDescription> description;
};

QJsonValue bound(const search::Bound& b) { return b ? QJsonValue(*b) : QJsonValue(); }

QJsonObject missObject(const search::Verdict& miss) {
  QJsonObject o;
  o[QStringLiteral("criterion")] = QString::fromStdString(miss.criterion);
  o[QStringLiteral("value")] = std::isfinite(miss.value) ? QJsonValue(miss.value) : QJsonValue();
  o[QStringLiteral("min")] = miss.range ? bound(miss.range->min) : QJsonValue();
  o[QStringLiteral("max")] = miss.range ? bound(miss.range->max) : QJsonValue();
  const std::optional<double> share = search::missDistance(miss);
  o[QStringLiteral("distance")] = share ? QJsonValue(*share) : QJsonValue();
  o[QStringLiteral("text")] = QString::fromStdString(search::describe(miss));
  return o;
}

}  // namespace

ClosestRanking::ClosestRanking(const SearchOptions& options, const ResultFormat& format)
    : m_criteria(options.criteria),
      m_outputFormat(options.format),
      m_format(format),
      m_nearest(static_cast<std::size_t>(options.closest)) {}

run::NotingTest ClosestRanking::test() const {
  const bool describe = m_outputFormat == OutputFormat::Jsonl;
  // The criteria are copied into the test: the workers share it.
  return [c = m_criteria, describe](const vexa::OSystem& s, std::any& notes) {
    search::Evaluation e = search::evaluate(c, search::computeFacts(s));
    search::Verdict first = e.first();
    if (const std::optional<double> d = search::distance(e)) {
      Notes kept{*d, std::move(e), std::nullopt};
      if (describe) kept.description = run::describeSystem(QString(), s);
      notes = std::move(kept);
    }
    return first;
  };
}

RecordText ClosestRanking::add(int index, const QString& path, const run::FileResult& result) {
  if (result.outcome == run::FileOutcome::Failed) return m_format.record(path, result);
  const Notes* notes = std::any_cast<Notes>(&result.notes);
  if (!notes) return {};  // not coaxial, or excluded by a condition
  // Copied only when kept: most files of a large search are not.
  if (m_nearest.keeps(notes->distance, index)) {
    m_nearest.offer(notes->distance, index, Kept{path, notes->evaluation, notes->description});
  }
  return {};
}

std::vector<QByteArray> ClosestRanking::records() {
  std::vector<QByteArray> out;
  for (auto& entry : m_nearest.take()) {
    const Kept& k = entry.item;
    const QString shown = m_format.shownPath(k.path);
    if (m_outputFormat == OutputFormat::Jsonl) {
      run::FileDescription d = k.description.value_or(run::FileDescription{});
      d.path = shown;
      QJsonObject o = run::describeObject(d);
      o[QStringLiteral("distance")] = entry.distance;
      QJsonArray misses;
      for (const search::Verdict& miss : k.evaluation.misses) misses.append(missObject(miss));
      o[QStringLiteral("misses")] = misses;
      out.push_back(run::jsonText(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    } else {
      out.push_back(recordBytes(shown + QStringLiteral(": ") +
                                QString::fromStdString(search::describeNearness(k.evaluation, entry.distance))));
    }
  }
  return out;
}

}  // namespace cli
