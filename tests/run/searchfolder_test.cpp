// run.searchfolder: the run over a folder gives the results of the scan
// followed by a search of each listed file, in the same order, on one thread
// or many; its workers stay a bounded window ahead of delivery, are no more
// than there is work for, and all stop when something throws.
#include "run/filesearch.h"

#include <QString>

#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "io/projectreader.h"
#include "projectfiles.h"
#include "run/filescan.h"
#include "run/resultline.h"
#include "outcomes.h"
#include "scratchtree.h"
#include "search/match.h"
#include "threadcount.h"
#include "vexa/osystem.h"

namespace {
namespace fs = std::filesystem;
using run::FileOutcome;
using run::FileResult;
using run::SystemTest;
using run::testing::addProject;
using run::testing::decentredSinglet;
using run::testing::kDamagedBytes;
using run::testing::outcomeName;
using run::testing::ScratchTree;
using run::testing::singlet;
using run::testing::titleTest;

// One delivered result as a line that tells every field the front ends use.
std::string describe(int index, const std::string& path, const FileResult& r)
{
    return std::to_string(index) + ' ' + path + ' ' + outcomeName(r.outcome) + ' ' + r.message.toStdString() +
           ' ' + r.verdict.criterion + '\n';
}

// Writes a project of every outcome at `relative`, chosen by i.
void addMixed(ScratchTree& tree, const std::string& relative, int i)
{
    switch (i % 4) {
        case 0:
            addProject(tree, relative, singlet("yes " + std::to_string(i), 40.0 + i));
            break;
        case 1:
            addProject(tree, relative, singlet("no " + std::to_string(i), 40.0 + i));
            break;
        case 2:
            tree.addFile(relative, kDamagedBytes);
            break;
        default:
            addProject(tree, relative, decentredSinglet("yes"));
            break;
    }
}

struct Link {
    std::string at;
    std::string target;
};

struct Case {
    const char* name;
    std::vector<std::string> files;  // project files, of mixed outcomes
    std::vector<std::string> others; // files that are no projects
    std::vector<Link> links;
    bool needsUnreadableFolder = false; // "closed" is made unreadable
};

std::vector<Case> cases()
{
    std::vector<Case> all = {
        {"mask ignores case", {"a.vxp", "B.VXP", "c.Vxp", "sub/D.vXp"}, {"d.txt", "e.vxp.bak", "fvxp"}, {}},
        {"hidden files and folders not listed",
         {".hidden.vxp", "shown.vxp", ".cache/inside.vxp", "sub/.h.VXP", "sub/seen.vxp"},
         {},
         {}},
        {"links back up the tree and two ways into one folder",
         {"top.vxp", "sub/in.vxp", "sub/deeper/low.vxp", "real/one.vxp", "real/inner/two.vxp"},
         {},
         {{"sub/deeper/up", "../.."},
          {"sub/self", "."},
          {"alias", "real"},
          {"other/toinner", "../real/inner"}}},
        {"unreadable folder passed over",
         {"open/a.vxp", "closed/b.vxp", "z.vxp", "open/more/c.vxp"},
         {},
         {},
         true},
        {"empty folder", {}, {"notes.txt"}, {}},
    };
    // More files than the scan hands over at once and than the workers'
    // window, in many folders.
    Case large{"many folders", {}, {}, {}};
    for (int i = 0; i < 1500; ++i)
        large.files.push_back("d" + std::to_string(i % 37) + "/e" + std::to_string(i % 5) + "/f" +
                              std::to_string(i) + ".vxp");
    all.push_back(large);
    // Long runs of folders without a project file between the files, more
    // than a worker enters at once.
    Case sparse{"many folders without project files", {}, {"empty/notes.txt"}, {}};
    for (int i = 0; i < 400; ++i) {
        const std::string folder = "s" + std::to_string(i % 7) + "/t" + std::to_string(i);
        sparse.others.push_back(folder + "/readme.txt");
        if (i % 50 == 49)
            sparse.files.push_back(folder + "/u/p" + std::to_string(i) + ".vxp");
    }
    all.push_back(sparse);
    return all;
}

TEST(SearchFolder, SameResultsInTheSameOrderAsScanThenSearch)
{
    const std::thread::id caller = std::this_thread::get_id();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        if (c.needsUnreadableFolder && geteuid() == 0)
            continue; // root reads every folder
        ScratchTree tree;
        ASSERT_TRUE(tree.valid());
        for (std::size_t i = 0; i < c.files.size(); ++i)
            addMixed(tree, c.files[i], static_cast<int>(i));
        for (const std::string& f : c.others)
            tree.addFile(f);
        for (const Link& l : c.links)
            tree.addLink(l.at, l.target);
        if (c.needsUnreadableFolder)
            fs::permissions(tree.rootPath() / "closed", fs::perms::none);

        // The scan, then each listed file searched in turn.
        std::vector<std::string> files;
        run::collectFiles(tree.rootBytes(), files);
        std::string expected;
        io::ProjectReader reader;
        for (std::size_t i = 0; i < files.size(); ++i)
            expected += describe(static_cast<int>(i), files[i], run::searchFile(reader, files[i], titleTest));

        for (int jobs : {1, 8}) {
            SCOPED_TRACE(jobs);
            std::string text;
            int listed = -1;
            int listedCalls = 0;
            int deliveredWhenListed = -1;
            int delivered = 0;
            bool offThread = false;
            run::searchFolder(
                tree.rootBytes(), titleTest, jobs,
                [&](int index, const std::string& path, const FileResult& r) {
                    offThread = offThread || std::this_thread::get_id() != caller;
                    text += describe(index, path, r);
                    ++delivered;
                },
                [&](int count) {
                    offThread = offThread || std::this_thread::get_id() != caller;
                    listed = count;
                    deliveredWhenListed = delivered;
                    ++listedCalls;
                });
            EXPECT_EQ(text, expected) << c.name << ", jobs " << jobs;
            EXPECT_EQ(listedCalls, 1) << c.name << ", jobs " << jobs;
            EXPECT_EQ(listed, static_cast<int>(files.size())) << c.name << ", jobs " << jobs;
            EXPECT_LE(deliveredWhenListed, listed) << c.name << ", jobs " << jobs;
            EXPECT_FALSE(offThread) << c.name << ", jobs " << jobs;
        }
        if (c.needsUnreadableFolder)
            fs::permissions(tree.rootPath() / "closed", fs::perms::owner_all);
        EXPECT_FALSE(c.files.empty() && !expected.empty()) << c.name;
    }
}

