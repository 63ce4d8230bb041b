// The index never changes an answer: after every kind of change to the
// files between searches, with a damaged, an old-version or an unwritable
// index, with searches running side by side and after a search killed
// midway, every search prints what the same search prints with --no-index.
// Each test has a cache folder of its own.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "index/factindex.h"
#include "tests/fault/faultfiles.h"
#include "tests/fault/programrun.h"
#include "tests/fault/scratchfolder.h"
#include "tests/support/vxpwriter.h"

namespace faulttest {
namespace {

namespace fs = std::filesystem;

// Longer than the time a row must be older than its file's times before it
// is trusted.
void letTimestampsSettle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
}

std::vector<unsigned char> doublet(double firstCurvature)
{
    vxpfixture::VxpProject p = vxpfixture::sampleDoublet();
    p.surfaces[0].curvature = firstCurvature;
    return vxpfixture::writeVxp(p);
}

// The searches compared, as arguments before FOLDER: values that tell the
// files apart (f', lens count, kinds), the paths only and the explanations.
const std::vector<QStringList> searches{
    {"advanced", "--explain", "--back-focus", "1e9:"},
    {"advanced", "--explain", "--lenses", "99:100"},
    {"photo", "--explain", "--f-number", "1:2"},
    {"telescope", "--explain"},
    {"micro", "--magnification", "-100:100"},
    // Every characteristic a report writes, from the rows as from the files.
    {"advanced", "--format", "jsonl"},
    {"photo", "--format", "tsv", "--sort", "fNumber"},
};

class IndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tree.valid() && m_cache.isValid());
        m_env = {QStringLiteral("XDG_CACHE_HOME=") + m_cache.path()};
    }

    std::string indexFile() const { return m_cache.path().toStdString() + "/vxpsearch/index.sqlite"; }

    // A program started by hand runs with the test's cache folder too.
    void startProgram(QProcess& p, const QStringList& arguments) const
    {
        QStringList env = QProcess::systemEnvironment();
        env.append(m_env);
        p.setEnvironment(env);
        p.start(QStringLiteral(VXPSEARCH_PROGRAM), arguments);
    }

    ProgramRun run(QStringList arguments, int timeoutMs = 60000) const
    {
        return runProgram(QStringLiteral(VXPSEARCH_PROGRAM), arguments, timeoutMs, {}, m_env);
    }

    ProgramRun search(QStringList arguments, const QString& extra = {}) const
    {
        if (!extra.isEmpty())
            arguments.append(extra);
        arguments.append(QString::fromStdString(m_tree.root()));
        return run(arguments);
    }

    // Every search with the index gives exactly the output and status of
    // the same search without it; returns the standard error of the last
    // search with the index.
    QByteArray expectSameAsWithout(const std::string& when, const QString& indexOption = {})
    {
        QByteArray err;
        for (const QStringList& s : searches) {
            const ProgramRun without = search(s, QStringLiteral("--no-index"));
            const ProgramRun with = search(s, indexOption);
            const std::string name = when + ": " + s.join(' ').toStdString();
            EXPECT_TRUE(with.finished && without.finished) << name;
            EXPECT_EQ(with.out.toStdString(), without.out.toStdString()) << name << "\n" << describe(with);
            EXPECT_EQ(with.exitCode, without.exitCode) << name;
            err = with.err;
        }
        return err;
    }

    void buildTree()
    {
        m_tree.file("a/one.vxp", doublet(0.02));
        m_tree.file("a/two.vxp", soundFile("Achromat"));
        m_tree.file("a/b/three.vxp", doublet(0.015));
        std::vector<unsigned char> cut = soundFile("Cut");
        cut.resize(100);
        m_tree.file("bad.vxp", cut);
    }

    ScratchFolder m_tree;
    QTemporaryDir m_cache;
    QStringList m_env;
};

