// run.filesearch: one file's outcome, the message it keeps and the line it
// leaves.
#include "run/filesearch.h"

#include <QString>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/projectreader.h"
#include "projectfiles.h"
#include "run/filescan.h"
#include "run/localpath.h"
#include "run/resultline.h"
#include "outcomes.h"
#include "scratchtree.h"
#include "search/match.h"
#include "tests/support/cp1251text.h"
#include "tests/support/utf8.h"
#include "vexa/osystem.h"

namespace {
namespace fs = std::filesystem;
using run::FileOutcome;
using run::FileResult;
using run::SystemTest;
using run::testing::addProject;
using run::testing::decentredSinglet;
using run::testing::kDamagedBytes;
using run::testing::kDamagedMessageUtf8;
using run::testing::outcomeName;
using run::testing::ScratchTree;
using run::testing::singlet;
using run::testing::titleTest;
using vxptest::u8;

// Checks what run::searchFile reports for one project file: the outcome, the message kept on
// failure, the verdict, and the line run::resultLine makes of them. The first test is a table
// whose rows each prepare a scratch folder, choose a test and state the result, with one loop
// running them all. The others take paths from the folder scan, reuse one reader across good and
// damaged files, and apply a real photographic criterion. Each test writes its files into its own
// ScratchTree before searching and passes in the reader that searchFile works with.
struct OutcomeCase {
    const char* name;
    // Prepares the tree and returns the path to give searchFile.
    std::function<std::string(ScratchTree&)> prepare;
    SystemTest test;
    FileOutcome outcome;
    // Failed: the message. Otherwise the result line given the tree, without
    // its "\n"; empty function: no line.
    std::function<QString(const ScratchTree&)> line;
    // Whether searchFile must get as far as calling the test: exactly once if true, not at all if
    // false.
    bool testRuns;
    // Set for rows that rely on permission bits, which do not stop root. It comes last with a
    // default so that the other rows can leave it out.
    bool needsNonRoot = false;
};

TEST(SearchFile, Outcomes)
{
    const OutcomeCase cases[] = {
        {"match: the cleaned path",
         [](ScratchTree& t) {
             addProject(t, "a/b/lens.vxp", singlet("yes", 100));
             t.addFolder("a/b/x"); // the reader gets the path as written, so x must exist
             // In the expected line "/./" and "//" shrink to one slash and "x/.." cancels out,
             // leaving a/b/lens.vxp.
             return t.rootBytes() + "/a/./b//x/../lens.vxp";
         },
         titleTest, FileOutcome::Matched, [](const ScratchTree& t) { return t.path("a/b/lens.vxp"); }, true},
        {"no match: no line",
         [](ScratchTree& t) {
             addProject(t, "lens.vxp", singlet("no", 100));
             return t.rootBytes() + "//lens.vxp";
         },
         titleTest, FileOutcome::NotMatched, nullptr, true},
        {"damaged file",
         [](ScratchTree& t) {
             // The file exists but cannot be read as a project; the next row, with no file at all,
             // expects the same message.
             t.addFile("short.vxp", kDamagedBytes);
             return t.pathBytes("short.vxp");
         },
         titleTest, FileOutcome::Failed, [](const ScratchTree&) { return u8(kDamagedMessageUtf8); }, false},
        {"missing file", [](ScratchTree& t) { return t.pathBytes("gone.vxp"); }, titleTest,
         FileOutcome::Failed, [](const ScratchTree&) { return u8(kDamagedMessageUtf8); }, false},
        {"a folder given as a file",
         [](ScratchTree& t) {
             // The folder has a project file's suffix and is passed to searchFile directly, so the
             // folder scan plays no part in turning it away.
             t.addFolder("folder.vxp");
             return t.pathBytes("folder.vxp");
         },
         titleTest, FileOutcome::Failed,
         [](const ScratchTree&) { return u8("Ошибка при чтении файла: это не обычный файл"); }, false},
        {"diffractive elements",
         [](ScratchTree& t) {
             vxpfixture::VxpProject p = singlet("yes", 100);
             // aspheric must hold a value before the next line reaches into it with ->.
             p.aspheric = vxpfixture::VxpAspheric{};
             p.aspheric->diffractiveCount = 1;
             addProject(t, "kinoform.vxp", p);
             return t.pathBytes("kinoform.vxp");
         },
         titleTest, FileOutcome::Failed,
         [](const ScratchTree&) {
             return u8("Ошибка при чтении файла: дифракционные элементы не поддерживаются");
         },
         false},
        {"decentred: no line, not tested",
         [](ScratchTree& t) {
             // The title "yes" would match if the test ran, so zero calls show that a decentred
             // system is turned away before the test.
             addProject(t, "tilted.vxp", decentredSinglet("yes"));
             return t.pathBytes("tilted.vxp");
         },
         titleTest, FileOutcome::NotCoaxial, nullptr, false},
        {"the test throws: its message, from Windows-1251",
         [](ScratchTree& t) {
             addProject(t, "lens.vxp", singlet("yes", 100));
             return t.pathBytes("lens.vxp");
         },
         [](const search::Facts&) -> search::Verdict {
             // The exception must not escape searchFile: its Windows-1251 bytes become the Unicode
             // message of a Failed result.
             throw std::runtime_error(vxpfixture::cp1251("сбой теста"));
         },
         FileOutcome::Failed, [](const ScratchTree&) { return u8("сбой теста"); }, true},
        {"Cyrillic folder and file names open",
         [](ScratchTree& t) {
             addProject(t, "Оптика/Объективы/линза.vxp", singlet("yes", 100));
             return t.pathBytes("Оптика/Объективы/линза.vxp");
         },
         titleTest, FileOutcome::Matched,
         [](const ScratchTree& t) { return t.path("Оптика/Объективы/линза.vxp"); }, true},
        {"unreadable file",
         [](ScratchTree& t) {
             addProject(t, "locked.vxp", singlet("yes", 100));
             // The project itself is sound and titled to match, so only the missing read
             // permission can make this row fail.
             fs::permissions(t.rootPath() / "locked.vxp", fs::perms::none);
             return t.pathBytes("locked.vxp");
         },
         titleTest, FileOutcome::Failed,
         [](const ScratchTree&) { return u8("Ошибка при чтении файла: нет прав на чтение"); }, false, true},
    };

    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && geteuid() == 0)
            continue; // root reads every file
        ScratchTree tree;
        ASSERT_TRUE(tree.valid());
        // Must come before the search, because it writes the files that the returned path leads
        // to.
        const std::string path = c.prepare(tree);
        int calls = 0;
        const SystemTest counted = [&](const search::Facts& s) {
            // Counted before the call is passed on, so a test that throws still counts as run.
            ++calls;
            return c.test(s);
        };
        io::ProjectReader reader;
        const FileResult r = run::searchFile(reader, path, counted);
        EXPECT_EQ(outcomeName(r.outcome), std::string(outcomeName(c.outcome))) << c.name;
        // The row's line function has two meanings: the bare message for Failed, otherwise the
        // result line without its newline.
        if (c.outcome == FileOutcome::Failed) {
            EXPECT_EQ(r.message, c.line(tree)) << c.name;
        } else {
            // An empty function stands for no line and is checked first, since calling it would
            // throw std::bad_function_call.
            EXPECT_EQ(run::resultLine(path, r), c.line ? c.line(tree) + QLatin1Char('\n') : QString())
                << c.name;
        }
        // A message is present exactly when the outcome is Failed; the other outcomes must leave
        // it empty.
        EXPECT_EQ(r.message.isEmpty(), c.outcome != FileOutcome::Failed) << c.name;
        EXPECT_EQ(calls, c.testRuns ? 1 : 0) << c.name;
        EXPECT_EQ(r.verdict.matched, c.outcome == FileOutcome::Matched) << c.name;
    }
}

