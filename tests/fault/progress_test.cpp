// The progress line on a terminal during a long search: drawn about ten
// times a second however fast the results come, and wiped at the end and on
// Ctrl-C, after which the program ends as interrupted.

#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <string>

#include "tests/fault/outputrun.h"
#include "tests/fault/scratchfolder.h"

namespace faulttest {
namespace {

const QByteArray kWipe = "\r\x1b[K";
const QByteArray kDrawn = "\r\x1b[Kvxpsearch: ";

// Many small folders of one sound file each: enough work for the run to
// last a good fraction of a second.
class ManyFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_tree = new ScratchFolder;
        ASSERT_TRUE(s_tree->valid());
        const std::vector<unsigned char> bytes = soundFile();
        for (int i = 0; i < kFiles; ++i)
            s_tree->file("f" + std::to_string(i / 200) + "/" + std::to_string(i) + ".vxp", bytes);
    }
    static void TearDownTestSuite()
    {
        delete s_tree;
        s_tree = nullptr;
    }
    static constexpr int kFiles = 20000;
    static ScratchFolder* s_tree;
};

ScratchFolder* ManyFiles::s_tree = nullptr;

// Every file matches, so a result line wipes the progress line for every
// file; before, it was drawn again right after each one.
TEST_F(ManyFiles, RedrawnAtMostTenTimesASecondAndWipedAtTheEnd)
{
    const OutputRun run = runWithSinks(VXPSEARCH_PROGRAM, {"advanced", "--jobs", "2", s_tree->root()},
                                       Sink::Pipe, Sink::Terminal);
    ASSERT_TRUE(run.finished) << describe(run);
    EXPECT_EQ(run.exitCode, 0) << describe(run);
    EXPECT_EQ(run.out.count('\n'), kFiles);
    const qsizetype draws = run.terminal.count(kDrawn);
    // One every 100 ms, the first, the total once known and the last count.
    const qsizetype allowed = static_cast<qsizetype>(std::ceil(run.elapsed.count() * 10)) + 3;
    EXPECT_GE(draws, 2) << run.terminal.toStdString();
    EXPECT_LE(draws, allowed) << "in " << run.elapsed.count() << " s";
    EXPECT_LE(run.terminal.size(), allowed * 60) << "bytes of progress";
    EXPECT_TRUE(run.terminal.contains("vxpsearch: " + QByteArray::number(kFiles) + " of " +
                                      QByteArray::number(kFiles) + " files (100%)"))
        << run.terminal.right(200).toStdString();
    EXPECT_TRUE(run.terminal.endsWith(kWipe)) << run.terminal.right(80).toStdString();
}

// No file matches, so the line stands between redraws; Ctrl-C comes once a
// count above 0 is shown.
TEST_F(ManyFiles, CtrlCWipesTheLineAndEndsAsInterrupted)
{
    bool sent = false;
    const OutputRun run =
        runWithSinks(VXPSEARCH_PROGRAM, {"advanced", "--jobs", "1", "--lenses", "50:60", s_tree->root()},
                     Sink::Pipe, Sink::Terminal, 60000, [&](int pid, const QByteArray& terminal) {
                         if (sent)
                             return;
                         const qsizetype last = terminal.lastIndexOf(kDrawn);
                         if (last < 0 || terminal.mid(last + kDrawn.size()).startsWith("0 "))
                             return;
                         sent = ::kill(pid, SIGINT) == 0;
                     });
    ASSERT_TRUE(run.finished) << describe(run);
    ASSERT_TRUE(sent) << "no count above 0 was drawn: " << run.terminal.toStdString();
    EXPECT_EQ(run.signal, SIGINT) << "the shell shows it as status 130; " << describe(run);
    EXPECT_TRUE(run.terminal.endsWith(kWipe)) << run.terminal.right(80).toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

} // namespace
} // namespace faulttest