// A file's text as the front end makes it: a record for each file but the
// ones not matched, a message for each that failed.
void makeText(const std::string& path, const FileResult& r, run::ResultText& text)
{
    if (r.outcome == FileOutcome::Failed)
        text.err = path + ": " + r.message.toStdString();
    if (r.outcome != FileOutcome::NotMatched)
        text.out = path + ' ' + outcomeName(r.outcome) + '\n';
}

// Folders of many sizes, more files than two workers' window of results
// (2 x 2,048), and unreadable folders among them (unless run as root, who
// reads them).
void addManyWithClosedFolders(ScratchTree& tree)
{
    const int count = 5000;
    for (int i = 0; i < count; ++i)
        addMixed(tree,
                 "d" + std::to_string(i % 23) + "/e" + std::to_string(i % 3) + "/f" + std::to_string(i) +
                     ".vxp",
                 i);
    for (const char* closed : {"d4/e1", "d9", "d17/e0"}) {
        tree.addFile(std::string(closed) + "/x.vxp");
        fs::permissions(tree.rootPath() / closed, fs::perms::none);
    }
}

// What searchFolderText passed on, in order: messages in brackets, records
// as they are, folder errors in braces.
struct TextRecorder {
    std::string text;
    run::TextOutput output{[this](std::string_view records) { text += records; },
                           [this](std::string_view err) { text += '<' + std::string(err) + '>'; }};
    void folder(const run::FolderError& e) { text += '{' + e.path + '}'; }
};

