// --stats: the counts of a search on standard error at the end, the result
// text on standard output and the messages before the counts unchanged.

#include "tests/cli/runprogram.h"
#include "tests/cli/samplefolder.h"
#include "tests/cli/sharedfolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace clitest {
namespace {

class Stats : public SharedFolderTest<SampleFolder> {};

TEST_F(Stats, CountsEveryFileByWhatBecameOfIt)
{
    ASSERT_TRUE(folder->valid());
    // The sample folder: 14 project files, of which 2 are unreadable and 1 is
    // decentred; the matches follow its table of characteristics.
    struct Case {
        const char* name;
        std::vector<const char*> args; // "@" is the root
        int exitCode;
        const char* stats;
    };
    const Case cases[] = {
        {"every coaxial file",
         {"advanced", "@"},
         0,
         "searched 14 files: 11 matched, 2 could not be read, 1 skipped as not coaxial\n"},
        {"one match",
         {"photo", "--f-number", "1.5:2.5", "@"},
         0,
         "searched 14 files: 1 matched, 2 could not be read, 1 skipped as not coaxial\n"},
        {"no match",
         {"advanced", "--lenses", "5:6", "@"},
         1,
         "searched 14 files: 0 matched, 2 could not be read, 1 skipped as not coaxial\n"},
        {"explained, eight workers",
         {"telescope", "--explain", "--jobs", "8", "@"},
         0,
         "searched 14 files: 4 matched, 2 could not be read, 1 skipped as not coaxial\n"},
        {"no project files",
         {"micro", "@/empty"},
         1,
         "searched 0 files: 0 matched, 0 could not be read, 0 skipped as not coaxial\n"},
    };
    for (const Case& c : cases) {
        QStringList args;
        for (const char* a : c.args)
            args.append(QString::fromUtf8(a).replace(QLatin1Char('@'), folder->root()));
        const ProgramRun plain = runProgram(args);
        args.insert(1, QStringLiteral("--stats"));
        const ProgramRun counted = runProgram(args);
        EXPECT_EQ(counted.exitCode, c.exitCode) << c.name;
        // The counts come last, after the unreadable files' lines.
        EXPECT_EQ(QString::fromUtf8(counted.err), QString::fromUtf8(plain.err + c.stats)) << c.name;
        EXPECT_EQ(counted.out, plain.out) << c.name;
        EXPECT_EQ(counted.exitCode, plain.exitCode) << c.name;
    }
}

TEST_F(Stats, TakesNoValue)
{
    ASSERT_TRUE(folder->valid());
    const ProgramRun run =
        runProgram({QStringLiteral("photo"), QStringLiteral("--stats=yes"), folder->root()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, QByteArray("vxpsearch: --stats takes no value\n"));
    EXPECT_TRUE(run.out.isEmpty());
}

} // namespace
} // namespace clitest
