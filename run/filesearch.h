#pragma once
// The search run: every file below a folder loaded into a fresh system and
// tested, one result per file, delivered in scan order. Paths are the file
// system's bytes throughout; resultline.h makes the text that is shown.

#include <QString>

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "run/filescan.h"
#include "run/indexchoice.h"
#include "search/facts.h"
#include "search/match.h"

namespace vexa {
class OSystem;
} // namespace vexa
namespace io {
class ProjectReader;
} // namespace io

namespace run {

enum class FileOutcome {
    Matched,    // the test accepted the system
    NotMatched, // the test rejected it
    Failed,     // the reader or the test threw
    NotCoaxial, // decentred: not tested
};

struct FileResult {
    FileOutcome outcome = FileOutcome::NotMatched;
    // Failed: the exception's message, decoded from Windows-1251. Empty
    // otherwise.
    QString message;
    search::Verdict verdict; // the test's answer; not matched for Failed and NotCoaxial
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
// Windows-1251), or the facts of the loaded system. While no file
// descriptor is left, loadFile waits for one (descriptorwait.h) and throws
// io::OutOfDescriptors once the wait is over; std::bad_alloc is thrown on.
// Neither is the file's message: the run stops (runfailure.h).
struct LoadedFile {
    std::optional<QString> message;
    search::Facts facts;
};
LoadedFile loadFile(io::ProjectReader& reader, const std::string& path);

// The result of a file from what loading it gave: a decentred system is
// not tested; a standard exception of the test becomes a Failed result.
FileResult resultOf(const LoadedFile& loaded, const NotingTest& test);

// Loads path into a new system and, unless it is decentred, tests it.
// Standard exceptions of the reader and of the test become a Failed result.
FileResult searchFile(io::ProjectReader& reader, const std::string& path, const SystemTest& test);

// Searches the files collectFiles lists below folder and calls
// onResult(i, path, result) for every file i, with its path as listed, on
// the calling thread, in scan order, each as soon as it and every file
// before it are done. jobs 1 (or less) scans and searches on the calling
// thread, one file after the other. jobs > 1 uses up to that many worker
// threads, no more than there are files and folders to work on, each with
// its own reader and one loaded system at a time: they list the folders as
// they go, a little ahead of the files they search, and no more than a
// small queue of listed paths and a small window of finished results is
// held, however many files the folder has. The results are the same
// whatever the jobs. onListed(count), if given, is called once on the
// calling thread as soon as the scan has finished, before the results still
// to come.
//
// stop, if given, may be set from any thread: the run then returns soon
// after (within one file or one folder listing per worker, and a few
// milliseconds of waiting), having delivered a prefix of the results, and
// onListed may not have been called.
//
// The index the choice names answers for the files it holds unchanged
// (indexsession.h); the results are the same with it as without it.
//
// onFolderError, if given, is called on the calling thread for each folder
// that could not be read (the folder given too), in scan order among the
// results: after those of the files before it, before the next. The run
// goes on past it.
//
// What the run cannot go on after (no file descriptor left after waiting
// for one, no memory) is thrown, after the results before it have been
// delivered (runfailure.h tells which).
void searchFolder(const std::string& folder, const SystemTest& test, int jobs,
                  const std::function<void(int index, const std::string& path, const FileResult&)>& onResult,
                  const std::function<void(int count)>& onListed = {},
                  const std::atomic<bool>* stop = nullptr, const IndexChoice& index = {},
                  const std::function<void(const FolderError&)>& onFolderError = {});
void searchFolder(const std::string& folder, const NotingTest& test, int jobs,
                  const std::function<void(int index, const std::string& path, const FileResult&)>& onResult,
                  const std::function<void(int count)>& onListed = {},
                  const std::atomic<bool>* stop = nullptr, const IndexChoice& index = {},
                  const std::function<void(const FolderError&)>& onFolderError = {});

// A file's output as the run's worker that searched it made it, so that the
// calling thread, which every result passes through, only writes ready
// bytes in order.
struct ResultText {
    std::string err;      // for standard error, before out; empty for none
    std::string out;      // for standard output, as it is written; empty for none
    bool matched = false; // the file's outcome was Matched
};
// Fills text (given empty, matched set) from a file's result. Called on the
// workers, several at once: it must not change shared state.
using MakeText = std::function<void(const std::string& path, const FileResult& result, ResultText& text)>;

// Where searchFolderText passes the texts on, on the calling thread, in scan
// order: out of consecutive files at once, each file's err before its out.
struct TextOutput {
    std::function<void(std::string_view out)> records;
    std::function<void(std::string_view err)> message;
};

// What searchFolderText delivered.
struct TextRun {
    int files = 0;        // files whose text was passed on
    bool matched = false; // one of them was Matched
};

// searchFolder, with each result made into its text by makeText on the
// worker that searched it and passed on to output instead of onResult; the
// texts of a worker's files come to the calling thread together. The texts
// are the same whatever the jobs, and so is where onFolderError stands
// among them.
TextRun searchFolderText(const std::string& folder, const NotingTest& test, int jobs,
                         const MakeText& makeText, const TextOutput& output,
                         const std::function<void(int count)>& onListed = {},
                         const std::atomic<bool>* stop = nullptr, const IndexChoice& index = {},
                         const std::function<void(const FolderError&)>& onFolderError = {});

// What a front end makes of the results of consecutive files on the worker
// that searched them, for one that keeps more than bytes (the dialog's
// lines and their links): the calling thread, which every result passes
// through, then only passes ready pieces on.
class ResultBatch {
public:
    virtual ~ResultBatch() = default;
    // On the batch's worker, for each of its files in scan order; the
    // result is the batch's to take from. Called on several workers at
    // once, each with a batch of its own: it must not change shared state.
    virtual void add(int index, const std::string& path, FileResult& result) = 0;
};

// Where searchFolderBatches makes and passes on the batches.
struct BatchOutput {
    // On a worker: a new, empty batch.
    std::function<std::unique_ptr<ResultBatch>()> make;
    // On the calling thread, in scan order: the files from .. to - 1 of a
    // batch, counted from its first; a batch is passed on in more than one
    // part only where a folder error stands among its files.
    std::function<void(ResultBatch& batch, int from, int to)> deliver;
};

// searchFolder, with the results added to batches on the workers that
// searched them and the batches passed on to output instead of each result
// to onResult. The files passed on, and where onFolderError stands among
// them, are the same whatever the jobs.
void searchFolderBatches(const std::string& folder, const NotingTest& test, int jobs,
                         const BatchOutput& output, const std::function<void(int count)>& onListed = {},
                         const std::atomic<bool>* stop = nullptr, const IndexChoice& index = {},
                         const std::function<void(const FolderError&)>& onFolderError = {});

} // namespace run