// The texts made on the workers come in the order, and with the messages and
// folder errors at the places, that the results have, whatever the jobs, and
// so do those delivered before a file whose search throws.
TEST(SearchFolder, TextsMadeOnTheWorkersComeAsTheResultsDo)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    addManyWithClosedFolders(tree);
    run::IndexChoice noIndex;
    noIndex.use = run::IndexChoice::Use::Off;

    // The results, made into text here one after the other.
    TextRecorder expected;
    int matched = 0;
    int files = 0;
    run::searchFolder(
        tree.rootBytes(), titleTest, 1,
        [&](int, const std::string& path, const FileResult& r) {
            run::ResultText text;
            makeText(path, r, text);
            if (!text.err.empty())
                expected.output.message(text.err);
            expected.output.records(text.out);
            matched += r.outcome == FileOutcome::Matched ? 1 : 0;
            ++files;
        },
        {}, nullptr, noIndex, [&](const run::FolderError& e) { expected.folder(e); });
    ASSERT_GT(matched, 0);
    ASSERT_NE(expected.text.find('<'), std::string::npos);
    if (geteuid() != 0) {
        ASSERT_NE(expected.text.find('{'), std::string::npos);
    }

    const run::NotingTest noting = [](const search::Facts& s, std::any&) { return titleTest(s); };
    for (int jobs : {1, 2, 8, 33}) {
        SCOPED_TRACE(jobs);
        TextRecorder got;
        const run::TextRun run =
            run::searchFolderText(tree.rootBytes(), noting, jobs, makeText, got.output, {}, nullptr, noIndex,
                                  [&](const run::FolderError& e) { got.folder(e); });
        EXPECT_EQ(got.text, expected.text);
        EXPECT_EQ(run.files, files);
        EXPECT_TRUE(run.matched);

        // A search that throws (not a standard exception, so not the file's
        // message) in f3000.vxp: what came before it in the list is delivered,
        // then the exception, and nothing of the file or after it.
        const std::string thrower = "/f3000.vxp";
        const run::NotingTest throwing = [](const search::Facts& s, std::any&) -> search::Verdict {
            if (s.title == "yes 3000")
                throw 42;
            return titleTest(s);
        };
        TextRecorder before;
        EXPECT_THROW(run::searchFolderText(tree.rootBytes(), throwing, jobs, makeText, before.output, {},
                                           nullptr, noIndex,
                                           [&](const run::FolderError& e) { before.folder(e); }),
                     int);
        const std::size_t at = expected.text.find(thrower + ' ');
        ASSERT_NE(at, std::string::npos);
        const std::size_t lineStart = expected.text.rfind(tree.rootBytes(), at);
        ASSERT_NE(lineStart, std::string::npos);
        EXPECT_EQ(before.text, expected.text.substr(0, lineStart));
    }
    for (const char* closed : {"d4/e1", "d9", "d17/e0"})
        fs::permissions(tree.rootPath() / closed, fs::perms::owner_all);
}