// Names that are not UTF-8 are listed, searched and opened like any other,
// and their shown path is the same bytes.
TEST(SearchFile, NamesThatAreNotUtf8)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    // The bytes 0xFF and 0xFE never occur in UTF-8, so this name cannot be decoded as such.
    const std::string file = "\xFF\xFElens.vxp";
    const std::string folder = "\xE9t\xE9"; // Latin-1
    addProject(tree, file, singlet("yes", 100));
    addProject(tree, folder + "/" + "\xCB\xE8\xED\xE7\xE0.vxp", singlet("yes", 50)); // Windows-1251
    std::vector<std::string> files;
    run::collectFiles(tree.rootBytes(), files);
    // Both names must be listed; with an empty list the loop below would pass without checking
    // anything.
    ASSERT_EQ(files.size(), 2u);
    io::ProjectReader reader;
    for (const std::string& path : files) {
        const FileResult r = run::searchFile(reader, path, titleTest);
        EXPECT_EQ(outcomeName(r.outcome), std::string("Matched")) << path;
        // Converting to the shown path and back must lose nothing: a decoder that put U+FFFD for a
        // bad byte would fail here.
        EXPECT_EQ(run::toLocalPath(run::shownPath(path)), path);
    }
}

TEST(SearchFile, OneReaderServesManyFiles)
{
    // A failed file must leave nothing behind that spoils the next one.
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    addProject(tree, "a.vxp", singlet("yes", 100));
    tree.addFile("b.vxp", kDamagedBytes);
    addProject(tree, "c.vxp", singlet("no", 50));
    io::ProjectReader reader;
    EXPECT_EQ(run::searchFile(reader, tree.pathBytes("a.vxp"), titleTest).outcome, FileOutcome::Matched);
    EXPECT_EQ(run::searchFile(reader, tree.pathBytes("b.vxp"), titleTest).outcome, FileOutcome::Failed);
    // Follows the damaged file on the same reader. If the system from a.vxp, titled "yes", were
    // still in place, this would come out as Matched.
    EXPECT_EQ(run::searchFile(reader, tree.pathBytes("c.vxp"), titleTest).outcome, FileOutcome::NotMatched);
    EXPECT_EQ(run::searchFile(reader, tree.pathBytes("a.vxp"), titleTest).outcome, FileOutcome::Matched);
}

