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
#include "run/filescan.h"
#include "run/filesearch.h"
#include "run/indexonly.h"
#include "run/localpath.h"
#include "run/rankingtest.h"
#include "run/runfailure.h"
#include "search/match.h"

#include <QThread>

#include <any>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace cli {

run::SystemTest systemTest(const SearchOptions& options)
{
    // The criteria are copied into the test: the workers of a parallel run
    // share it and must see a record nobody changes.
    return [c = options.criteria](const search::Facts& s) { return search::explain(c, s); };
}

namespace {

// Records of a search from the files that are written at once.
constexpr std::size_t kPendingBytes = 64 * 1024;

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
    // is not UTF-8. The open is the scan's own, at any depth.
    const std::string local = run::toLocalPath(folder);
    const int error = run::folderOpenError(local);
    if (error == 0)
        return;
    const QString quotedFolder = QLatin1Char('\'') + folder + QLatin1Char('\'');
    if (error == ENOENT)
        throw UsageError(quotedFolder + QStringLiteral(": no such folder"));
    if (error == ENOTDIR)
        throw UsageError(quotedFolder + QStringLiteral(" is not a folder"));
    throw UsageError(quotedFolder + QStringLiteral(": cannot open folder: ") +
                     QString::fromLocal8Bit(std::strerror(error)));
}