// A batch that writes each file's result as describe does, with the title
// its test noted (taken from the result), and the thread it was made on.
class DescribedBatch : public run::ResultBatch {
public:
    void add(int index, const std::string& path, FileResult& result) override
    {
        std::string* title = std::any_cast<std::string>(&result.notes);
        m_lines.push_back(describe(index, path, result) + (title ? std::move(*title) : std::string("-")) +
                          '\n');
        m_threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> m_lines;
    std::vector<std::thread::id> m_threads;
};

// What searchFolderBatches passed on, with folder errors in braces, and
// whether each batch came in consecutive parts that cover it.
struct BatchRecorder {
    std::string text;
    std::string faults;    // what was wrong with the parts
    bool onWorker = false; // a batch was made on a thread other than the caller's
    const run::ResultBatch* last = nullptr;
    int lastEnd = 0;
    run::BatchOutput output{[] { return std::make_unique<DescribedBatch>(); },
                            [this](run::ResultBatch& b, int from, int to) {
                                auto& batch = static_cast<DescribedBatch&>(b);
                                // A new batch begins at 0 once the one before was passed on whole.
                                if (&b != last) {
                                    if (last)
                                        faults += "a batch not passed on whole; ";
                                    last = &b;
                                    lastEnd = 0;
                                }
                                if (from != lastEnd || to <= from)
                                    faults +=
                                        "parts " + std::to_string(from) + ".." + std::to_string(to) + "; ";
                                lastEnd = to;
                                if (to == static_cast<int>(batch.m_lines.size()))
                                    last = nullptr;
                                for (int k = from; k < to; ++k) {
                                    text += batch.m_lines[static_cast<std::size_t>(k)];
                                    onWorker = onWorker || batch.m_threads[static_cast<std::size_t>(k)] !=
                                                               std::this_thread::get_id();
                                }
                            }};
    void folder(const run::FolderError& e) { text += '{' + e.path + '}'; }
};

// The batches made on the workers pass the results on in the order, with
// the notes and the folder errors at the places, that searchFolder gives
// them, whatever the jobs, each batch whole or in consecutive parts; and
// those before a file whose search throws, then the exception.
TEST(SearchFolder, BatchesMadeOnTheWorkersComeAsTheResultsDo)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    addManyWithClosedFolders(tree);
    run::IndexChoice noIndex;
    noIndex.use = run::IndexChoice::Use::Off;
    const run::NotingTest keepTitle = [](const search::Facts& s, std::any& notes) {
        notes = s.title;
        return titleTest(s);
    };

    std::string expected;
    int files = 0;
    run::searchFolder(
        tree.rootBytes(), keepTitle, 1,
        [&](int index, const std::string& path, const FileResult& r) {
            ++files;
            const std::string* title = std::any_cast<std::string>(&r.notes);
            expected += describe(index, path, r) + (title ? *title : std::string("-")) + '\n';
        },
        {}, nullptr, noIndex, [&](const run::FolderError& e) { expected += '{' + e.path + '}'; });
    ASSERT_NE(expected.find("yes 4996"), std::string::npos);
    if (geteuid() != 0) {
        ASSERT_NE(expected.find('{'), std::string::npos);
    }

    for (int jobs : {1, 2, 8, 33}) {
        SCOPED_TRACE(jobs);
        BatchRecorder got;
        int listed = -1;
        run::searchFolderBatches(
            tree.rootBytes(), keepTitle, jobs, got.output, [&](int n) { listed = n; }, nullptr, noIndex,
            [&](const run::FolderError& e) { got.folder(e); });
        EXPECT_EQ(got.text, expected);
        EXPECT_EQ(got.faults, "");
        EXPECT_EQ(got.last, nullptr) << "the last batch was not passed on whole";
        EXPECT_EQ(listed, files);
        EXPECT_EQ(got.onWorker, jobs > 1);

        // A search that throws (not a standard exception, so not the file's
        // message) in f3000.vxp: what came before it in the list is passed
        // on, then the exception, and nothing of the file or after it.
        const run::NotingTest throwing = [&](const search::Facts& s, std::any& notes) -> search::Verdict {
            if (s.title == "yes 3000")
                throw 42;
            return keepTitle(s, notes);
        };
        BatchRecorder before;
        EXPECT_THROW(run::searchFolderBatches(tree.rootBytes(), throwing, jobs, before.output, {}, nullptr,
                                              noIndex, [&](const run::FolderError& e) { before.folder(e); }),
                     int);
        const std::size_t at = expected.find("/f3000.vxp ");
        ASSERT_NE(at, std::string::npos);
        const std::size_t lineStart = expected.rfind('\n', at) + 1;
        EXPECT_EQ(before.text, expected.substr(0, lineStart));
        EXPECT_EQ(before.faults, "");
    }
    for (const char* closed : {"d4/e1", "d9", "d17/e0"})
        fs::permissions(tree.rootPath() / closed, fs::perms::owner_all);
}

