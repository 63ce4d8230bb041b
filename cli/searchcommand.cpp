#include "cli/commands.h"

#include "cli/progress.h"
#include "cli/searchstats.h"
#include "cli/usageerror.h"
#include "run/filesearch.h"
#include "run/localpath.h"
#include "search/match.h"

#include <QDir>
#include <QThread>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace cli {

run::SystemTest systemTest(const SearchOptions& options) {
  // The criteria are copied into the test: the workers of a parallel run
  // share it and must see a record nobody changes.
  return [c = options.criteria](const vexa::OSystem& s) { return search::explain(c, s); };
}

namespace {

// The --explain line of one file: its cleaned path, then "match", the first
// criterion that rejected it, "skipped: not coaxial" or the reader's message.
// A tested file's line is its path, already cleaned by the worker.
QString explainLine(const QString& path, const run::FileResult& result) {
  QString shown;
  QString why;
  switch (result.outcome) {
    case run::FileOutcome::Matched:
    case run::FileOutcome::NotMatched:
      shown = result.line;
      why = QString::fromStdString(search::describe(result.verdict));
      break;
    case run::FileOutcome::NotCoaxial:
      shown = QDir::cleanPath(path);
      why = QStringLiteral("skipped: not coaxial");
      break;
    case run::FileOutcome::Failed:
      shown = QDir::cleanPath(path);
      why = result.line;
      break;
  }
  return shown + QStringLiteral(": ") + why + QLatin1Char('\n');
}

}  // namespace

int runSearch(const SearchOptions& options) {
  // By the file system's own bytes: QFileInfo would not find a name that
  // is not UTF-8.
  std::error_code error;
  const auto status = std::filesystem::status(run::toLocalPath(options.folder), error);
  if (!std::filesystem::exists(status)) {
    throw UsageError(QLatin1Char('\'') + options.folder + QStringLiteral("': no such folder"));
  }
  if (!std::filesystem::is_directory(status)) {
    throw UsageError(QLatin1Char('\'') + options.folder + QStringLiteral("' is not a folder"));
  }

  const int jobs = options.jobs > 0 ? options.jobs : QThread::idealThreadCount();

  // The total is known only once the scan has finished; the search starts
  // on the first files listed.
  Progress progress(stderr, -1);
  progress.update(0);
  SearchStats stats;
  run::searchFolder(
      options.folder, systemTest(options), jobs,
      [&](int index, const QString& path, const run::FileResult& result) {
        const QByteArray line =
            (options.explain ? explainLine(path, result) : run::resultLine(result)).toUtf8();
        if (!line.isEmpty()) {
          progress.clear();
          std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
          // The progress line is drawn again right after: the result must
          // reach the terminal first.
          if (progress.shown()) std::fflush(stdout);
        }
        stats.count(result);
        progress.update(index + 1);
      },
      [&](int count) { progress.setTotal(count); });
  progress.clear();
  std::fflush(stdout);
  if (options.stats) {
    const QByteArray line = stats.line().toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
  }
  return stats.anyMatched() ? 0 : 1;
}

}  // namespace cli