int runSearch(const SearchOptions& options)
{
    // Every folder is checked before any is searched.
    for (const QString& folder : options.folders)
        requireFolder(folder);

    const int jobs = options.jobs > 0 ? options.jobs : QThread::idealThreadCount();
    std::vector<std::unique_ptr<run::IndexOnlySearch>> indexOnly;
    if (options.indexOnly) {
        for (const QString& folder : options.folders) {
            try {
                indexOnly.push_back(
                    std::make_unique<run::IndexOnlySearch>(run::toLocalPath(folder), options.index));
            } catch (const run::IndexOnlyRefused& refused) {
                throw UsageError(run::fromLocalPath(refused.what()));
            }
        }
    }

    ResultWriter writer(options.nullTerminated ? ResultWriter::Terminator::Null
                                               : ResultWriter::Terminator::Newline);
    ResultFormat format(options);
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
    for (std::size_t i = 0; i < indexOnly.size(); ++i) {
        writer.message(indexAgeLine(run::toLocalPath(options.folders.at(static_cast<qsizetype>(i))),
                                    indexOnly[i]->refreshedNs(), fileindex::nowNs()));
    }
    bool matchedInParts = false; // a file matched in a search made in parts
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
        // Unless every file has its line or counts (--explain, --closest, the
        // dialog's closing text, --stats), only the files that may match are
        // of interest, and the index reads only their rows.
        const bool matchesOnly = !options.explain && !closest && !ending && !options.stats;
        // The files of all folders are numbered as one search, for the
        // progress and for ties in the nearest designs.
        int first = 0;
        const auto onResult = [&](int inFolder, const std::string& path, const run::FileResult& result) {
            const int index = first + inFolder;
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
        // An output of each file's own record, in scan order, is made on the
        // threads that search: from the index each of a part of the rows,
        // written here part after part; from the files by the worker that
        // searched each, written here as it comes. Sorted, counted, or shown
        // with a progress line or on a terminal, it is made here file by file.
        const bool inParts =
            matchesOnly && order.streams() && !progress.shown() && !writer.outputIsTerminal() && jobs > 1;
        struct Piece {
            bool message; // else records, each with its terminator
            std::string bytes;
        };
        struct Part {
            std::vector<Piece> pieces;
            bool matched = false;
        };
        std::vector<Part> parts(inParts ? static_cast<std::size_t>(4 * jobs) : 0);
        const char terminator = options.nullTerminated ? '\0' : '\n';
        // A record as it is written, with its terminator; none for no record.
        const auto appendRecord = [terminator](std::string& to, const QByteArray& record) {
            if (record.isEmpty())
                return;
            to.append(record.constData(), static_cast<std::size_t>(record.size()));
            to += terminator;
        };
        const qsizetype last = options.folders.size() - 1;
        for (qsizetype i = 0; i <= last; ++i) {
            format.setFolder(options.folders.at(i));
            const auto onListed = [&](int count) {
                if (i == last) // the whole total is known once the last folder is listed
                    progress.setTotal(first + count);
            };
            const auto onFolderError = [&](const run::FolderError& error) {
                const RecordText text = format.folderError(error);
                if (!text.err.isEmpty())
                    writer.message(view(text.err));
                if (!text.out.isEmpty())
                    order.add(std::nullopt, text.out);
            };
            int searched = 0;
            const auto counting = [&](int inFolder, const std::string& path, const run::FileResult& result) {
                onResult(inFolder, path, result);
                searched = inFolder + 1;
            };
            if (options.indexOnly && inParts) {
                // A part's messages in a row are one piece, made into the
                // lines the writer writes for them.
                const auto messagePiece = [&](Part& part) -> std::string& {
                    if (part.pieces.empty() || !part.pieces.back().message)
                        part.pieces.push_back({true, {}});
                    return part.pieces.back().bytes;
                };
                const auto onRecord = [&](int slot, const std::string& path, const run::FileResult& result) {
                    Part& part = parts[static_cast<std::size_t>(slot)];
                    if (result.outcome == run::FileOutcome::Matched)
                        part.matched = true;
                    // A path's record straight into the part's records.
                    const bool records = part.pieces.empty() || part.pieces.back().message;
                    if (records)
                        part.pieces.push_back({false, {}});
                    std::string& to = part.pieces.back().bytes;
                    const std::size_t size = to.size();
                    if (format.appendRecord(to, path, result)) {
                        if (to.size() > size)
                            to += terminator;
                        else if (records)
                            part.pieces.pop_back();
                        return;
                    }
                    if (records)
                        part.pieces.pop_back();
                    const RecordText text = format.record(path, result);
                    if (!text.err.isEmpty())
                        writer.appendMessage(messagePiece(part), view(text.err));
                    if (!text.out.isEmpty()) {
                        if (part.pieces.empty() || part.pieces.back().message)
                            part.pieces.push_back({false, {}});
                        appendRecord(part.pieces.back().bytes, text.out);
                    }
                };
                // A reader's message as the index keeps it, without making a
                // result of it, where its line is the path's and its bytes.
                const auto onMessage = [&](int slot, const std::string& path, std::string_view message) {
                    thread_local std::string made;
                    made.clear();
                    if (!format.appendMessage(made, path, message))
                        return false;
                    writer.appendMessage(messagePiece(parts[static_cast<std::size_t>(slot)]), made);
                    return true;
                };
                const auto written = [&](int slot) {
                    Part& part = parts[static_cast<std::size_t>(slot)];
                    for (const Piece& piece : part.pieces) {
                        if (piece.message)
                            writer.errorText(piece.bytes);
                        else
                            writer.write(piece.bytes);
                    }
                    part.pieces.clear();
                    matchedInParts = matchedInParts || part.matched;
                    part.matched = false;
                };
                searched = indexOnly[static_cast<std::size_t>(i)]->runInParts(
                    test, jobs, static_cast<int>(parts.size()), onRecord, written, options.criteria,
                    onMessage);
            } else if (options.indexOnly) {
                // Only the total of the progress line needs the rows counted.
                const std::function<void(int)> listed =
                    progress.shown() ? std::function<void(int)>(onListed) : std::function<void(int)>();
                indexOnly[static_cast<std::size_t>(i)]->run(
                    test, counting, listed, matchesOnly ? std::optional(options.criteria) : std::nullopt);
            } else if (inParts) {
                const run::MakeText makeText = [&format, &appendRecord](const std::string& path,
                                                                        const run::FileResult& result,
                                                                        run::ResultText& text) {
                    const RecordText record = format.record(path, result);
                    text.err.assign(record.err.constData(), static_cast<std::size_t>(record.err.size()));
                    appendRecord(text.out, record.out);
                };
                // The records are written a few thousand at a time: a write per
                // record took the stream's lock twice per file on the thread
                // that every file passes through. Whatever else is written
                // waits for the records before it.
                std::string pending;
                const auto writePending = [&] {
                    if (!pending.empty()) {
                        writer.write(pending);
                        pending.clear();
                    }
                };
                const run::TextOutput output{[&](std::string_view records) {
                                                 pending += records;
                                                 if (pending.size() >= kPendingBytes)
                                                     writePending();
                                             },
                                             [&](std::string_view message) {
                                                 writePending();
                                                 writer.message(message);
                                             }};
                const auto onFolderErrorAfter = [&](const run::FolderError& error) {
                    writePending();
                    onFolderError(error);
                };
                try {
                    const run::TextRun delivered =
                        run::searchFolderText(run::toLocalPath(options.folders.at(i)), test, jobs, makeText,
                                              output, onListed, nullptr, options.index, onFolderErrorAfter);
                    searched = delivered.files;
                    matchedInParts = matchedInParts || delivered.matched;
                } catch (...) {
                    writePending(); // the records so far stand
                    throw;
                }
                writePending();
            } else {
                run::searchFolder(run::toLocalPath(options.folders.at(i)), test, jobs, counting, onListed,
                                  nullptr, options.index, onFolderError);
            }
            first += searched;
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
    return stats.anyMatched() || matchedInParts ? 0 : 1;
}

} // namespace cli
