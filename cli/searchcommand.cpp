#include "cli/commands.h"

#include "cli/closestranking.h"
#include "cli/dialogending.h"
#include "cli/indexage.h"
#include "cli/progress.h"
#include "cli/resultformat.h"
#include "cli/resultorder.h"
#include "cli/resultwriter.h"
#include "cli/searchstats.h"
#include "cli/usageerror.h"
#include "index/filestamp.h"
#include "run/description.h"
#include "run/filesearch.h"
#include "run/indexonly.h"
#include "run/localpath.h"
#include "run/rankingtest.h"
#include "run/runfailure.h"
#include "search/match.h"

#include <QThread>

#include <any>
#include <string_view>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace cli {

run::SystemTest systemTest(const SearchOptions& options)
{
    // The criteria are copied into the test: the workers of a parallel run
    // share it and must see a record nobody changes.
    return [c = options.criteria](const search::Facts& s) { return search::explain(c, s); };
}

namespace {

// The test of the options' tab, which also keeps the characteristics of
// each tested system when the format or the order needs them.
run::NotingTest notingTest(const SearchOptions& options, bool describe)
{
    return [test = systemTest(options), describe](const search::Facts& s, std::any& notes) {
        const search::Verdict verdict = test(s);
        if (describe)
            notes = run::describeFacts(QString(), s);
        return verdict;
    };
}

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

std::string failureMessage(const std::exception& e)
{
    const std::string tail = ": the search cannot go on";
    switch (run::failureOf(e)) {
        case run::RunFailure::TooManyOpenFiles:
            return "too many open files" + tail;
        case run::RunFailure::OutOfMemory:
            return "out of memory" + tail;
        case run::RunFailure::Other:
            break;
    }
    return e.what() + tail;
}

void requireFolder(const QString& folder)
{
    // By the file system's own bytes: QFileInfo would not find a name that
    // is not UTF-8.
    std::error_code error;
    const auto status = std::filesystem::status(run::toLocalPath(folder), error);
    if (!std::filesystem::exists(status)) {
        throw UsageError(QLatin1Char('\'') + folder + QStringLiteral("': no such folder"));
    }
    if (!std::filesystem::is_directory(status)) {
        throw UsageError(QLatin1Char('\'') + folder + QStringLiteral("' is not a folder"));
    }
}

int runSearch(const SearchOptions& options)
{
    requireFolder(options.folder);

    const int jobs = options.jobs > 0 ? options.jobs : QThread::idealThreadCount();
    const std::string folder = run::toLocalPath(options.folder);
    std::optional<run::IndexOnlySearch> indexOnly;
    if (options.indexOnly) {
        try {
            indexOnly.emplace(folder, options.index);
        } catch (const run::IndexOnlyRefused& refused) {
            throw UsageError(run::fromLocalPath(refused.what()));
        }
    }

    ResultWriter writer(options.nullTerminated ? ResultWriter::Terminator::Null
                                               : ResultWriter::Terminator::Newline);
    const ResultFormat format(options);
    writer.setRecords(format.recordKind());
    // The total is known only once the scan has finished; the search starts
    // on the first files listed.
    Progress progress(stderr, -1);
    writer.setProgress(&progress);
    progress.update(0);
    SearchStats stats;
    // A failed write throws, which stops the run.
    ResultOrder order(!options.sortKey.isEmpty(), options.reverse,
                      [&](const QByteArray& record) { writer.record(view(record)); });
    if (indexOnly)
        writer.message(indexAgeLine(folder, indexOnly->refreshedNs(), fileindex::nowNs()));
    try {
        if (const QByteArray header = format.header(); !header.isEmpty())
            writer.record(view(header));
        std::optional<ClosestRanking> closest;
        if (options.closest > 0)
            closest.emplace(options, format);
        // The dialog's text closes as its box does; with --explain or --closest
        // the text is no longer the box's.
        std::optional<DialogEnding> ending;
        if (options.format == OutputFormat::Dialog && !options.explain && !closest)
            ending.emplace();
        run::NotingTest test = closest  ? closest->test()
                               : ending ? run::rankingTest(options.criteria, format.needsDescriptions())
                                        : notingTest(options, format.needsDescriptions());
        const auto onResult = [&](int index, const std::string& path, const run::FileResult& result) {
            if (ending)
                ending->add(index, path, result);
            const RecordText text = closest ? closest->add(index, path, result) : format.record(path, result);
            if (!text.err.isEmpty())
                writer.message(view(text.err));
            if (!text.out.isEmpty())
                order.add(format.sortValue(result), text.out);
            stats.count(result);
            progress.update(index + 1);
        };
        const auto onListed = [&](int count) { progress.setTotal(count); };
        if (indexOnly) {
            indexOnly->run(test, onResult, onListed);
        } else {
            run::searchFolder(folder, test, jobs, onResult, onListed, nullptr, options.index);
        }
        if (closest) {
            for (const QByteArray& record : closest->records())
                order.add(std::nullopt, record);
        }
        order.finish();
        if (ending) {
            for (const QByteArray& record : ending->records(stats))
                writer.record(view(record));
        }
        progress.clear();
        writer.finish();
    } catch (const OutputFailed& failure) {
        progress.clear();
        return exitStatusFor(failure, writer);
    } catch (const std::exception& e) {
        // The results so far stand; the message says why no more follow.
        progress.clear();
        try {
            writer.finish();
        } catch (const OutputFailed& failure) {
            return exitStatusFor(failure, writer);
        }
        writer.message(failureMessage(e));
        return 2;
    }
    if (options.stats)
        writer.errorText(stats.line().toStdString());
    return stats.anyMatched() ? 0 : 1;
}

} // namespace cli