// The run hands the loaded system to a real tab test: the photographic
// lens test on the focal length f', against the thick-lens formula.
TEST(SearchFile, WithThePhotoTest)
{
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    addProject(tree, "f100.vxp", singlet("f100", 100));
    addProject(tree, "f50.vxp", singlet("f50", 50));
    const double f100 = run::testing::singletFocalLength(100);
    search::PhotoCriteria criteria;
    // The range is centred on the computed focal length, not on the 100 passed to singlet, and
    // reaches 0.5 to either side.
    criteria.backFocus = search::Range{f100 - 0.5, f100 + 0.5};
    // The criteria are captured by value, so the test keeps its own copy.
    const SystemTest photo = [criteria](const search::Facts& s) { return search::explainPhoto(criteria, s); };

    io::ProjectReader reader;
    const FileResult near = run::searchFile(reader, tree.pathBytes("f100.vxp"), photo);
    const FileResult far = run::searchFile(reader, tree.pathBytes("f50.vxp"), photo);
    EXPECT_EQ(outcomeName(near.outcome), std::string("Matched"));
    EXPECT_EQ(outcomeName(far.outcome), std::string("NotMatched"));
    // A rejected file still says why: the verdict names the criterion that failed and carries the
    // value measured, here the focal length of f50.vxp.
    EXPECT_FALSE(far.verdict.criterion.empty());
    EXPECT_NEAR(far.verdict.value, run::testing::singletFocalLength(50), 1e-6);
}

} // namespace
