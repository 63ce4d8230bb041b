// Folders and files the user may not read, and trees deeper than any path
// a single call takes, under both front ends. A folder that cannot be read
// is named at its place and the search goes on; a FOLDER argument that
// cannot be searched is a usage error; depth does not matter.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fault/faultfiles.h"
#include "tests/fault/frontends.h"
#include "tests/fault/measuredrun.h"
#include "tests/fault/scratchfolder.h"

namespace faulttest {
namespace {

namespace fs = std::filesystem;

constexpr int timeoutMs = 120000;
const std::string noReadPermission = "Ошибка при чтении файла: нет прав на чтение";
const std::string noFolderAccess = "нет доступа к папке";

// The user nobody must reach the tree; as root, every program here runs as
// nobody, since root opens every folder.
void makeReachable(const std::string& root)
{
    fs::permissions(root, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
}

MeasuredRun runAsNobody(const char* program, const std::vector<std::string>& arguments)
{
    return runMeasured(program, arguments, timeoutMs, true);
}

TEST(Permissions, UnreadableFolderIsNamedInItsPlaceAndUnreadableFileReported)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    makeReachable(t.root());
    t.file("a/one.vxp");
    t.file("locked/hidden.vxp");
    t.file("locked/deeper/more.vxp");
    t.file("z/unreadable.vxp");
    t.file("z/two.vxp");
    t.lock("locked");
    t.lock("z/unreadable.vxp");
    // The result text as the dialog shows it, and the command line's paths
    // and messages, in scan order.
    std::vector<std::string> text;
    std::vector<std::string> paths;
    std::vector<std::string> messages;
    for (const std::string& folder : scanOrder(t.root())) {
        if (folder == "a") {
            text.push_back(t.path("a/one.vxp"));
            paths.push_back(t.path("a/one.vxp"));
        } else if (folder == "locked") {
            text.push_back(t.path("locked") + ": " + noFolderAccess);
            messages.push_back("vxpsearch: " + t.path("locked") + ": cannot open folder: Permission denied");
        } else {
            for (const std::string& name : scanOrder(t.path("z"))) {
                const std::string path = t.path("z/" + name);
                if (name == "unreadable.vxp") {
                    text.push_back(path + ": " + noReadPermission);
                    messages.push_back("vxpsearch: " + path + ": " + noReadPermission);
                } else {
                    text.push_back(path);
                    paths.push_back(path);
                }
            }
        }
    }
    for (const char* jobs : {"1", "8"}) {
        SCOPED_TRACE(std::string("command line, jobs ") + jobs);
        const MeasuredRun plain = runAsNobody(VXPSEARCH_PROGRAM, {"advanced", t.root(), "--jobs", jobs});
        if (plain.userUnavailable)
            GTEST_SKIP() << "running as root, and no child could become an unprivileged user";
        ASSERT_TRUE(plain.finished && !plain.crashed) << describe(plain);
        EXPECT_EQ(plain.exitCode, 0) << describe(plain);
        EXPECT_EQ(splitLines(plain.out).lines, paths);
        EXPECT_EQ(splitLines(plain.err).lines, messages);
        const MeasuredRun dialogText =
            runAsNobody(VXPSEARCH_PROGRAM, {"advanced", t.root(), "--jobs", jobs, "--format", "dialog"});
        ASSERT_TRUE(dialogText.finished && !dialogText.crashed) << describe(dialogText);
        EXPECT_EQ(splitLines(dialogText.out).lines, text);
    }
#ifdef DIALOG_RUN_PROGRAM
    SCOPED_TRACE("dialog");
    const MeasuredRun dialog = runAsNobody(DIALOG_RUN_PROGRAM, {t.root()});
    ASSERT_TRUE(dialog.finished && !dialog.crashed) << describe(dialog);
    EXPECT_EQ(splitLines(dialog.out).lines, text);
#endif
}

TEST(Permissions, FolderArgumentThatCannotBeSearchedIsAUsageError)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    makeReachable(t.root());
    t.file("open/one.vxp");
    t.file("locked/hidden.vxp");
    t.file("a-file.vxp");
    t.lock("locked");
    struct Case {
        const char* name;
        std::vector<std::string> folders;
        std::string message;
    };
    const Case cases[] = {
        {"unreadable",
         {t.path("locked")},
         "'" + t.path("locked") + "': cannot open folder: Permission denied"},
        {"missing", {t.path("none")}, "'" + t.path("none") + "': no such folder"},
        {"a file", {t.path("a-file.vxp")}, "'" + t.path("a-file.vxp") + "' is not a folder"},
        {"an unreadable one after a good one",
         {t.path("open"), t.path("locked")},
         "'" + t.path("locked") + "': cannot open folder: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{"advanced"};
        arguments.insert(arguments.end(), c.folders.begin(), c.folders.end());
        const MeasuredRun run = runAsNobody(VXPSEARCH_PROGRAM, arguments);
        if (run.userUnavailable)
            GTEST_SKIP() << "running as root, and no child could become an unprivileged user";
        ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
        EXPECT_EQ(run.exitCode, 2) << describe(run);
        EXPECT_EQ(run.out.toStdString(), "") << "nothing is searched";
        EXPECT_EQ(run.err.toStdString(), "vxpsearch: " + c.message + "\n");
    }
#ifdef DIALOG_RUN_PROGRAM
    SCOPED_TRACE("dialog");
    const MeasuredRun dialog = runAsNobody(DIALOG_RUN_PROGRAM, {t.path("locked")});
    ASSERT_TRUE(dialog.finished && !dialog.crashed) << describe(dialog);
    const Lines lines = splitLines(dialog.out);
    ASSERT_FALSE(lines.lines.empty());
    EXPECT_EQ(lines.lines.front(), t.path("locked") + ": " + noFolderAccess);
#endif
}

// 2,000 folders, each path far past PATH_MAX, with files at several depths:
// every one listed, in scan order, by both front ends.
TEST(Depth, EveryFileOfATreeTwoThousandFoldersDeep)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    constexpr int depth = 2000;
    const std::vector<int> fileDepths{1, 2, 700, 1500, 1999, 2000};
    std::string folder;
    std::vector<std::string> expected;
    std::size_t nextFile = 0;
    for (int level = 1; level <= depth; ++level) {
        folder += "dd/";
        if (nextFile < fileDepths.size() && fileDepths[nextFile] == level) {
            const std::string relative = folder + "f" + std::to_string(level) + ".vxp";
            t.deepFile(relative);
            expected.push_back(t.path(relative));
            ++nextFile;
        }
    }
    ASSERT_GT(expected.back().size(), static_cast<std::size_t>(PATH_MAX));
    for (const FrontEnd& frontEnd : frontEnds()) {
        SCOPED_TRACE(frontEnd.name);
        const ProgramRun run = frontEnd.search(t.root());
        ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
        EXPECT_EQ(run.exitCode, 0) << describe(run);
        EXPECT_EQ(splitLines(run.out).lines, expected);
    }
    // The index stamps each file at any depth: a second run answers every
    // one from its row. A row proves nothing of a file changed within two
    // seconds of its writing, so the files are older than that first.
    ::sleep(3);
    ScratchFolder cache;
    ASSERT_TRUE(cache.valid());
    const std::string index = cache.path("index.db");
    const MeasuredRun first =
        runMeasured(VXPSEARCH_PROGRAM, {"index", "--index", index, t.root()}, timeoutMs);
    ASSERT_TRUE(first.finished && !first.crashed) << describe(first);
    EXPECT_EQ(first.out.toStdString(), t.root() + ": 6 read, 0 reused, 0 dropped\n") << describe(first);
    const MeasuredRun second =
        runMeasured(VXPSEARCH_PROGRAM, {"index", "--index", index, t.root()}, timeoutMs);
    ASSERT_TRUE(second.finished && !second.crashed) << describe(second);
    EXPECT_EQ(second.out.toStdString(), t.root() + ": 0 read, 6 reused, 0 dropped\n") << describe(second);
}

} // namespace
} // namespace faulttest
