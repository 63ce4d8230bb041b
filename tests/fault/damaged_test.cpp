// A folder of 1,000 damaged project files searched by the front ends: no
// crash, no hang, and one line per loadable file in the folder's order (its
// path and the reader's message, or the path of every coaxial system when no
// criterion is on), nothing for a decentred one.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/fault/faultfiles.h"
#include "tests/fault/frontends.h"

namespace faulttest {
namespace {

const std::string damagedMessage = "Ошибка при чтении файла: файл поврежден";
const std::string unsupportedMessage =
    "Ошибка при чтении файла: нарциссы, блоки, градиенты, плавки не поддерживаются";
const std::string diffractiveMessage = "Ошибка при чтении файла: дифракционные элементы не поддерживаются";

struct ListedFile {
    std::string name;
    std::string path;                // as the search prints it
    std::optional<std::string> line; // what a search with no criteria prints
};

class DamagedFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/vxp-fault-XXXXXX"));
        ASSERT_TRUE(s_dir->isValid());
        const std::string root = s_dir->path().toStdString();
        std::map<std::string, std::vector<unsigned char>> bytes;
        for (NamedFile& f : damagedFiles()) {
            writeFile(root + "/" + f.name, f.bytes);
            bytes[f.name] = std::move(f.bytes);
        }
        s_files = new std::vector<ListedFile>;
        for (const std::string& name : scanOrder(root)) {
            const std::string path = root + "/" + name;
            s_files->push_back({name, path, expectedLine(bytes.at(name), path)});
        }
    }

    static void TearDownTestSuite()
    {
        delete s_files;
        delete s_dir;
    }

    static QString folder() { return s_dir->path(); }
    static const std::vector<ListedFile>& files() { return *s_files; }

    static std::vector<std::string> expectedLines()
    {
        std::vector<std::string> lines;
        for (const ListedFile& f : files())
            if (f.line)
                lines.push_back(*f.line);
        return lines;
    }

    // The command line's result text (asResultText).
    static ProgramRun search(const QStringList& arguments)
    {
        ProgramRun run = runProgram(QStringLiteral(VXPSEARCH_PROGRAM), arguments, 60000, {}, {}, true);
        run.out = asResultText(run.out);
        return run;
    }

private:
    static QTemporaryDir* s_dir;
    static std::vector<ListedFile>* s_files;
};

QTemporaryDir* DamagedFolder::s_dir = nullptr;
std::vector<ListedFile>* DamagedFolder::s_files = nullptr;

const ListedFile* fileNamed(const std::vector<ListedFile>& files, const std::string& name)
{
    const auto it =
        std::find_if(files.begin(), files.end(), [&](const ListedFile& f) { return f.name == name; });
    return it == files.end() ? nullptr : &*it;
}

// The expectations come from loading the bytes in this process; these
// anchor them in facts of the file format, so that a reader that accepted
// everything or rejected everything could not make the search tests pass.
TEST_F(DamagedFolder, FixtureHoldsEveryOutcome)
{
    ASSERT_EQ(files().size(), 1000u);
    for (int n = 0; n < 4; ++n) {
        const ListedFile* cut = fileNamed(files(), "cut-a-000" + std::to_string(n) + ".vxp");
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->line, cut->path + ": " + damagedMessage)
            << cut->name << ": shorter than the lead word";
    }
    std::map<std::string, int> outcomes;
    for (const ListedFile& f : files()) {
        if (!f.line)
            ++outcomes["skipped"];
        else if (*f.line == f.path)
            ++outcomes["path"];
        else if (f.line->rfind(f.path + ": ", 0) == 0)
            ++outcomes[f.line->substr(f.path.size() + 2)];
        else
            ++outcomes["a line that names no file: " + *f.line];
        if (f.name.rfind("count-unsupported-bit", 0) == 0) {
            EXPECT_EQ(f.line, f.path + ": " + unsupportedMessage) << f.name;
        }
    }
    EXPECT_GT(outcomes["path"], 100);
    EXPECT_GT(outcomes["skipped"], 10);
    EXPECT_GT(outcomes[damagedMessage], 10);
    EXPECT_GT(outcomes[unsupportedMessage], 0);
    EXPECT_GT(outcomes[diffractiveMessage], 0);
    EXPECT_EQ(outcomes.size(), 5u) << "a message that is none of the reader's";
}

TEST_F(DamagedFolder, EveryFrontEndPrintsOneLinePerLoadableFileInOrder)
{
    const std::vector<std::string> expected = expectedLines();
    for (const FrontEnd& frontEnd : frontEnds()) {
        SCOPED_TRACE(frontEnd.name);
        const ProgramRun run = frontEnd.search(folder().toStdString());
        ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
        EXPECT_EQ(run.exitCode, 0) << describe(run);
        const Lines out = splitLines(run.out);
        EXPECT_FALSE(out.unterminated);
        ASSERT_EQ(out.lines.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(out.lines[i], expected[i]) << "line " << i;
    }
}

// With criteria on, the tests run on whatever the damaged files load as
// (zeros, NaN, infinities): each error line still comes where it belongs,
// and the paths printed are loadable coaxial files, in order.
TEST_F(DamagedFolder, EveryTabWithCriteriaKeepsTheErrorLines)
{
    const std::vector<QStringList> searches{
        {"advanced",
         "--back-focus",
         "0:1000",
         "--object",
         "far",
         "--object-size",
         "0:90",
         "--image",
         "near",
         "--image-size",
         "0:100",
         "--back-segment",
         "surface:0:500",
         "--aperture",
         "diameter:0:100",
         "--stop-position",
         "before",
         "--telecentric",
         "no",
         "--aspheres",
         "any",
         "--length",
         "image:0:1000",
         "--lenses",
         "0:10",
         "--mirrors",
         "no",
         "--wavelengths",
         "0.4:0.8",
         "--magnification",
         "0:1000"},
        {"advanced", "--front-segment", "-1000:0", "--aperture", "front:0:1", "--telecentric", "yes",
         "--aspheres", "none", "--length", "surfaces:0:100", "--mirrors", "yes", "--back-segment",
         "gauss:-10:10"},
        {"telescope", "--magnification", "-15:-5", "--pupil", "1:", "--type", "lens", "--field", "0:10"},
        {"telescope", "--type", "mirror"},
        {"telescope", "--type", "catadioptric"},
        {"photo", "--back-focus", "10:200", "--f-number", "1:22", "--field", "1:60"},
        {"micro", "--magnification", "-100:0", "--field", "0:30", "--aperture", "0:1"},
    };
    for (const QStringList& criteria : searches) {
        SCOPED_TRACE(criteria.join(QLatin1Char(' ')).toStdString());
        const ProgramRun run =
            search(QStringList(criteria) << folder() << QStringLiteral("--jobs") << QStringLiteral("4"));
        ASSERT_TRUE(run.finished && !run.crashed) << describe(run);
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << describe(run);
        const Lines out = splitLines(run.out);
        EXPECT_FALSE(out.unterminated);
        std::size_t next = 0;
        for (const ListedFile& f : files()) {
            if (!f.line)
                continue;
            const bool error = *f.line != f.path;
            if (next < out.lines.size() && out.lines[next] == *f.line) {
                ++next;
            } else {
                ASSERT_FALSE(error) << f.name << ": its error line is missing at output line " << next;
            }
        }
        EXPECT_EQ(next, out.lines.size()) << "a line that belongs to no file, or out of order: "
                                          << (next < out.lines.size() ? out.lines[next] : std::string());
    }
}

} // namespace
} // namespace faulttest
