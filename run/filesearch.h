#pragma once
// The search run: every listed file loaded into a fresh system and tested,
// one result per file, delivered in list order.

#include <QString>
#include <QStringList>

#include <atomic>
#include <any>
#include <functional>
#include <optional>

#include "run/indexchoice.h"
#include "search/facts.h"
#include "search/match.h"

namespace vexa {
class OSystem;
}  // namespace vexa

namespace io {
class ProjectReader;
}  // namespace io

namespace run {

enum class FileOutcome {
  Matched,     // the test accepted the system
  NotMatched,  // the test rejected it
  Failed,      // the reader or the test threw
  NotCoaxial,  // decentred: skipped without a line and without progress
};

struct FileResult {
  FileOutcome outcome = FileOutcome::NotMatched;
  // Matched and NotMatched: the cleaned path. Failed: the exception's
  // message, decoded from Windows-1251. NotCoaxial: empty.
  QString line;
  search::Verdict verdict;  // the test's answer; not matched for Failed and NotCoaxial
  // What a NotingTest kept of the system; empty otherwise and for Failed and
  // NotCoaxial.
  std::any notes;
};

// A tab's match test, on the facts of a loaded system. The parallel run
// calls it from several threads at once, so it must not change shared state.
using SystemTest = std::function<search::Verdict(const search::Facts&)>;

// A match test that also keeps in `notes` what its caller wants of the
// system (the characteristics a report writes, say), made on the worker
// that holds the system; the file's result carries it. The same rules as
// for SystemTest.
using NotingTest = std::function<search::Verdict(const search::Facts&, std::any& notes)>;

// What loading a file gave: the reader's message (decoded from
// Windows-1251), or the facts of the loaded system.
struct LoadedFile {
  std::optional<QString> message;
  search::Facts facts;
};
LoadedFile loadFile(io::ProjectReader& reader, const QString& path);

// The result of a file from what loading it gave: a decentred system is
// not tested; a standard exception of the test becomes a Failed result.
FileResult resultOf(const QString& path, const LoadedFile& loaded, const NotingTest& test);

// Loads path into a new system and, unless it is decentred, tests it.
// Standard exceptions of the reader and of the test become a Failed result.
FileResult searchFile(io::ProjectReader& reader, const QString& path, const SystemTest& test);

// Calls onResult(i, result) for every file i, on the calling thread, in list
// order, each as soon as it and every file before it are done. jobs 1 runs
// on the calling thread; jobs > 1 uses that many worker threads, each with
// its own reader and one loaded system at a time, and holds only a small
// window of finished results, whatever the length of the list.
void searchFiles(const QStringList& files, const SystemTest& test, int jobs,
                 const std::function<void(int index, const FileResult&)>& onResult);

// The files collectFiles lists below folder, searched as searchFiles
// searches that list: the same results in the same order, on the calling
// thread, each with the path as listed. The workers list the folders as
// they go, a little ahead of the files they search, and no more than a
// small queue of listed paths is held, however many files the folder has.
// onListed(count), if given, is called once on the calling thread as soon
// as the scan has finished, before the results still to come. jobs 1 scans
// and searches on the calling thread, one file after the other.
//
// stop, if given, may be set from any thread: the run then returns soon
// after (within one file or one folder listing per worker, and a few
// milliseconds of waiting), having delivered a prefix of the results, and
// onListed may not have been called.
//
// The index the choice names answers for the files it holds unchanged
// (indexsession.h); the results are the same with it as without it.
void searchFolder(const QString& folder, const SystemTest& test, int jobs,
                  const std::function<void(int index, const QString& path, const FileResult&)>& onResult,
                  const std::function<void(int count)>& onListed = {},
                  const std::atomic<bool>* stop = nullptr, const IndexChoice& index = {});
void searchFolder(const QString& folder, const NotingTest& test, int jobs,
                  const std::function<void(int index, const QString& path, const FileResult&)>& onResult,
                  const std::function<void(int count)>& onListed = {},
                  const std::atomic<bool>* stop = nullptr, const IndexChoice& index = {});

// The result text of a file at path, as the dialog shows it: its cleaned
// path for Matched, its cleaned path, ": " and the message for Failed, each
// followed by "\n"; empty otherwise.
QString resultLine(const QString& path, const FileResult& result);

}  // namespace run
