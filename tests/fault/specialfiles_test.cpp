// Project files that are no ordinary files, under every front end: a FIFO,
// a link to a device, a 2 GB file and a file the user may not read. Every
// run ends promptly, in the memory a sound file takes, and each such file
// gets its own message or, for the 2 GB one, exactly what its first bytes
// give.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run/filescan.h"
#include "run/filesearch.h"
#include "search/match.h"
#include "tests/fault/faultfiles.h"
#include "tests/fault/measuredrun.h"
#include "tests/fault/scratchfolder.h"
#include "vexa/osystem.h"

namespace faulttest {
namespace {

namespace fs = std::filesystem;

const std::string notRegularMessage = "Ошибка при чтении файла: это не обычный файл";
const std::string noPermissionMessage = "Ошибка при чтении файла: нет прав на чтение";

constexpr int timeoutMs = 20000;
// What a run may take beyond the same run on sound files of a few kilobytes:
// far below the size of the 2 GB file, and above what the dialog's run
// varies by under the sanitizers.
constexpr long memoryMarginKilobytes = 64 * 1024;
// The command line's whole peak, without the sanitizers' own memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr long commandLinePeakKilobytes = 0; // not checked
#else
constexpr long commandLinePeakKilobytes = 50 * 1024;
#endif

struct Case {
    const char* name;
    std::function<void(ScratchFolder&, const std::string& name)> make;
    bool unprivileged;                  // the programs run as a user who is not root
    std::optional<std::string> message; // none: it loads as the sound file does
    bool listed; // the search's listing takes it (it leaves out what is no regular file)
};

// One front-end run, the same for the folder with the odd file and for the
// folder where a sound file stands in its place.
struct Command {
    const char* name;
    std::function<std::vector<std::string>(const std::string& root)> arguments;
    std::string program;
};

std::vector<Command> commands()
{
    std::vector<Command> all{
        {"describe",
         [](const std::string& root) {
             return std::vector<std::string>{"describe", root + "/x.vxp"};
         },
         VXPSEARCH_PROGRAM},
        {"draw",
         [](const std::string& root) {
             return std::vector<std::string>{"draw", root + "/x.vxp", "-o", "-"};
         },
         VXPSEARCH_PROGRAM},
        {"search",
         [](const std::string& root) {
             return std::vector<std::string>{"advanced", root, "--jobs", "4"};
         },
         VXPSEARCH_PROGRAM},
    };
#ifdef DIALOG_RUN_PROGRAM
    all.push_back({"dialog", [](const std::string& root) { return std::vector<std::string>{root}; },
                   DIALOG_RUN_PROGRAM});
#endif
    return all;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// What the search prints for root: the sound file's path, and the odd
// file's line where the listing takes it, in scan order. The
// dialog shows an error line in its place ("PATH: MESSAGE"); the command
// line writes it to standard error (expectedErrors).
std::string expectedSearch(const std::string& root, const Case& c, bool errorsInPlace)
{
    std::string lines;
    for (const std::string& name : scanOrder(root)) {
        if (name == "sound.vxp")
            lines += root + "/sound.vxp\n";
        else if (name == "x.vxp" && c.listed && !c.message)
            lines += root + "/x.vxp\n";
        else if (name == "x.vxp" && c.listed && errorsInPlace)
            lines += root + "/x.vxp: " + *c.message + "\n";
    }
    return lines;
}

std::string expectedErrors(const std::string& root, const Case& c)
{
    return c.listed && c.message ? "vxpsearch: " + root + "/x.vxp: " + *c.message + "\n" : std::string();
}

// What a command prints for the odd file, from what it printed for the
// stand-in (root: the stand-in's folder) when the file loads.
void expectOutput(const Command& command, const Case& c, const std::string& root, const MeasuredRun& run,
                  const MeasuredRun& standIn, const std::string& standInRoot)
{
    const std::string name = command.name;
    const std::string out = run.out.toStdString();
    if (name == "dialog") {
        EXPECT_EQ(run.exitCode, 0) << describe(run);
        EXPECT_EQ(out, expectedSearch(root, c, true));
    } else if (name == "search") {
        EXPECT_EQ(run.exitCode, 0) << describe(run);
        EXPECT_EQ(out, expectedSearch(root, c, false));
        EXPECT_EQ(run.err.toStdString(), expectedErrors(root, c));
    } else if (!c.message) {
        EXPECT_EQ(run.exitCode, 0) << describe(run);
        EXPECT_EQ(out, replaced(standIn.out.toStdString(), standInRoot, root));
    } else if (name == "describe") {
        EXPECT_EQ(run.exitCode, 1) << describe(run);
        EXPECT_EQ(out, root + "/x.vxp\n  error  " + *c.message + "\n");
    } else {
        EXPECT_EQ(run.exitCode, 1) << describe(run);
        EXPECT_EQ(out, "");
        const std::string line = "vxpsearch: draw: " + root + "/x.vxp: " + *c.message + "\n";
        EXPECT_NE(run.err.toStdString().find(line), std::string::npos) << describe(run);
    }
}

void makeWorldReadable(const std::string& folder)
{
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}

TEST(SpecialFiles, EachEndsPromptlyWithItsOwnLineInBoundedMemory)
{
    const Case cases[] = {
        {"FIFO",
         [](ScratchFolder& t, const std::string& name) {
             ASSERT_EQ(::mkfifo(t.path(name).c_str(), 0644), 0);
         },
         false, notRegularMessage, false},
        {"link to /dev/zero", [](ScratchFolder& t, const std::string& name) { t.link(name, "/dev/zero"); },
         false, notRegularMessage, false},
        {"2 GB file, sparse, a sound file at its start",
         [](ScratchFolder& t, const std::string& name) {
             t.file(name);
             ASSERT_EQ(::truncate(t.path(name).c_str(), off_t{2} << 30), 0);
         },
         false, std::nullopt, true},
        {"file the user may not read",
         [](ScratchFolder& t, const std::string& name) {
             t.file(name);
             t.lock(name);
         },
         true, noPermissionMessage, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder odd;
        ScratchFolder standIn; // a sound file where the odd one stands
        ASSERT_TRUE(odd.valid() && standIn.valid());
        odd.file("sound.vxp");
        c.make(odd, "x.vxp");
        standIn.file("sound.vxp");
        standIn.file("x.vxp");
        if (c.unprivileged) {
            makeWorldReadable(odd.root());
            makeWorldReadable(standIn.root());
        }
        for (const Command& command : commands()) {
            SCOPED_TRACE(command.name);
            const MeasuredRun base =
                runMeasured(command.program, command.arguments(standIn.root()), timeoutMs, c.unprivileged);
            if (base.userUnavailable)
                GTEST_SKIP() << "running as root, and no child could become an unprivileged user";
            ASSERT_TRUE(base.finished && !base.crashed) << describe(base);
            const MeasuredRun run =
                runMeasured(command.program, command.arguments(odd.root()), timeoutMs, c.unprivileged);
            if (!run.finished || run.crashed) {
                ADD_FAILURE() << (run.finished ? describe(run) : "still running after 20 s");
                continue;
            }
            expectOutput(command, c, odd.root(), run, base, standIn.root());
            EXPECT_LT(run.peakKilobytes, base.peakKilobytes + memoryMarginKilobytes)
                << "peak memory, KB; with a sound file in its place " << base.peakKilobytes;
            if (commandLinePeakKilobytes > 0 && command.program == VXPSEARCH_PROGRAM) {
                EXPECT_LT(run.peakKilobytes, commandLinePeakKilobytes) << "peak memory, KB";
            }
        }
    }
}

// A file listed as a project file and replaced by a FIFO before the run
// reaches it, in the run both front ends share: the run goes on and the
// file gets its line. Should the reader ever block, the test opens the FIFOs
// for writing, which frees it, and fails.
TEST(SpecialFiles, FileReplacedByAFifoAfterItWasListed)
{
    ScratchFolder t;
    ASSERT_TRUE(t.valid());
    constexpr int count = 12;
    for (int i = 0; i < count; ++i)
        t.file("f" + std::to_string(i) + ".vxp");

    for (const int jobs : {1, 4}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        // The files of the last round come back, then each file's title
        // becomes its place in the scan. Rewriting a file keeps its place.
        for (int i = 0; i < count; ++i) {
            const std::string name = t.path("f" + std::to_string(i) + ".vxp");
            ::unlink(name.c_str());
            writeFile(name, soundFile());
        }
        std::vector<std::string> files;
        run::collectFiles(t.root(), files);
        ASSERT_EQ(files.size(), static_cast<std::size_t>(count));
        const auto local = [&](int i) { return files[static_cast<std::size_t>(i)]; };
        for (int i = 0; i < count; ++i)
            writeFile(local(i), soundFile(std::to_string(i)));
        const search::AdvancedCriteria none;
        // Each test turns the next file but one into a FIFO: with one job it
        // is always still to be read.
        const run::SystemTest replaceNext = [&](const search::Facts& s) {
            const int next = std::stoi(s.title) + 1;
            if (next < count && next % 2 == 1) {
                // In one step, so that no worker finds the name missing.
                const std::string fifo = t.path("fifo");
                ::mkfifo(fifo.c_str(), 0644);
                ::rename(fifo.c_str(), local(next).c_str());
            }
            return search::explainAdvanced(none, s);
        };
        std::vector<run::FileResult> results;
        std::promise<void> done;
        std::future<void> finished = done.get_future();
        std::thread searching([&] {
            run::searchFolder(
                t.root(), replaceNext, jobs,
                [&](int, const std::string&, const run::FileResult& r) { results.push_back(r); });
            done.set_value();
        });
        const bool ended =
            finished.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
        if (!ended) {
            do {
                for (int i = 0; i < count; ++i) {
                    const int writer = ::open(local(i).c_str(), O_WRONLY | O_NONBLOCK);
                    if (writer >= 0)
                        ::close(writer);
                }
            } while (finished.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
        }
        searching.join();
        ASSERT_TRUE(ended) << "the run blocked on a FIFO";
        ASSERT_EQ(results.size(), static_cast<std::size_t>(count));
        int fifos = 0;
        for (int i = 0; i < count; ++i) {
            const bool isFifo = results[i].outcome == run::FileOutcome::Failed;
            if (isFifo) {
                EXPECT_EQ(results[i].message.toStdString(), notRegularMessage) << i;
                ++fifos;
            } else {
                EXPECT_EQ(results[i].outcome, run::FileOutcome::Matched) << i;
            }
            if (jobs == 1) {
                EXPECT_EQ(isFifo, i % 2 == 1) << i;
            }
        }
        EXPECT_GT(fifos, 0);
    }
}

} // namespace
} // namespace faulttest