// A noting test's notes reach the caller with the result of the file whose
// system they were made from, and only a tested file has them.
TEST(SearchFolder, NotesComeWithTheirFile)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    for (int i = 0; i < 200; ++i)
        addMixed(tree, "f" + std::to_string(i / 10) + "/" + std::to_string(i) + ".vxp", i);
    const run::NotingTest keepTitle = [](const search::Facts& s, std::any& notes) {
        notes = s.title;
        return titleTest(s);
    };
    for (int jobs : {1, 8}) {
        int tested = 0;
        run::searchFolder(tree.rootBytes(), keepTitle, jobs,
                          [&](int, const std::string& path, const FileResult& r) {
                              const std::string* title = std::any_cast<std::string>(&r.notes);
                              const bool wasTested =
                                  r.outcome == FileOutcome::Matched || r.outcome == FileOutcome::NotMatched;
                              ASSERT_EQ(title != nullptr, wasTested) << path << ", jobs " << jobs;
                              if (!title)
                                  return;
                              ++tested;
                              // The file's number is in its name and in its title.
                              const std::string number = fs::path(path).stem().string();
                              EXPECT_EQ(*title, (r.outcome == FileOutcome::Matched ? "yes " : "no ") + number)
                                  << "jobs " << jobs;
                          });
        EXPECT_EQ(tested, 100) << "jobs " << jobs;
    }
}

TEST(SearchFolder, NoFolderOrNoFilesCallsOnlyOnListed)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    tree.addFolder("empty");
    tree.addFile("plain.vxp");
    const std::string folders[] = {tree.pathBytes("does-not-exist"), tree.pathBytes("empty"),
                                   tree.pathBytes("plain.vxp"), std::string()};
    for (const std::string& folder : folders) {
        for (int jobs : {1, 8}) {
            int results = 0;
            int listed = -1;
            run::searchFolder(
                folder, titleTest, jobs, [&](int, const std::string&, const FileResult&) { ++results; },
                [&](int count) { listed = count; });
            EXPECT_EQ(results, 0) << "'" << folder << "', jobs " << jobs;
            EXPECT_EQ(listed, 0) << "'" << folder << "', jobs " << jobs;
        }
    }
}

// One folder of files of every outcome, in an irregular pattern so that
// neighbouring files differ in cost; what each file gives follows from how
// it was made.
struct MixedFolder {
    ScratchTree tree;
    std::map<std::string, FileOutcome> outcomes; // by path as listed

    explicit MixedFolder(int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::string name = "f" + std::to_string(i) + ".vxp";
            FileOutcome outcome = FileOutcome::NotCoaxial;
            switch ((i * 7 + i / 5) % 5) {
                case 0:
                case 3:
                    addProject(tree, name, singlet("yes " + std::to_string(i), 40.0 + i));
                    outcome = FileOutcome::Matched;
                    break;
                case 1:
                    addProject(tree, name, singlet("no " + std::to_string(i), 40.0 + i));
                    outcome = FileOutcome::NotMatched;
                    break;
                case 2:
                    tree.addFile(name, kDamagedBytes);
                    outcome = FileOutcome::Failed;
                    break;
                default:
                    addProject(tree, name, decentredSinglet("yes " + std::to_string(i)));
                    break;
            }
            outcomes[tree.pathBytes(name)] = outcome;
        }
    }
};

TEST(SearchFolder, ScanOrderOnTheCallingThreadWhateverTheJobs)
{
    MixedFolder folder(240);
    ASSERT_TRUE(folder.tree.valid());
    std::vector<std::string> listed;
    run::collectFiles(folder.tree.rootBytes(), listed);
    ASSERT_EQ(listed.size(), 240u);
    const std::thread::id caller = std::this_thread::get_id();

    QString reference;
    for (int jobs : {1, 0, -3, 2, 8, 33, 500}) {
        SCOPED_TRACE(jobs);
        std::vector<int> order;
        QString text;
        bool offThread = false;
        run::searchFolder(folder.tree.rootBytes(), titleTest, jobs,
                          [&](int index, const std::string& path, const FileResult& r) {
                              order.push_back(index);
                              offThread = offThread || std::this_thread::get_id() != caller;
                              const auto made = folder.outcomes.find(path);
                              ASSERT_TRUE(made != folder.outcomes.end()) << "jobs " << jobs << ": " << path;
                              EXPECT_EQ(outcomeName(r.outcome), std::string(outcomeName(made->second)))
                                  << "jobs " << jobs << " file " << path;
                              text += run::resultLine(path, r);
                          });
        ASSERT_EQ(order.size(), 240u) << "jobs " << jobs;
        for (int i = 0; i < 240; ++i)
            ASSERT_EQ(order[static_cast<std::size_t>(i)], i) << "jobs " << jobs;
        EXPECT_FALSE(offThread) << "jobs " << jobs;
        if (reference.isNull())
            reference = text;
        EXPECT_EQ(text, reference) << "jobs " << jobs;
    }
    EXPECT_FALSE(reference.isEmpty());
}