void overwriteInPlace(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(IndexTest, EveryChangeBetweenSearchesGivesTheAnswerOfAFreshSearch)
{
    buildTree();
    letTimestampsSettle();
    const ProgramRun built = run({"index", QString::fromStdString(m_tree.root())});
    ASSERT_EQ(built.exitCode, 0) << describe(built);
    const std::string root = m_tree.root();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"unchanged", [] {}},
        {"edited in place, same size",
         [&] {
             ASSERT_EQ(doublet(0.03).size(), fs::file_size(root + "/a/one.vxp"));
             overwriteInPlace(root + "/a/one.vxp", doublet(0.03));
         }},
        {"edited in place, then touched back to its old time",
         [&] {
             struct stat st {};
             ::stat((root + "/a/b/three.vxp").c_str(), &st);
             overwriteInPlace(root + "/a/b/three.vxp", doublet(0.025));
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ::utimensat(AT_FDCWD, (root + "/a/b/three.vxp").c_str(), times, 0);
         }},
        {"replaced by a rename over it",
         [&] {
             writeFile(root + "/a/new-two", doublet(0.01));
             fs::rename(root + "/a/new-two", root + "/a/two.vxp");
         }},
        {"renamed", [&] { fs::rename(root + "/a/b/three.vxp", root + "/a/b/four.vxp"); }},
        {"removed", [&] { fs::remove(root + "/a/two.vxp"); }},
        {"added", [&] { writeFile(root + "/a/added.vxp", soundFile("Added")); }},
        {"damaged file made sound", [&] { writeFile(root + "/bad.vxp", soundFile("Mended")); }},
        {"sound file cut short",
         [&] {
             std::vector<unsigned char> cut = doublet(0.03);
             cut.resize(120);
             writeFile(root + "/a/one.vxp", cut);
         }},
        {"folder renamed", [&] { fs::rename(root + "/a/b", root + "/a/c"); }},
        {"link to a file", [&] { fs::create_symlink(root + "/a/added.vxp", root + "/link.vxp"); }},
        {"link turned to another file",
         [&] {
             fs::remove(root + "/link.vxp");
             fs::create_symlink(root + "/a/c/four.vxp", root + "/link.vxp");
         }},
    };
    for (const Case& c : cases) {
        c.change();
        // Twice: the search right after the change, and the one after it
        // that finds the rows that search wrote.
        expectSameAsWithout(std::string(c.name) + ", first search");
        expectSameAsWithout(std::string(c.name) + ", second search");
    }
}

TEST_F(IndexTest, UnchangedFilesAreAnsweredFromTheIndexAndGoneOnesDropped)
{
    buildTree();
    letTimestampsSettle();
    const QString root = QString::fromStdString(m_tree.root());
    const ProgramRun first = run({"index", root});
    EXPECT_EQ(first.out.toStdString(), root.toStdString() + ": 4 read, 0 reused, 0 dropped\n")
        << describe(first);
    const ProgramRun second = run({"index", root});
    EXPECT_EQ(second.out.toStdString(), root.toStdString() + ": 0 read, 4 reused, 0 dropped\n")
        << describe(second);
    fs::remove(m_tree.path("a/b/three.vxp"));
    const ProgramRun third = run({"index", root});
    EXPECT_EQ(third.out.toStdString(), root.toStdString() + ": 0 read, 3 reused, 1 dropped\n")
        << describe(third);
    // A search uses the same rows.
    expectSameAsWithout("after the index command");
}

TEST_F(IndexTest, ADamagedIndexIsMovedAsideAndMadeAnew)
{
    buildTree();
    fs::create_directories(fs::path(indexFile()).parent_path());
    writeFile(indexFile(), std::vector<unsigned char>(5000, 0x5a));
    const ProgramRun with = search({"advanced"});
    const ProgramRun without = search({"advanced"}, QStringLiteral("--no-index"));
    EXPECT_EQ(with.out, without.out);
    EXPECT_EQ(with.err.toStdString(), "vxpsearch: index " + indexFile() + " was damaged; moved aside to " +
                                          indexFile() + ".damaged and made anew\n");
    EXPECT_TRUE(fs::exists(indexFile() + ".damaged"));
    const QByteArray err = expectSameAsWithout("after the rebuild");
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
}

