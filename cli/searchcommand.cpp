#include "cli/commands.h"

#include "cli/progress.h"
#include "cli/usageerror.h"
#include "run/filescan.h"
#include "run/localpath.h"

#include <QDir>
#include <QThread>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vxpcli {

vxprun::SystemTest systemTest(const SearchOptions& options) {
  // The criteria are copied into the test: the workers of a parallel run
  // share it and must see a record nobody changes.
  switch (options.tab) {
    case Tab::Advanced:
      return [c = options.advanced](const vexa::OSystem& s) { return search::explainAdvanced(c, s); };
    case Tab::Telescope:
      return [c = options.telescope](const vexa::OSystem& s) { return search::explainTelescope(c, s); };
    case Tab::Photo:
      return [c = options.photo](const vexa::OSystem& s) { return search::explainPhoto(c, s); };
    case Tab::Micro:
      return [c = options.micro](const vexa::OSystem& s) { return search::explainMicro(c, s); };
  }
  return {};
}

namespace {

// The --explain line of one file: its cleaned path, then "match", the first
// criterion that rejected it, "skipped: not coaxial" or the reader's message.
QString explainLine(const QString& path, const vxprun::FileResult& result) {
  QString why;
  switch (result.outcome) {
    case vxprun::FileOutcome::Matched:
    case vxprun::FileOutcome::NotMatched:
      why = QString::fromStdString(search::describe(result.verdict));
      break;
    case vxprun::FileOutcome::NotCoaxial:
      why = QStringLiteral("skipped: not coaxial");
      break;
    case vxprun::FileOutcome::Failed:
      why = result.line;
      break;
  }
  return QDir::cleanPath(path) + QStringLiteral(": ") + why + QLatin1Char('\n');
}

}  // namespace

int runSearch(const SearchOptions& options) {
  // By the file system's own bytes: QFileInfo would not find a name that
  // is not UTF-8.
  std::error_code error;
  const auto status = std::filesystem::status(vxprun::toLocalPath(options.folder), error);
  if (!std::filesystem::exists(status)) {
    throw UsageError(QLatin1Char('\'') + options.folder + QStringLiteral("': no such folder"));
  }
  if (!std::filesystem::is_directory(status)) {
    throw UsageError(QLatin1Char('\'') + options.folder + QStringLiteral("' is not a folder"));
  }

  QStringList files;
  vxprun::collectFiles(options.folder, files);
  const int jobs = options.jobs > 0 ? options.jobs : QThread::idealThreadCount();

  Progress progress(stderr, static_cast<int>(files.size()));
  progress.update(0);
  bool anyMatched = false;
  vxprun::searchFiles(files, systemTest(options), jobs,
                      [&](int index, const vxprun::FileResult& result) {
                        const QByteArray line = (options.explain ? explainLine(files.at(index), result)
                                                                 : vxprun::resultLine(result))
                                                    .toUtf8();
                        if (!line.isEmpty()) {
                          progress.clear();
                          std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
                          // The progress line is drawn again right after: the
                          // result must reach the terminal first.
                          if (progress.shown()) std::fflush(stdout);
                        }
                        if (result.outcome == vxprun::FileOutcome::Matched) anyMatched = true;
                        progress.update(index + 1);
                      });
  progress.clear();
  std::fflush(stdout);
  return anyMatched ? 0 : 1;
}

}  // namespace vxpcli