// While the calling thread is held up on the first result, the workers must
// stop after a small window instead of loading the whole folder ahead.
TEST(SearchFolder, WorkersWaitForDelivery)
{
    // More than a window of results (below) and the paths listed ahead.
    const int count = 3000;
    MixedFolder folder(count);
    ASSERT_TRUE(folder.tree.valid());
    std::atomic<int> tested{0};
    const SystemTest counting = [&](const search::Facts& s) {
        ++tested;
        return titleTest(s);
    };
    int aheadOfFirst = 0;
    run::searchFolder(folder.tree.rootBytes(), counting, 4,
                      [&](int index, const std::string&, const FileResult&) {
                          if (index != 0)
                              return;
                          // Wait until the workers have settled (no test for 300 ms), or 5 s.
                          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                          int seen = -1;
                          while (std::chrono::steady_clock::now() < deadline && seen != tested.load()) {
                              seen = tested.load();
                              std::this_thread::sleep_for(std::chrono::milliseconds(300));
                          }
                          aheadOfFirst = tested.load();
                      });
    EXPECT_GT(aheadOfFirst, 0);
    // Four workers: a window of 4 x 512 results. The calling thread hands a
    // result's slot back only once it has delivered it, so while it is held
    // on the first the workers may be one window ahead, no more.
    EXPECT_LE(aheadOfFirst, 4 * 512) << "the workers ran ahead of delivery";
    EXPECT_GT(tested.load(), aheadOfFirst); // and went on once delivery resumed
}

// A run starts no more workers than there are files and folders to work on,
// and all its jobs once there are enough.
TEST(SearchFolder, WorkersNoMoreThanTheWork)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;
        int jobs;
        int mostThreads; // started by the run
        int leastThreads;
    };
    std::vector<Case> cases = {
        {"empty folder: the one worker that lists it", {}, 16, 1, 1},
        {"one file", {"a.vxp"}, 16, 1, 1},
        {"three files", {"a.vxp", "b.vxp", "c.vxp"}, 16, 3, 1},
        {"two folders of one file", {"s/a.vxp", "t/b.vxp"}, 16, 2, 1},
    };
    Case many{"many files: every job", {}, 8, 8, 8};
    for (int i = 0; i < 200; ++i)
        many.files.push_back("f" + std::to_string(i) + ".vxp");
    cases.push_back(many);

    for (const Case& c : cases) {
        ScratchTree tree;
        ASSERT_TRUE(tree.valid());
        tree.addFolder("root");
        for (const std::string& f : c.files)
            addProject(tree, "root/" + f, singlet("yes", 100));
        int results = 0;
        // Without the index, whose writer is a thread of its own.
        run::IndexChoice noIndex;
        noIndex.use = run::IndexChoice::Use::Off;
        const int before = run::testing::threadsStarted();
        run::searchFolder(
            tree.pathBytes("root"), titleTest, c.jobs,
            [&](int, const std::string&, const FileResult&) { ++results; }, {}, nullptr, noIndex);
        const int started = run::testing::threadsStarted() - before;
        EXPECT_EQ(results, static_cast<int>(c.files.size())) << c.name;
        EXPECT_LE(started, c.mostThreads) << c.name;
        EXPECT_GE(started, c.leastThreads) << c.name;
    }
}

