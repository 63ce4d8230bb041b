// The command line under the process's own limits: few file descriptors,
// few threads, little address space. A limit says nothing about any file:
// the run gives exactly the lines it gives without it, or stops with a
// message and exit status 2, never a file reported as damaged, a folder
// left out without a word, or an abort.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fault/faultfiles.h"
#include "tests/fault/measuredrun.h"
#include "tests/fault/scratchfolder.h"

namespace faulttest {
namespace {

namespace fs = std::filesystem;

constexpr int timeoutMs = 120000;
constexpr uid_t nobody = 65534;

// A few hundred files in nested folders, some of them damaged, so that
// both the paths and the reader's messages must come out in their places.
void makeTree(ScratchFolder& t)
{
    const std::vector<NamedFile> damaged = damagedFiles();
    for (int folder = 0; folder < 12; ++folder) {
        const std::string base = "f" + std::to_string(folder) + (folder % 3 == 0 ? "/deeper/still" : "");
        for (int i = 0; i < 25; ++i)
            t.file(base + "/s" + std::to_string(i) + ".vxp", soundFile("System " + std::to_string(i)));
        for (int i = 0; i < 3; ++i) {
            const NamedFile& bad = damaged[static_cast<std::size_t>(folder * 3 + i)];
            t.file(base + "/" + bad.name, bad.bytes);
        }
    }
}

std::vector<std::string> searchArguments(const std::string& folder, const char* jobs,
                                         const std::vector<std::string>& more = {"--no-index"})
{
    std::vector<std::string> arguments{"advanced", folder, "--jobs", jobs};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Standard error's lines that are the search's own: a file's message
// names the file, so it starts with the folder. Anything else (a warning
// that the index cannot be used, the message that ends the run) is not a
// result line.
std::vector<std::string> fileMessages(const QByteArray& err, const std::string& folder)
{
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(err).lines) {
        if (line.rfind("vxpsearch: " + folder + "/", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

bool isPrefix(const QByteArray& part, const QByteArray& whole)
{
    return whole.startsWith(part);
}

// What a limited run may give: the reference's output and messages, or
// a prefix of them and exit 2 with `stopMessage` as the last line of
// standard error.
void expectSameOrStopped(const MeasuredRun& run, const MeasuredRun& reference, const std::string& folder,
                         const std::string& stopMessage, bool mustComplete)
{
    ASSERT_TRUE(run.finished) << "killed at the time limit";
    ASSERT_FALSE(run.crashed) << describe(run);
    const std::vector<std::string> messages = fileMessages(run.err, folder);
    const std::vector<std::string> expectedMessages = fileMessages(reference.err, folder);
    if (run.exitCode == reference.exitCode) {
        EXPECT_EQ(run.out, reference.out) << describe(run);
        EXPECT_EQ(messages, expectedMessages) << describe(run);
        return;
    }
    ASSERT_FALSE(mustComplete) << describe(run);
    ASSERT_EQ(run.exitCode, 2) << describe(run);
    const Lines err = splitLines(run.err);
    ASSERT_FALSE(err.lines.empty());
    EXPECT_EQ(err.lines.back(), stopMessage);
    EXPECT_TRUE(isPrefix(run.out, reference.out)) << "not a prefix of the run without the limit";
    ASSERT_LE(messages.size(), expectedMessages.size());
    EXPECT_TRUE(std::equal(messages.begin(), messages.end(), expectedMessages.begin())) << describe(run);
}

// The address and undefined-behaviour sanitizers of the test build.
bool sanitized()
{
#ifdef VXP_SANITIZED
    return true;
#else
    return false;
#endif
}

// Any sanitizer: each reserves far more address space than a program
// needs.
bool reservesAddressSpace()
{
#ifdef __SANITIZE_THREAD__
    return true;
#else
    return sanitized();
#endif
}

// The dynamic loader could not start the program under the limit.
bool loaderFailed(const MeasuredRun& run)
{
    return run.exitCode == 127 && run.err.contains("error while loading shared libraries");
}

TEST(DescriptorLimit, SameLinesOrAStopWithItsMessage)
{
    // The undefined-behaviour sanitizer checks an object's type through a
    // pipe of its own, which needs two descriptors: with none left it
    // reports objects that are sound. The ThreadSanitizer build runs this.
    if (sanitized())
        GTEST_SKIP() << "the sanitizer's type check cannot run without free descriptors";
    ScratchFolder t;
    ScratchFolder cache; // for the index file, outside the tree
    ASSERT_TRUE(t.valid() && cache.valid());
    makeTree(t);
    const MeasuredRun reference = runMeasured(VXPSEARCH_PROGRAM, searchArguments(t.root(), "8"), timeoutMs);
    ASSERT_TRUE(reference.finished && !reference.crashed) << describe(reference);
    ASSERT_EQ(reference.exitCode, 0) << describe(reference);
    ASSERT_GE(splitLines(reference.out).lines.size(), 12u * 25u);

    struct Case {
        const char* name;
        unsigned long descriptors; // standard input, output and error included
        const char* jobs;
        std::vector<std::string> index;
        bool mustComplete; // enough for one file at a time whatever the others hold
    };
    const Case cases[] = {
        {"12 descriptors, eight jobs", 12, "8", {"--no-index"}, true},
        {"8 descriptors, eight jobs", 8, "8", {"--no-index"}, true},
        {"6 descriptors, one job", 6, "1", {"--no-index"}, true},
        {"12 descriptors, eight jobs, an index", 12, "8", {"--index", cache.path("index.db")}, false},
        {"20 descriptors, eight jobs, an index", 20, "8", {"--index", cache.path("index.db")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeasuredRun run = runMeasured(VXPSEARCH_PROGRAM, searchArguments(t.root(), c.jobs, c.index),
                                            timeoutMs, false, {{RLIMIT_NOFILE, c.descriptors}});
        ASSERT_FALSE(run.limitUnavailable);
        expectSameOrStopped(run, reference, t.root(),
                            "vxpsearch: too many open files: the search cannot go on", c.mustComplete);
    }
}

TEST(DescriptorLimit, TooFewForAFolderStopsTheRunWithItsMessage)
{
    if (sanitized())
        GTEST_SKIP() << "the sanitizer's type check cannot run without free descriptors";
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    t.file("a.vxp");
    t.file("b.vxp");
    // A folder below a path longer than PATH_MAX opens through a folder
    // held open on the way: two descriptors at once, where one is left.
    std::string deep;
    for (int i = 0; i < 24; ++i)
        deep += std::string(200, static_cast<char>('a' + i % 26)) + "/";
    t.deepFile(deep + "c.vxp");
    const MeasuredRun reference = runMeasured(VXPSEARCH_PROGRAM, searchArguments(t.root(), "4"), timeoutMs);
    ASSERT_TRUE(reference.finished && !reference.crashed) << describe(reference);
    ASSERT_EQ(splitLines(reference.out).lines.size(), 3u) << describe(reference);
    // The loader needs one descriptor beside standard input, output and
    // error (a sanitizer's runtime may need more), and so does each file; a
    // deep folder needs two.
    MeasuredRun run;
    for (unsigned long limit = 4; limit < 8; ++limit) {
        run = runMeasured(VXPSEARCH_PROGRAM, searchArguments(t.root(), "4"), timeoutMs, false,
                          {{RLIMIT_NOFILE, limit}});
        if (!loaderFailed(run))
            break;
    }
    ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
    if (run.exitCode == 0 && run.out == reference.out)
        GTEST_SKIP() << "this build needs more descriptors to start than a deep folder needs";
    EXPECT_EQ(run.exitCode, 2) << describe(run);
    EXPECT_TRUE(isPrefix(run.out, reference.out)) << run.out.toStdString();
    EXPECT_LT(splitLines(run.out).lines.size(), 3u);
    EXPECT_EQ(run.err, QByteArray("vxpsearch: too many open files: the search cannot go on\n"));
}

// Threads of the user "nobody" now: processes and their threads, which
// its process limit counts.
unsigned long threadsOfNobody()
{
    unsigned long count = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream status(entry.path() / "status");
        std::string line;
        bool ofNobody = false;
        unsigned long threads = 0;
        while (std::getline(status, line)) {
            if (line.rfind("Uid:", 0) == 0)
                ofNobody = std::strtoul(line.c_str() + 4, nullptr, 10) == nobody;
            if (line.rfind("Threads:", 0) == 0)
                threads = std::strtoul(line.c_str() + 8, nullptr, 10);
        }
        if (ofNobody)
            count += threads;
    }
    return count;
}

TEST(ThreadLimit, ThreadsThatCannotBeMadeLeaveTheRunToTheOthers)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    makeTree(t);
    fs::permissions(t.root(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // The leak checker at exit stops the program's threads with a thread of
    // its own, which the process limit refuses.
    const std::vector<std::string> environment{"ASAN_OPTIONS=detect_leaks=0"};
    const MeasuredRun reference =
        runMeasured(VXPSEARCH_PROGRAM, searchArguments(t.root(), "1"), timeoutMs, true, {}, environment);
    if (reference.userUnavailable)
        GTEST_SKIP() << "running as root, and no child could become an unprivileged user";
    ASSERT_TRUE(reference.finished && !reference.crashed) << describe(reference);
    ASSERT_EQ(reference.exitCode, 0) << describe(reference);

    struct Case {
        const char* name;
        std::vector<ChildLimit> limits; // filled below where they depend on the machine
        bool sanitizersAllow;
    };
    // Root is not held to a process limit, so these run as nobody; a limit
    // of the threads nobody has now, plus the program itself and `more`.
    const auto processLimit = [](unsigned long more) {
        return std::vector<ChildLimit>{{RLIMIT_NPROC, threadsOfNobody() + 1 + more}};
    };
    const Case cases[] = {
        {"no thread besides the program's own", processLimit(0), true},
        {"three threads besides the program's own", processLimit(3), true},
        // The sanitizers reserve far more address space than this.
        {"1 GB of address space", {{RLIMIT_AS, 1ul << 30}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (reservesAddressSpace() && !c.sanitizersAllow)
            continue;
        const MeasuredRun run = runMeasured(VXPSEARCH_PROGRAM, searchArguments(t.root(), "1024"), timeoutMs,
                                            true, c.limits, environment);
        ASSERT_FALSE(run.limitUnavailable);
        expectSameOrStopped(run, reference, t.root(), "vxpsearch: out of memory: the search cannot go on",
                            false);
    }
}

// Standard error's lines other than the files' messages.
std::vector<std::string> otherLines(const QByteArray& err, const std::string& folder)
{
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(err).lines) {
        if (line.rfind("vxpsearch: " + folder + "/", 0) != 0)
            lines.push_back(line);
    }
    return lines;
}

// A full disk, as a file-size limit makes it for the index alone (standard
// output is a pipe): the index's writes fail partway through the search,
// which still gives every line, with one warning; with room again the same
// index is used and gives the same lines, without a word.
TEST(FileSizeLimit, FullDiskLeavesTheSearchWhole)
{
    ScratchFolder t;
    ScratchFolder cache;
    ASSERT_TRUE(t.valid() && cache.valid());
    makeTree(t);
    const MeasuredRun reference = runMeasured(VXPSEARCH_PROGRAM, searchArguments(t.root(), "4"), timeoutMs);
    ASSERT_TRUE(reference.finished && !reference.crashed) << describe(reference);
    ASSERT_EQ(reference.exitCode, 0) << describe(reference);
    const std::vector<std::string> withIndex{"--index", cache.path("index.db")};

    // Room for the new database, not for the rows of the files.
    const MeasuredRun full = runMeasured(VXPSEARCH_PROGRAM, searchArguments(t.root(), "4", withIndex),
                                         timeoutMs, false, {{RLIMIT_FSIZE, 96 * 1024}});
    ASSERT_FALSE(full.limitUnavailable);
    ASSERT_TRUE(full.finished && !full.crashed) << describe(full);
    EXPECT_EQ(full.exitCode, reference.exitCode) << describe(full);
    EXPECT_EQ(full.out, reference.out);
    EXPECT_EQ(fileMessages(full.err, t.root()), fileMessages(reference.err, t.root()));
    const std::vector<std::string> warnings = otherLines(full.err, t.root());
    ASSERT_EQ(warnings.size(), 1u) << describe(full);
    EXPECT_NE(warnings[0].find("cannot be written"), std::string::npos) << warnings[0];

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the search that fills the index" : "the search that uses it");
        const MeasuredRun again =
            runMeasured(VXPSEARCH_PROGRAM, searchArguments(t.root(), "4", withIndex), timeoutMs);
        ASSERT_TRUE(again.finished && !again.crashed) << describe(again);
        EXPECT_EQ(again.exitCode, reference.exitCode);
        EXPECT_EQ(again.out, reference.out);
        EXPECT_EQ(fileMessages(again.err, t.root()), fileMessages(reference.err, t.root()));
        EXPECT_TRUE(otherLines(again.err, t.root()).empty()) << describe(again);
    }
}

} // namespace
} // namespace faulttest
