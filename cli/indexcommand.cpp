#include "cli/commands.h"

#include "run/filesearch.h"
#include "run/localpath.h"

#include <QThread>

#include <cstdio>
#include <cstring>
#include <string>

namespace cli {

int runIndex(const IndexOptions& options)
{
    for (const QString& folder : options.folders)
        requireFolder(folder);
    const int jobs = options.jobs > 0 ? options.jobs : QThread::idealThreadCount();
    // Every file is looked at as a search would; no criterion is tested.
    const run::SystemTest none = [](const search::Facts&) { return search::Verdict{}; };
    bool allUpToDate = true;
    for (const QString& folder : options.folders) {
        run::IndexReport report;
        run::IndexChoice choice = options.index;
        choice.report = &report;
        choice.forQueries = true;
        // A folder that cannot be read is named, as in a search.
        const auto onFolderError = [](const run::FolderError& error) {
            std::fflush(stdout);
            std::fprintf(stderr, "vxpsearch: %s: cannot open folder: %s\n", error.path.c_str(),
                         std::strerror(error.error));
        };
        // A new index that another search or index run put in place first
        // holds its rows, not these: the folder is gone through once more,
        // into that index, so that what was asked for is done.
        std::int64_t readBefore = 0;
        for (int attempt = 0; attempt < 2; ++attempt) {
            report = {};
            run::searchFolder(
                run::toLocalPath(folder), none, jobs, [](int, const std::string&, const run::FileResult&) {},
                {}, nullptr, choice, onFolderError);
            if (!report.lost)
                break;
            readBefore += report.read;
        }
        report.read += readBefore;
        const QByteArray line =
            (folder + QStringLiteral(": %1 read, %2 reused, %3 dropped%4\n")
                          .arg(report.read)
                          .arg(report.reused)
                          .arg(report.dropped)
                          .arg(report.upToDate ? QString() : QStringLiteral(", index not written")))
                .toUtf8();
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
        allUpToDate = allUpToDate && report.upToDate;
    }
    std::fflush(stdout);
    return allUpToDate ? 0 : 1;
}

} // namespace cli