// Whatever throws, the exception reaches the caller once every worker
// has stopped: a thread left running would end the process.
TEST(SearchFolder, ExceptionsReachTheCallerWhileTheScanGoesOn)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    // Enough files that the scan is still listing when file 3 is delivered.
    // More files than eight workers' window of results (8 x 512) and the
    // paths listed ahead of it (4,096) together, so that a stop after the
    // first few leaves the scan unfinished.
    const int count = 10000;
    for (int i = 0; i < count; ++i)
        addMixed(tree, "d" + std::to_string(i % 61) + "/f" + std::to_string(i) + ".vxp", i);

    for (int jobs : {1, 8}) {
        SCOPED_TRACE(jobs);
        int delivered = 0;
        EXPECT_THROW(run::searchFolder(tree.rootBytes(), titleTest, jobs,
                                       [&](int index, const std::string&, const FileResult&) {
                                           ++delivered;
                                           if (index == 3)
                                               throw std::logic_error("stop");
                                       }),
                     std::logic_error)
            << "jobs " << jobs;
        EXPECT_EQ(delivered, 4) << "jobs " << jobs;

        // Not a standard exception: searchFile lets it through, and so does the
        // run, from its worker to the caller, whether one file throws or all.
        for (const int throwingFrom : {5, 1}) {
            std::atomic<int> tested{0};
            const SystemTest odd = [&](const search::Facts&) -> search::Verdict {
                if (++tested >= throwingFrom)
                    throw 42;
                return {};
            };
            int before = 0;
            EXPECT_THROW(run::searchFolder(tree.rootBytes(), odd, jobs,
                                           [&](int, const std::string&, const FileResult&) { ++before; }),
                         int)
                << "jobs " << jobs << ", throwing from test " << throwingFrom;
            // Stopped early, not at the end of the scan.
            EXPECT_LE(before, 100) << "jobs " << jobs << ", throwing from test " << throwingFrom;
        }
    }
}

// A stop set while results are being delivered: the run returns with the
// results so far, a prefix in list order, and every worker has ended.
TEST(SearchFolder, StopDuringDeliveryEndsWithAPrefix)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    // More files than eight workers' window of results (8 x 512) and the
    // paths listed ahead of it (4,096) together, so that a stop after the
    // first few leaves the scan unfinished.
    const int count = 10000;
    for (int i = 0; i < count; ++i)
        addMixed(tree, "d" + std::to_string(i % 61) + "/f" + std::to_string(i) + ".vxp", i);

    for (int jobs : {1, 8}) {
        SCOPED_TRACE(jobs);
        std::atomic<bool> stop{false};
        std::vector<int> indices;
        int listed = -1;
        run::searchFolder(
            tree.rootBytes(), titleTest, jobs,
            [&](int index, const std::string&, const FileResult&) {
                indices.push_back(index);
                if (index == 20)
                    stop = true;
            },
            [&](int count) { listed = count; }, &stop);
        ASSERT_FALSE(indices.empty());
        EXPECT_LT(indices.size(), static_cast<std::size_t>(count)) << "the run went on to its end";
        EXPECT_GE(indices.size(), 21u);
        for (std::size_t i = 0; i < indices.size(); ++i)
            ASSERT_EQ(indices[i], static_cast<int>(i));
        EXPECT_EQ(listed, -1) << "the scan cannot have finished after 21 of " << count << " files";
    }
}

// A stop set from another thread while the caller waits for results that
// are not coming: here every worker is held in the test until the stop, so
// nothing but the stop flag can end the wait.
TEST(SearchFolder, StopWhileWaitingForResults)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    for (int i = 0; i < 400; ++i)
        addMixed(tree, "d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".vxp", i);

    for (int jobs : {1, 4}) {
        SCOPED_TRACE(jobs);
        std::atomic<bool> stop{false};
        std::atomic<int> tested{0};
        const SystemTest held = [&](const search::Facts& s) {
            if (++tested > 2) {
                while (!stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return titleTest(s);
        };
        std::thread stopper([&] {
            while (tested < 3)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stop = true;
        });
        int delivered = 0;
        run::searchFolder(
            tree.rootBytes(), held, jobs, [&](int, const std::string&, const FileResult&) { ++delivered; },
            {}, &stop);
        stopper.join();
        EXPECT_LT(delivered, 400) << "the run went on to its end";
    }
}

} // namespace