TEST_F(IndexTest, AnIndexOfAnotherVersionIsNeverTrusted)
{
    buildTree();
    fs::create_directories(fs::path(indexFile()).parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(indexFile().c_str(), &db), SQLITE_OK);
    // A row that would claim every file matches, in a schema of version 99.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE files(path BLOB PRIMARY KEY, facts BLOB); "
                           "INSERT INTO files VALUES(x'00', x'01'); PRAGMA user_version=99;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const QByteArray err = expectSameAsWithout("version 99");
    EXPECT_TRUE(err.isEmpty()) << err.toStdString(); // the warning came with the first search only
    const ProgramRun first = run({"index", QString::fromStdString(m_tree.root())});
    EXPECT_EQ(first.exitCode, 0) << describe(first);
    ASSERT_EQ(sqlite3_open(indexFile().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* version = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
    ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(version, 0), fileindex::FactIndex::schemaVersion);
    sqlite3_finalize(version);
    sqlite3_close(db);
}

TEST_F(IndexTest, AnUnwritableCacheFolderLeavesTheSearchWorkingWithOneWarning)
{
    buildTree();
    // A file where the cache's folder should be: no permission can help.
    writeFile(m_cache.path().toStdString() + "/vxpsearch", {'x'});
    for (const QStringList& s : searches) {
        const ProgramRun with = search(s);
        const ProgramRun without = search(s, QStringLiteral("--no-index"));
        EXPECT_EQ(with.out, without.out) << s.join(' ').toStdString();
        EXPECT_EQ(with.exitCode, without.exitCode);
        EXPECT_EQ(with.err.toStdString(), "vxpsearch: " + m_cache.path().toStdString() +
                                              "/vxpsearch is not a folder; searching without it\n");
    }
}

TEST_F(IndexTest, AReadOnlyIndexIsUsedAndNeverWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs the search as another user, which needs root";
    buildTree();
    letTimestampsSettle();
    const std::string shared = m_tree.root() + "-index";
    fs::create_directories(shared);
    const QString file = QString::fromStdString(shared + "/index.sqlite");
    ASSERT_EQ(run({"index", "--index", file, QString::fromStdString(m_tree.root())}).exitCode, 0);
    writeFile(m_tree.path("a/added.vxp"), soundFile("Added"));
    // Anyone may read the tree and the index; nobody but root may write the index.
    fs::permissions(m_tree.root(), fs::perms::all, fs::perm_options::add);
    fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const auto before = fs::last_write_time(shared + "/index.sqlite");
    for (const QStringList& s : searches) {
        QStringList as{"--reuid=65534", "--regid=65534", "--clear-groups", QStringLiteral(VXPSEARCH_PROGRAM)};
        const ProgramRun with = runProgram(
            QStringLiteral("/usr/bin/setpriv"),
            as + s + QStringList{"--index", file, QString::fromStdString(m_tree.root())}, 60000, {}, m_env);
        const ProgramRun without = search(s, QStringLiteral("--no-index"));
        EXPECT_EQ(with.out, without.out) << s.join(' ').toStdString() << "\n" << describe(with);
        EXPECT_EQ(with.err.toStdString(), "vxpsearch: index " + file.toStdString() +
                                              " is read-only: it is used but not brought up to date\n");
    }
    EXPECT_EQ(fs::last_write_time(shared + "/index.sqlite"), before);
    fs::remove_all(shared);
}

TEST_F(IndexTest, SearchesSideBySideAndAnIndexRunGiveRightAnswers)
{
    for (int i = 0; i < 1500; ++i)
        m_tree.file("many/" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".vxp",
                    i % 3 ? doublet(0.01 + 1e-5 * i) : soundFile("T" + std::to_string(i)));
    const QStringList s{"advanced", "--explain", "--back-focus", "1e9:"};
    const ProgramRun reference = search(s, QStringLiteral("--no-index"));
    ASSERT_EQ(reference.exitCode, 1);
    for (int round = 0; round < 2; ++round) {
        std::vector<QProcess*> running;
        for (int k = 0; k < 4; ++k) {
            auto* p = new QProcess;
            const QStringList args =
                k == 3 ? QStringList{"index", "--jobs", "3", QString::fromStdString(m_tree.root())}
                       : s + QStringList{"--jobs", "3", QString::fromStdString(m_tree.root())};
            startProgram(*p, args);
            running.push_back(p);
        }
        for (int k = 0; k < 4; ++k) {
            QProcess* p = running[static_cast<std::size_t>(k)];
            ASSERT_TRUE(p->waitForFinished(120000));
            const QByteArray err = p->readAllStandardError();
            EXPECT_TRUE(err.isEmpty()) << "round " << round << ", process " << k << ": " << err.toStdString();
            if (k < 3) {
                EXPECT_EQ(p->readAllStandardOutput(), reference.out)
                    << "round " << round << ", process " << k;
            }
            delete p;
        }
    }
}

TEST_F(IndexTest, ASearchKilledMidwayLeavesNoWrongRow)
{
    for (int i = 0; i < 3000; ++i)
        m_tree.file("many/" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".vxp",
                    doublet(0.01 + 1e-5 * i));
    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess p;
        startProgram(p, {"index", "--jobs", "2", QString::fromStdString(m_tree.root())});
        ASSERT_TRUE(p.waitForStarted(10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + 40 * attempt));
        p.kill();
        ASSERT_TRUE(p.waitForFinished(10000));
        // Files changed after the killed run wrote their rows.
        for (int i = attempt; i < 3000; i += 97)
            overwriteInPlace(
                m_tree.path("many/" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".vxp"),
                doublet(0.02 + 1e-5 * i));
        expectSameAsWithout("after a kill, attempt " + std::to_string(attempt));
    }
}

// A search that fills a new index makes it beside its place and puts it
// there only when complete: killed while it fills, it leaves no index at
// all, only a file of its own, which the next search removes.
TEST_F(IndexTest, AFirstSearchKilledWhileItFillsLeavesNoIndex)
{
    for (int i = 0; i < 3000; ++i)
        m_tree.file("many/" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".vxp",
                    doublet(0.01 + 1e-5 * i));
    const fs::path folder = fs::path(indexFile()).parent_path();
    const auto filling = [&] {
        std::vector<std::string> out;
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder))
                if (e.path().filename().string().find(".filling-") != std::string::npos)
                    out.push_back(e.path().filename().string());
        return out;
    };
    QProcess p;
    startProgram(p, {"index", "--jobs", "2", QString::fromStdString(m_tree.root())});
    ASSERT_TRUE(p.waitForStarted(10000));
    for (int wait = 0; wait < 2000 && filling().empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(p.state(), QProcess::Running) << "the run ended before it could be killed";
    p.kill();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_FALSE(fs::exists(indexFile()));
    EXPECT_EQ(filling().size(), 1u);

    expectSameAsWithout("after a first search was killed");
    EXPECT_TRUE(fs::exists(indexFile()));
    EXPECT_TRUE(filling().empty());
}

} // namespace
} // namespace faulttest
