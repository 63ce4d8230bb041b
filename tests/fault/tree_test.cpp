// Awkward folders under the front ends: directory loops, files removed while
// the search runs, entries that are no regular files, and folders the user
// cannot read. No crash, no hang, no lost or doubled line.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "run/filescan.h"
#include "run/filesearch.h"
#include "run/resultline.h"
#include "search/match.h"
#include "tests/fault/faultfiles.h"
#include "tests/fault/frontends.h"
#include "tests/fault/scratchfolder.h"
#include "vexa/osystem.h"

namespace faulttest {
namespace {

namespace fs = std::filesystem;

const std::string damagedMessage = "Ошибка при чтении файла: файл поврежден";

// The real file behind each printed path.
std::multiset<std::string> realFiles(const std::vector<std::string>& lines)
{
    std::multiset<std::string> files;
    for (const std::string& line : lines) {
        std::error_code error;
        const fs::path real = fs::canonical(line, error);
        files.insert(error ? "<not a file: " + line + ">" : real.string());
    }
    return files;
}

TEST(DirectoryLoops, EveryFileOnceAndTheSearchEnds)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    t.file("a/one.vxp");
    t.file("a/b/two.vxp");
    t.file("d/three.vxp");
    t.link("a/b/up", "../..");          // back to the root
    t.link("a/self", ".");              // to itself
    t.link("c", "a");                   // a folder reached a second way
    t.link("d/e/f/g/back", "../../.."); // a long way round
    t.link("x", "y");                   // a loop of links that leads nowhere
    t.link("y", "x");
    t.link("gone", "no-such-folder"); // dangling
    const std::multiset<std::string> expected{fs::canonical(t.path("a/one.vxp")).string(),
                                              fs::canonical(t.path("a/b/two.vxp")).string(),
                                              fs::canonical(t.path("d/three.vxp")).string()};
    for (const FrontEnd& frontEnd : frontEnds()) {
        SCOPED_TRACE(frontEnd.name);
        const ProgramRun run = frontEnd.search(t.root());
        ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
        EXPECT_EQ(run.exitCode, 0) << describe(run);
        EXPECT_EQ(realFiles(splitLines(run.out).lines), expected);
    }
}

// Deleting while the command line runs: the files that stay are each found
// once, in order; a deleted one gives its path, the reader's message or, if
// it went before the scan, nothing.
TEST(FilesRemovedWhileSearching, CommandLine)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    constexpr int count = 1500;
    for (int i = 0; i < count; ++i)
        t.file("f" + std::to_string(i) + ".vxp");
    const std::vector<std::string> order = scanOrder(t.root());
    std::vector<std::string> doomed;
    for (std::size_t i = 0; i < order.size(); i += 2)
        doomed.push_back(order[i]);
    std::shuffle(doomed.begin(), doomed.end(), std::mt19937(7));

    const ProgramRun run = searchAdvanced(t.root(), "4", [&] {
        for (const std::string& name : doomed) {
            ::unlink(t.path(name).c_str());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
    const Lines out = splitLines(run.out);
    EXPECT_FALSE(out.unterminated);
    const std::set<std::string> deleted(doomed.begin(), doomed.end());
    std::size_t next = 0;
    for (const std::string& name : order) {
        const std::string path = t.path(name);
        const bool hasLine = next < out.lines.size() &&
                             (out.lines[next] == path || out.lines[next] == path + ": " + damagedMessage);
        if (!deleted.count(name)) {
            ASSERT_TRUE(next < out.lines.size() && out.lines[next] == path)
                << name << " is missing at line " << next;
            ++next;
        } else if (hasLine) {
            ++next;
        }
    }
    EXPECT_EQ(next, out.lines.size()) << "a line that belongs to no file: " << out.lines[next];
}

// The run both front ends share, with a test that deletes the next file of
// the scan: on one thread that file is then always gone when its turn comes.
TEST(FilesRemovedWhileSearching, TheSharedRunDeletingTheNextFile)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    constexpr int count = 40;
    for (int i = 0; i < count; ++i)
        t.file("f" + std::to_string(i) + ".vxp");

    for (const int jobs : {1, 4}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        // The files of the last round come back, then each file's title
        // becomes its place in the scan, so that the test knows which file
        // it is looking at. Rewriting a file keeps its place.
        for (int i = 0; i < count; ++i)
            writeFile(t.path("f" + std::to_string(i) + ".vxp"), soundFile());
        std::vector<std::string> files;
        run::collectFiles(t.root(), files);
        ASSERT_EQ(files.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            writeFile(files[i], soundFile(std::to_string(i)));
        const search::AdvancedCriteria none;
        const run::SystemTest deleteNext = [&](const search::Facts& s) {
            const int next = std::stoi(s.title) + 1;
            if (next < count)
                ::unlink(files[next].c_str());
            return search::explainAdvanced(none, s);
        };
        std::vector<run::FileResult> results;
        std::vector<int> indices;
        std::vector<std::string> paths;
        run::searchFolder(t.root(), deleteNext, jobs,
                          [&](int index, const std::string& path, const run::FileResult& r) {
                              indices.push_back(index);
                              paths.push_back(path);
                              results.push_back(r);
                          });
        ASSERT_EQ(results.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(paths, files);
        int failed = 0;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(indices[i], i);
            if (results[i].outcome == run::FileOutcome::Failed) {
                EXPECT_EQ(run::resultLine(paths[i], results[i]).toStdString(),
                          files[i] + ": " + damagedMessage + "\n")
                    << i;
                ++failed;
            } else {
                EXPECT_EQ(results[i].outcome, run::FileOutcome::Matched) << i;
                EXPECT_EQ(run::resultLine(paths[i], results[i]).toStdString(), files[i] + "\n") << i;
            }
        }
        if (jobs == 1) {
            // Each test removes the next file, which then fails without a
            // test of its own: matched and failed alternate.
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(results[i].outcome,
                          i % 2 == 0 ? run::FileOutcome::Matched : run::FileOutcome::Failed)
                    << i;
        }
        EXPECT_GT(failed, 0);
    }
}

// A FIFO, a socket-like special file or a folder named like a project file
// must not be opened as one: a FIFO would block the reader for ever.
TEST(OddNames, SpecialFilesNamedLikeProjectsAreNotRead)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    t.file("a.vxp");
    ASSERT_EQ(::mkfifo(t.path("pipe.vxp").c_str(), 0644), 0);
    t.folder("folder.vxp");
    t.file("folder.vxp/b.vxp");
    t.link("link.vxp", "a.vxp"); // a link to a project file is one
    const std::multiset<std::string> expected{t.path("a.vxp"), t.path("link.vxp"),
                                              t.path("folder.vxp/b.vxp")};
    for (const FrontEnd& frontEnd : frontEnds()) {
        SCOPED_TRACE(frontEnd.name);
        const ProgramRun run = frontEnd.search(t.root());
        ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
        const Lines out = splitLines(run.out);
        EXPECT_EQ(std::multiset<std::string>(out.lines.begin(), out.lines.end()), expected);
    }
}

} // namespace
} // namespace faulttest
