// --index-only answers from the rows alone: on an indexed, unchanged tree
// every output of every search equals the search's own, whatever way the
// folder is written; after a change on disk it still gives what the index
// holds; it refuses, with status 2, a folder the index never saw whole.
// Each test has a cache folder of its own.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/designs.h"
#include "io/projectreader.h"
#include "run/filesearch.h"
#include "search/fnumber.h"
#include "tests/fault/faultfiles.h"
#include "tests/fault/programrun.h"
#include "tests/fault/scratchfolder.h"
#include "tests/support/vxpwriter.h"

namespace faulttest {
namespace {

namespace fs = std::filesystem;

// Replaces only the first surface's curvature of the sample project, so each value passed in gives
// a file with different contents. buildTree uses 0.01, 0.015, 0.02 and 0.03, which lets mixed-up
// rows show as different output instead of passing unseen.
std::vector<unsigned char> doublet(double firstCurvature)
{
    vxpfixture::VxpProject p = vxpfixture::sampleDoublet();
    p.surfaces[0].curvature = firstCurvature;
    return vxpfixture::writeVxp(p);
}

// Sets both the project's decentring section and surface 1's own decentreX, so the written file
// carries the two kinds of decentring at once.
std::vector<unsigned char> decentred()
{
    vxpfixture::VxpProject p = vxpfixture::sampleDoublet();
    // emplace() puts a fresh, empty section in place and returns a reference to it, so the items
    // are assigned to the stored section and not to a copy.
    p.decentring.emplace().items = {{"x  ", {0.01, 0.0, 0.0}}};
    p.surfaces[1].decentreX = 0.2;
    return vxpfixture::writeVxp(p);
}

// Every output a search can give, as arguments before FOLDER.
const std::vector<QStringList> searches{
    {"advanced"},
    {"advanced", "--explain"},
    {"advanced", "--explain", "--format", "jsonl"},
    {"advanced", "--explain", "--format", "tsv", "-0"},
    {"advanced", "--format", "dialog"},
    {"advanced", "--reverse"},
    {"advanced", "--lenses", "99:100", "--format", "dialog"},
    {"advanced", "--stats", "--back-focus", "1e9:"},
    {"photo", "--explain", "--f-number", "1:5"},
    {"photo", "--format", "tsv", "--sort", "fNumber", "--reverse"},
    {"photo", "--focal-length", "45:55", "--f-number", "2.5:3.2", "--closest", "4"},
    {"photo", "--closest", "3", "--format", "jsonl"},
    {"telescope", "--explain", "--stats"},
    {"micro", "--magnification", "-100:100", "--format", "jsonl", "--sort", "lensCount"},
};

// The arguments with option put right after the command.
QStringList withOption(QStringList args, const QString& option)
{
    // Index 1 is the place after the command: {"advanced", "--explain", F} becomes {"advanced",
    // "--index-only", "--explain", F}. The list must hold at least the command. It is taken by
    // value, so one argument list can serve both runs of a comparison.
    args.insert(1, option);
    return args;
}

// Compared byte for byte with the program's standard error. The folder follows directly, spelled
// as it was on the command line, so the trailing space belongs to the text.
const char* const ageLineStart = "vxpsearch: answered from the index of ";

// GoogleTest constructs a new fixture for each test, so no tree or index carries over. Within a
// test, the runs share m_env, which is how an index built by one run is found by the next.
class IndexOnlyTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test goes on with an invalid
    // folder. m_env can only be filled once the cache folder's path is known.
    void SetUp() override
    {
        ASSERT_TRUE(m_tree.valid() && m_cache.isValid());
        m_env = {QStringLiteral("XDG_CACHE_HOME=") + m_cache.path()};
    }

    // Where the default index is expected under XDG_CACHE_HOME. Tests use this path to check that
    // no index was made, to match messages that name it, and to change its rows through SQLite.
    std::string indexFile() const { return m_cache.path().toStdString() + "/vxpsearch/index.sqlite"; }

    // The program, started in folder `in` when it is given.
    ProgramRun run(const QStringList& arguments, const std::string& in = {}) const
    {
        // With `in` given, env's -C changes the folder in the child alone, so the test process
        // keeps its own working folder. A relative program path would then be looked up from `in`.
        if (in.empty())
            return runProgram(QStringLiteral(VXPSEARCH_PROGRAM), arguments, 60000, {}, m_env);
        return runProgram(QStringLiteral("/usr/bin/env"),
                          QStringList{"-C", QString::fromStdString(in), QStringLiteral(VXPSEARCH_PROGRAM)} +
                              arguments,
                          60000, {}, m_env);
    }

    // Names that test the order (case, files before folders, bytes that
    // are not UTF-8), a file the reader rejects and a decentred one.
    void buildTree()
    {
        // This name and the next two differ in case or first letter only; Alpha.vxp and alpha.vxp
        // need a file system that tells case apart, or one would overwrite the other.
        m_tree.file("beta.vxp", doublet(0.02));
        m_tree.file("Alpha.vxp", soundFile("Alpha"));
        m_tree.file("alpha.vxp", doublet(0.015));
        m_tree.file("a/z.vxp", soundFile("Z"));
        m_tree.file("a/A/deep.vxp", doublet(0.01));
        // 0xC9 followed by 't' is not a valid UTF-8 sequence, so this name breaks any path that is
        // converted to text and back with loss. The next file has a similar name in valid UTF-8.
        m_tree.file("\xc9t\xe9.vxp", soundFile("Latin-1 name"));
        m_tree.file("\xc3\xa9t\xc3\xa9.vxp", doublet(0.03));
        m_tree.file("B/decentred.vxp", decentred());
        std::vector<unsigned char> cut = soundFile("Cut");
        // Keeps the first 100 bytes of a sound file, so the file starts correctly and ends too
        // early.
        cut.resize(100);
        m_tree.file("B/bad.vxp", cut);
        // Sound contents under another extension: a difference in how the two searches pick files
        // by name would show in their output.
        m_tree.file("B/not-a-project.txt", soundFile("Text"));
    }

    // The age line must be first on standard error; the rest is what the
    // search wrote there.
    static QByteArray withoutAgeLine(const QByteArray& err, const std::string& folder)
    {
        // `folder` must be spelled exactly as it was passed to the program, trailing slash or "./"
        // included. With several folders, call this once for each, in order, on what the previous
        // call returned.
        const std::string start = ageLineStart + folder + " as it stood ";
        EXPECT_EQ(err.left(static_cast<qsizetype>(start.size())).toStdString(), start);
        const qsizetype end = err.indexOf('\n');
        // Without a newline there is nothing after the age line, so the result is empty and the
        // caller's comparison decides whether that is right.
        return end < 0 ? QByteArray() : err.mid(end + 1);
    }

    // Every search from the index gives the output, the messages and the
    // status of the same search of the files.
    void expectSameAsSearch(const std::string& folder, const std::string& in, const std::string& what)
    {
        // The checks are EXPECTs, so one differing search does not hide the others; `name` tells
        // which spelling and arguments failed.
        for (const QStringList& s : searches) {
            const QStringList args = s + QStringList{QString::fromStdString(folder)};
            // The reference run bypasses the index, so it neither reads from it nor changes what
            // the second run will answer from. Apart from that one option, both runs get identical
            // arguments.
            const ProgramRun search = run(withOption(args, "--no-index"), in);
            const ProgramRun fromIndex = run(withOption(args, "--index-only"), in);
            const std::string name = what + ": " + args.join(' ').toStdString();
            EXPECT_TRUE(search.finished && fromIndex.finished) << name;
            EXPECT_EQ(fromIndex.out.toStdString(), search.out.toStdString()) << name << "\n"
                                                                             << describe(fromIndex);
            EXPECT_EQ(withoutAgeLine(fromIndex.err, folder).toStdString(), search.err.toStdString()) << name;
            EXPECT_EQ(fromIndex.exitCode, search.exitCode) << name;
        }
    }

    ScratchFolder m_tree;
    QTemporaryDir m_cache;
    QStringList m_env;
};

// The index is built once, from the absolute root. Each other spelling must therefore be resolved
// to that same folder, while the output still shows paths the way the user wrote them, as the
// search does.
TEST_F(IndexOnlyTest, EveryOutputEqualsTheSearchOnAnUnchangedTreeHoweverTheFolderIsWritten)
{
    buildTree();
    const std::string root = m_tree.root();
    const std::string parent = fs::path(root).parent_path().string();
    const std::string name = fs::path(root).filename().string();
    // The link stands beside the tree and not in it, so walking the tree does not meet it.
    const std::string link = root + "-link";
    fs::create_directory_symlink(root, link);
    const ProgramRun built = run({"index", QString::fromStdString(root)});
    ASSERT_EQ(built.exitCode, 0) << describe(built);
    struct Spelling {
        const char* what;
        std::string folder;
        std::string in; // the working folder, if not this one
    };
    // The relative spellings only make sense from the parent: for a root /tmp/x they are x, ./x/
    // and x/a, run in /tmp.
    const Spelling spellings[] = {
        {"absolute", root, {}},
        {"with a trailing slash", root + "/", {}},
        {"through a symbolic link", link, {}},
        {"relative", name, parent},
        {"relative, with ./ and a trailing slash", "./" + name + "/", parent},
        {"a folder below, relative", name + "/a", parent},
    };
    for (const Spelling& s : spellings)
        expectSameAsSearch(s.folder, s.in, s.what);
    // Removes the link itself, not its target. It lies outside m_tree, so it has to be removed by
    // hand.
    fs::remove(link);
}

// Both folders are indexed by one command and then searched together, so sorting, --closest and
// --stats must work over the files of both, not folder by folder.
TEST_F(IndexOnlyTest, SeveralFoldersAreAnsweredAsOneSearch)
{
    buildTree();
    const QString first = QString::fromStdString(m_tree.path("a"));
    const QString second = QString::fromStdString(m_tree.path("B"));
    // The parent of both indexed folders. Having rows for a and B does not make the index complete
    // for the root, which also holds files of its own.
    const QString never = QString::fromStdString(m_tree.root());
    ASSERT_EQ(run({"index", first, second}).exitCode, 0);
    for (const QStringList& s : searches) {
        const QStringList args = s + QStringList{first, second};
        const ProgramRun search = run(withOption(args, "--no-index"));
        const ProgramRun fromIndex = run(withOption(args, "--index-only"));
        const std::string name = args.join(' ').toStdString();
        EXPECT_EQ(fromIndex.out.toStdString(), search.out.toStdString()) << name << "\n"
                                                                         << describe(fromIndex);
        EXPECT_EQ(fromIndex.exitCode, search.exitCode) << name;
        // An age line for each folder, in the order given, then what the search wrote.
        const QByteArray rest = withoutAgeLine(fromIndex.err, first.toStdString());
        // The first call has already taken off the line for `first`, so the line for `second` must
        // now be at the front.
        EXPECT_EQ(withoutAgeLine(rest, second.toStdString()).toStdString(), search.err.toStdString()) << name;
    }
    // One folder the index cannot answer for refuses the whole search.
    const ProgramRun refused = run({"advanced", "--index-only", first, never});
    EXPECT_EQ(refused.exitCode, 2);
    // No lines for `first` may come out either, although the index could answer for it: a partial
    // answer would look like a whole one.
    EXPECT_TRUE(refused.out.isEmpty()) << describe(refused);
}

TEST_F(IndexOnlyTest, ItAnswersWhatTheIndexHoldsWithoutLookingAtTheFiles)
{
    buildTree();
    const QString root = QString::fromStdString(m_tree.root());
    const QStringList search{"advanced", "--explain", "--format", "tsv", root};
    ASSERT_EQ(run({"index", root}).exitCode, 0);
    // Taken before any file changes, this is the output the index must keep giving until it is
    // refreshed.
    const ProgramRun before = run(withOption(search, "--no-index"));
    // Edited, removed, added and made unreadable to the reader.
    writeFile(m_tree.path("beta.vxp"), doublet(0.05));
    fs::remove(m_tree.path("alpha.vxp"));
    m_tree.file("a/new.vxp", soundFile("New"));
    writeFile(m_tree.path("a/z.vxp"), {'x'});
    // --no-index matters here: an ordinary search updates the index, and the next run would then
    // no longer show the old state.
    const ProgramRun after = run(withOption(search, "--no-index"));
    // Guards the test itself: if the edits did not alter the output, matching `before` would prove
    // nothing.
    ASSERT_NE(after.out, before.out);
    const ProgramRun fromIndex = run(withOption(search, "--index-only"));
    EXPECT_EQ(fromIndex.out.toStdString(), before.out.toStdString()) << describe(fromIndex);
    EXPECT_EQ(fromIndex.exitCode, before.exitCode);
    // Once brought up to date, it gives the tree as it is now.
    ASSERT_EQ(run({"index", root}).exitCode, 0);
    EXPECT_EQ(run(withOption(search, "--index-only")).out.toStdString(), after.out.toStdString());
}

TEST_F(IndexOnlyTest, AFolderTheIndexNeverSawWholeIsRefused)
{
    buildTree();
    const QString root = QString::fromStdString(m_tree.root());
    const QString below = QString::fromStdString(m_tree.path("a"));
    const QString beside = QString::fromStdString(m_tree.path("B"));
    const std::string file = indexFile();
    const std::string runFirst = "; run 'vxpsearch index ";

    // No index at all: none is made by asking.
    const ProgramRun none = run({"photo", "--index-only", root});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_EQ(none.err.toStdString(),
              "vxpsearch: there is no index " + file + runFirst + root.toStdString() + "' first\n");
    EXPECT_FALSE(fs::exists(file));

    // Only a folder below, and one beside, were indexed.
    ASSERT_EQ(run({"index", below}).exitCode, 0);
    // An ordinary search, without the index command, also leaves its folder fully indexed.
    ASSERT_EQ(run({"advanced", beside}).exitCode, 0);
    for (const QStringList& args : {QStringList{"photo", "--index-only", root},
                                    QStringList{"advanced", "--index-only", "--format", "tsv", root}}) {
        const ProgramRun refused = run(args);
        EXPECT_EQ(refused.exitCode, 2) << describe(refused);
        EXPECT_TRUE(refused.out.isEmpty()) << describe(refused);
        EXPECT_EQ(refused.err.toStdString(),
                  "vxpsearch: index " + file + " has never been brought up to date for " +
                      root.toStdString() + runFirst + root.toStdString() + "' first\n");
    }
    // Those two, and a folder below one, are answered.
    for (const QString& folder : {below, beside, QString::fromStdString(m_tree.path("a/A"))}) {
        // a/A was never named to the program, but it lies below `a`, which was indexed whole.
        const ProgramRun answered = run({"advanced", "--index-only", folder});
        EXPECT_EQ(answered.out, run({"advanced", "--no-index", folder}).out) << folder.toStdString();
        EXPECT_TRUE(answered.err.startsWith(ageLineStart)) << describe(answered);
    }
}

// An index of another schema, or a damaged one, is made anew as a search
// would make it, and then has nothing to answer with; one this program
// made but no longer in write-ahead logging answers as any other.
TEST_F(IndexOnlyTest, AnIndexOfAnotherVersionOrDamagedIsNotTrusted)
{
    buildTree();
    const QString root = QString::fromStdString(m_tree.root());
    const auto onDatabase = [](const std::string& file, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> spoil;
        const char* notice; // empty: the index answers
    };
    const std::vector<Case> cases{
        {"another schema", [&](const std::string& f) { onDatabase(f, "PRAGMA user_version=1"); },
         "was made by another version of vxpsearch; made anew"},
        {"a damaged header",
         [](const std::string& f) {
             std::FILE* out = std::fopen(f.c_str(), "r+b");
             ASSERT_NE(out, nullptr);
             std::fputs("not a database at all", out);
             std::fclose(out);
         },
         "was damaged; moved aside to "},
        {"a rollback journal", [&](const std::string& f) { onDatabase(f, "PRAGMA journal_mode=DELETE"); },
         ""},
    };
    const ProgramRun search = run({"advanced", "--no-index", root});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_cache.path().toStdString() + "/vxpsearch");
        ASSERT_EQ(run({"index", root}).exitCode, 0);
        c.spoil(indexFile());
        const ProgramRun fromIndex = run({"advanced", "--index-only", root});
        ASSERT_TRUE(fromIndex.finished);
        if (*c.notice == '\0') {
            EXPECT_EQ(fromIndex.exitCode, search.exitCode) << describe(fromIndex);
            EXPECT_EQ(fromIndex.out.toStdString(), search.out.toStdString());
            EXPECT_EQ(withoutAgeLine(fromIndex.err, root.toStdString()).toStdString(),
                      search.err.toStdString());
            continue;
        }
        EXPECT_EQ(fromIndex.exitCode, 2) << describe(fromIndex);
        EXPECT_TRUE(fromIndex.out.isEmpty()) << describe(fromIndex);
        const std::string err = fromIndex.err.toStdString();
        EXPECT_NE(err.find(c.notice), std::string::npos) << err;
        EXPECT_NE(err.find("has never been brought up to date for"), std::string::npos) << err;
        // Made anew, it holds the right schema, and a second try says only that.
        const ProgramRun again = run({"advanced", "--index-only", root});
        EXPECT_EQ(again.exitCode, 2);
        EXPECT_EQ(again.err.toStdString().find(c.notice), std::string::npos) << again.err.toStdString();
    }
}

TEST_F(IndexOnlyTest, TheAgeLineSaysHowOldTheAnswerIs)
{
    buildTree();
    const QString root = QString::fromStdString(m_tree.root());
    ASSERT_EQ(run({"index", root}).exitCode, 0);
    // An hour and a half ago, as a shared index on another machine may say.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(indexFile().c_str(), &db), SQLITE_OK);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // 5,430 seconds are 90 and a half minutes. The spare half minute lets the run start up to
    // about 29 seconds later and still report 90 whole minutes.
    const long long then =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - 5'430'000'000'000LL;
    // Without a WHERE clause, the time is set for every folder row. It is stored in nanoseconds
    // since the epoch.
    const std::string update = "UPDATE folders SET refreshed = " + std::to_string(then);
    ASSERT_EQ(sqlite3_exec(db, update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    QStringList env = m_env;
    // Fixes the time zone the program prints in, so the expected offset can be written as +0000 on
    // any machine.
    env.append(QStringLiteral("TZ=UTC"));
    const ProgramRun answered =
        runProgram(QStringLiteral(VXPSEARCH_PROGRAM), {"photo", "--index-only", root}, 60000, {}, env);
    // Whole division drops the fraction of a second, as the printed time has none.
    const std::time_t t = static_cast<std::time_t>(then / 1'000'000'000);
    std::tm parts{};
    ::gmtime_r(&t, &parts);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S +0000", &parts);
    // Takes the first line with its newline. If there is none, indexOf gives -1, left(0) is empty
    // and the check fails.
    EXPECT_EQ(answered.err.left(answered.err.indexOf('\n') + 1).toStdString(),
              std::string(ageLineStart) + root.toStdString() + " as it stood 90 minutes ago (" + date +
                  ")\n");
}

TEST_F(IndexOnlyTest, ARowThatCannotBeReadIsNamedNotDropped)
{
    buildTree();
    const QString root = QString::fromStdString(m_tree.root());
    ASSERT_EQ(run({"index", root}).exitCode, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(indexFile().c_str(), &db), SQLITE_OK);
    // Overwrites one row's facts with two bytes that cannot be decoded. The cast lets LIKE match
    // the path as text even where it is stored as bytes.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE files SET facts = x'0102' WHERE CAST(path AS TEXT) LIKE '%/beta.vxp'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // An UPDATE that matches no row also returns SQLITE_OK, so the count is what shows that the
    // row was really spoilt.
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
    const ProgramRun answered = run({"advanced", "--index-only", root});
    EXPECT_EQ(answered.exitCode, 0);
    EXPECT_FALSE(answered.out.contains("beta.vxp"));
    const std::string line = "vxpsearch: " + m_tree.path("beta.vxp") +
                             ": the index's row of this file cannot be read; run 'vxpsearch index " +
                             root.toStdString() + "' first\n";
    // Searched for anywhere in the text, since the age line and the message about bad.vxp are
    // written to standard error too.
    EXPECT_NE(answered.err.toStdString().find(line), std::string::npos) << describe(answered);
    // The search itself reads the file again.
    EXPECT_EQ(run({"advanced", root}).out, run({"advanced", "--no-index", root}).out);
}

// The index is built as root and queried as user 65534, who can write neither the file nor its
// folder, so SQLite cannot create a journal or lock file beside it.
TEST_F(IndexOnlyTest, AReadOnlyIndexAndTreeCanBeQueried)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs the search as another user, which needs root";
    buildTree();
    const std::string shared = m_tree.root() + "-index";
    fs::create_directories(shared);
    const QString file = QString::fromStdString(shared + "/index.sqlite");
    const QString root = QString::fromStdString(m_tree.root());
    ASSERT_EQ(run({"index", "--index", file, root}).exitCode, 0);
    // Anyone may read the tree and the index; nobody but root may write either.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(m_tree.root()))
        fs::permissions(e.path(), e.is_directory()
                                      ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec
                                      : fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::others_read);
    // The recursive iterator yields what is below the root but not the root itself, which needs
    // its own permissions.
    fs::permissions(m_tree.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file.toStdString(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const auto before = fs::last_write_time(file.toStdString());
    // setpriv changes user and group before starting the program. Clearing the supplementary
    // groups keeps root's groups from granting access the test means to exclude.
    const QStringList asNobody{"--reuid=65534", "--regid=65534", "--clear-groups",
                               QStringLiteral(VXPSEARCH_PROGRAM)};
    for (const QStringList& s : searches) {
        const QStringList args = s + QStringList{"--index", file, root};
        const ProgramRun fromIndex =
            runProgram(QStringLiteral("/usr/bin/setpriv"), asNobody + withOption(args, "--index-only"), 60000,
                       {}, m_env);
        // The reference runs as root on the files themselves; only the index run is limited to
        // reading.
        const ProgramRun search = run(withOption(s + QStringList{root}, "--no-index"));
        const std::string name = s.join(' ').toStdString();
        EXPECT_EQ(fromIndex.out.toStdString(), search.out.toStdString()) << name << "\n"
                                                                         << describe(fromIndex);
        EXPECT_EQ(withoutAgeLine(fromIndex.err, root.toStdString()).toStdString(), search.err.toStdString())
            << name;
        EXPECT_EQ(fromIndex.exitCode, search.exitCode) << name;
    }
    // The permission changes came before `before` was taken and do not alter the write time
    // anyway, so a difference could only come from a write to the index.
    EXPECT_EQ(fs::last_write_time(file.toStdString()), before);
    fs::permissions(file.toStdString(), fs::perms::owner_write, fs::perm_options::add);
    // The shared folder lies outside m_tree and is removed here by hand.
    fs::remove_all(shared);
}

// The files a range search reads from the index are every file it can
// match: the same output as the search of the files, for bounds at exactly
// the values the files have and a few steps of the last digit either side,
// where a bound the index compares the wrong way, or widens too little for
// a quantity it keeps in another form, loses or gains a file.
class IndexOnlyRangeTest : public IndexOnlyTest {
protected:
    struct Stored {
        search::Facts facts;
        double fNumber; // f'/D, as the photographic search reads D
    };

    // A mix of the designs an archive holds, the reader's rejections and
    // decentred files among them, and systems whose quantities are no
    // numbers or infinite: one without a stop, one without power.
    void buildMixedTree()
    {
        std::mt19937_64 rng(20270104);
        for (int i = 0; i < 180; ++i) {
            const vxpbench::Design design = vxpbench::designOf(static_cast<std::uint64_t>(i));
            const std::string folder = i % 3 == 0 ? "" : i % 3 == 1 ? "a/" : "b/c/";
            m_tree.file(folder + std::string(vxpbench::designName(design)) + "-" + std::to_string(i) + ".vxp",
                        vxpbench::designFile(design, rng));
        }
        vxpfixture::VxpProject stopless = vxpfixture::sampleDoublet();
        stopless.stopSurface = 0;
        m_tree.file("stopless.vxp", vxpfixture::writeVxp(stopless));
        vxpfixture::VxpProject window = vxpfixture::sampleDoublet();
        for (vxpfixture::VxpSurface& s : window.surfaces)
            s.curvature = 0.0;
        m_tree.file("window.vxp", vxpfixture::writeVxp(window));
    }

    // The facts of every file that loads, coaxial and with both ends.
    std::vector<Stored> storedFacts() const
    {
        std::vector<Stored> out;
        io::ProjectReader reader;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(m_tree.root())) {
            if (!e.is_regular_file())
                continue;
            const run::LoadedFile loaded = run::loadFile(reader, e.path().string());
            if (!loaded.message && loaded.facts.coaxial && loaded.facts.hasEnds)
                out.push_back({loaded.facts, search::fNumber(loaded.facts).value});
        }
        return out;
    }

    // How many indexes of the rows the database holds.
    static int indexCount(const std::string& file)
    {
        sqlite3* db = nullptr;
        int count = -1;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(
                db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'files'", -1, &s,
                nullptr);
            if (s && sqlite3_step(s) == SQLITE_ROW)
                count = sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return count;
    }

    static std::string number(double x)
    {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", x);
        return text;
    }

    // --option=v:v, --option=v: and --option=:v for the value of a few files
    // of each kind the tab takes, prefix (a kind) before the range.
    static void addBounds(std::vector<QStringList>& cases, const QStringList& tab, const QString& option,
                          const std::vector<double>& values, const std::string& prefix = {},
                          bool oneSided = true)
    {
        for (const double v : values) {
            if (!std::isfinite(v))
                continue;
            const std::string at = number(v);
            std::vector<std::string> ranges{at + ":" + at};
            if (oneSided) {
                ranges.push_back(at + ":");
                ranges.push_back(":" + at);
            }
            for (const std::string& r : ranges)
                cases.push_back(tab + QStringList{option + "=" + QString::fromStdString(prefix + r)});
        }
    }

    // The values of the first and of a later file for which `of` gives a
    // number, among those whose kinds the tab takes.
    template <class Of, class Takes>
    static std::vector<double> someValues(const std::vector<Stored>& stored, Takes takes, Of of)
    {
        std::vector<double> values;
        for (const Stored& s : stored)
            if (takes(s.facts) && !std::isnan(of(s)))
                values.push_back(of(s));
        if (values.size() > 2)
            values = {values.front(), values[values.size() / 2]};
        return values;
    }
};

TEST_F(IndexOnlyRangeTest, EveryRangeCriterionGivesTheSearchsOutput)
{
    buildMixedTree();
    const QString root = QString::fromStdString(m_tree.root());
    ASSERT_EQ(run({"index", root}).exitCode, 0);
    const std::vector<Stored> stored = storedFacts();
    ASSERT_GT(stored.size(), 100u);

    const auto photoKind = [](const search::Facts& f) { return !f.objectFinite && f.imageFinite; };
    const auto telescopeKind = [](const search::Facts& f) { return !f.objectFinite && !f.imageFinite; };
    const auto microKind = [](const search::Facts& f) { return f.objectFinite && f.imageFinite; };
    const auto anyKind = [](const search::Facts&) { return true; };
    const auto frontStop = [](const search::Facts& f) { return f.stopKind == 'p'; };
    const auto diameterStop = [](const search::Facts& f) { return f.stopKind == 'd'; };
    const QStringList photo{"photo"}, telescope{"telescope"}, micro{"micro"}, advanced{"advanced"};
    using S = Stored;

    std::vector<QStringList> cases{
        // Negative ranges, wide ranges, ranges that hold no file and both
        // bounds of fixed groups, as typed.
        {"telescope", "--magnification=-10:-2"},
        {"telescope", "--magnification=-1e6:0", "--field=0.5:"},
        {"micro", "--magnification=-11:-0.5", "--field=:30"},
        {"micro", "--aperture=0.1:0.25", "--magnification=-100:100"},
        {"photo", "--focal-length=-1e9:1e9", "--f-number=1:100"},
        {"photo", "--focal-length=45:55", "--f-number=2.5:3.2"},
        {"photo", "--focal-length=-200:-1"},
        {"photo", "--f-number=-8:-1"},
        {"photo", "--f-number=-8:8"},
        {"advanced", "--front-segment=-1e9:0", "--object", "near"},
        {"advanced", "--image-size=-50:50", "--lenses=1:2"},
        {"advanced", "--wavelengths=0.5:0.6", "--magnification=0:1"},
        {"advanced", "--aperture=diameter:0:1e6", "--length=surfaces:0:200"},
        {"advanced", "--aperture=back:-1:1", "--back-segment=gauss:-1e9:1e9"},
        {"advanced", "--length=image:-1e9:1e9", "--image", "far"},
        {"advanced", "--object-size=-90:90", "--focal-length=:0"},
    };

    // Photographic lenses: f', the F-number (its steps either side too, the
    // quotient the index keeps being the rule's the other way round) and
    // the field.
    addBounds(cases, photo, "--focal-length",
              someValues(stored, photoKind, [](const S& s) { return s.facts.paraxial.backFocalLength; }));
    std::vector<double> fNumbers;
    for (const Stored& s : stored)
        if (photoKind(s.facts) && std::isfinite(s.fNumber) && s.fNumber > 0 && fNumbers.size() < 8) {
            double k = s.fNumber;
            for (int step = 0; step < 3; ++step)
                k = std::nextafter(k, 0.0);
            for (int step = 0; step < 7; ++step, k = std::nextafter(k, 1e9))
                fNumbers.push_back(k);
        }
    addBounds(cases, photo, "--f-number", fNumbers, {}, false);
    // A bound a step past the quotient that the rule, dividing by the bound,
    // still lets the file through.
    int pastTheQuotient = 0;
    for (const Stored& s : stored) {
        const double f = s.facts.paraxial.backFocalLength;
        const double D = search::fNumber(s.facts).entrancePupilDiameter;
        if (!photoKind(s.facts) || !(D > 0) || !std::isfinite(s.fNumber) || pastTheQuotient >= 4)
            continue;
        const double above = std::nextafter(s.fNumber, 1e9), below = std::nextafter(s.fNumber, 0.0);
        if (!(f / above < D)) {
            cases.push_back({"photo", QString::fromStdString("--f-number=" + number(above) + ":1e9")});
            ++pastTheQuotient;
        }
        if (!(f / below > D)) {
            cases.push_back({"photo", QString::fromStdString("--f-number=1e-9:" + number(below))});
            ++pastTheQuotient;
        }
    }
    ASSERT_GT(pastTheQuotient, 0) << "no file shows the rounding of the quotient";
    addBounds(cases, photo, "--field", someValues(stored, photoKind, [](const S& s) {
                  return std::fabs(2.0 * s.facts.objectFieldAngle);
              }));

    // Telescopes: the signed magnification, the pupil of a front aperture, the field.
    addBounds(cases, telescope, "--magnification",
              someValues(stored, telescopeKind, [](const S& s) { return s.facts.paraxial.magnification; }));
    addBounds(cases, telescope, "--pupil",
              someValues(
                  stored, [&](const search::Facts& f) { return telescopeKind(f) && frontStop(f); },
                  [](const S& s) { return 2.0 * s.facts.aperture; }));
    addBounds(cases, telescope, "--field", someValues(stored, telescopeKind, [](const S& s) {
                  return std::fabs(2.0 * s.facts.objectFieldAngle);
              }));

    // Microscope objectives: magnification, object field, front aperture.
    addBounds(cases, micro, "--magnification",
              someValues(stored, microKind, [](const S& s) { return s.facts.paraxial.magnification; }));
    addBounds(cases, micro, "--field",
              someValues(stored, microKind, [](const S& s) { return std::fabs(2.0 * s.facts.objectSize); }));
    addBounds(cases, micro, "--aperture",
              someValues(stored, frontStop, [](const S& s) { return s.facts.aperture; }));

    // The advanced tab: each range at a stored value, the fixed groups with
    // both bounds at it.
    const auto objectSize = [](const S& s) {
        return s.facts.objectFinite ? s.facts.objectSize : s.facts.objectFieldAngle;
    };
    const auto imageSize = [](const S& s) {
        return s.facts.imageFinite ? s.facts.imageSize : s.facts.imageFieldAngle;
    };
    addBounds(cases, advanced, "--focal-length",
              someValues(stored, anyKind, [](const S& s) { return s.facts.paraxial.backFocalLength; }));
    addBounds(cases, advanced, "--object-size", someValues(stored, microKind, objectSize));
    addBounds(cases, advanced, "--front-segment",
              someValues(stored, microKind, [](const S& s) { return s.facts.objectPosition; }), {}, false);
    addBounds(cases, advanced, "--image-size", someValues(stored, anyKind, imageSize), {}, false);
    addBounds(cases, advanced, "--back-segment",
              someValues(
                  stored, [](const search::Facts& f) { return !f.imageParaxialPlane; },
                  [](const S& s) { return s.facts.imageDistance; }),
              "surface:", false);
    addBounds(cases, advanced, "--back-segment",
              someValues(
                  stored, [](const search::Facts& f) { return f.imageParaxialPlane; },
                  [](const S& s) { return s.facts.paraxial.imagePosition + s.facts.imageDistance; }),
              "gauss:", false);
    addBounds(cases, advanced, "--aperture",
              someValues(stored, diameterStop, [](const S& s) { return 2.0 * s.facts.aperture; }),
              "diameter:", false);
    addBounds(cases, advanced, "--length",
              someValues(stored, anyKind, [](const S& s) { return s.facts.axialLength; }), "image:", false);
    addBounds(cases, advanced, "--length",
              someValues(stored, anyKind, [](const S& s) { return s.facts.spacesLength; }),
              "surfaces:", false);
    addBounds(cases, advanced, "--lenses",
              someValues(stored, anyKind, [](const S& s) { return double(s.facts.lensCount); }), {}, false);
    // The span must overlap: a range that ends at the shortest wavelength,
    // and one that starts at the longest.
    for (const double shortest :
         someValues(stored, anyKind, [](const S& s) { return s.facts.minWavelength; }))
        cases.push_back({"advanced", QString::fromStdString("--wavelengths=0.1:" + number(shortest))});
    for (const double longest : someValues(stored, anyKind, [](const S& s) { return s.facts.maxWavelength; }))
        cases.push_back({"advanced", QString::fromStdString("--wavelengths=" + number(longest) + ":5")});
    addBounds(cases, advanced, "--magnification", someValues(stored, anyKind, [](const S& s) {
                  return std::fabs(s.facts.paraxial.magnification);
              }));

    // An index made by vxpsearch index, which keeps the rows in the order
    // of the values a search mostly narrows by too, and one filled by a
    // search, which does not: the two ways rows are read.
    const QString searched = m_cache.path() + "/searched.sqlite";
    ASSERT_EQ(run({"advanced", "--index", searched, root}).exitCode, 0);
    EXPECT_GT(indexCount(indexFile()), indexCount(searched.toStdString()));
    int matched = 0;
    for (const QStringList& c : cases) {
        const QStringList args = c + QStringList{root};
        const ProgramRun search = run(withOption(args, "--no-index"));
        matched += search.exitCode == 0 ? 1 : 0;
        for (const QStringList& index : {QStringList{}, QStringList{"--index", searched}}) {
            const ProgramRun fromIndex = run(withOption(args, "--index-only") + index);
            const std::string name = (args + index).join(' ').toStdString();
            ASSERT_TRUE(search.finished && fromIndex.finished) << name;
            EXPECT_EQ(fromIndex.out.toStdString(), search.out.toStdString()) << name;
            EXPECT_EQ(withoutAgeLine(fromIndex.err, root.toStdString()).toStdString(),
                      search.err.toStdString())
                << name;
            EXPECT_EQ(fromIndex.exitCode, search.exitCode) << name;
        }
    }
    // Most of the bounds sit at a file's own value, which it matches.
    EXPECT_GT(matched, static_cast<int>(cases.size()) / 2);
}

// The rows are read on several threads, each a part of them cut where
// folders begin and end, and written part after part: on a tree whose files
// lie at every level, in folders of every size (empty ones, ones with only
// subfolders, names that differ in case only), any number of threads gives
// the search's output, from the folder the index was made for and from a
// folder below it, for a search that tests every row and for ones that look
// their rows up, of few rows and of many.
TEST_F(IndexOnlyRangeTest, ReadingOnManyThreadsGivesTheSearchsOutput)
{
    std::mt19937_64 rng(20270104);
    int n = 0;
    const auto add = [&](const std::string& folder, int count) {
        for (int k = 0; k < count; ++k, ++n) {
            const vxpbench::Design design = vxpbench::designOf(static_cast<std::uint64_t>(n));
            m_tree.file(folder + std::string(vxpbench::designName(design)) + "-" + std::to_string(n) + ".vxp",
                        vxpbench::designFile(design, rng));
        }
    };
    add("", 7);
    for (int d = 0; d < 9; ++d) {
        const std::string top = (d % 4 == 1 ? "D" : "d") + std::to_string(d) + "/";
        if (d % 3 != 2)
            add(top, 1 + d % 4 * 5);
        for (int sub = 0; sub < d % 4; ++sub) {
            const std::string below = top + "s" + std::to_string(sub) + "/";
            add(below, 1 + (d + sub) % 5 * 4);
            if (sub == 1)
                add(below + "deep/", 9);
        }
        m_tree.folder(top + "empty");
    }
    add("\xc9t\xe9/", 3);
    add("zz/", 1);
    // Two folders of more rows than a part is written in at once, the
    // first written in pieces while it is read, the second read ahead.
    const std::vector<unsigned char> same = soundFile();
    for (const char* big : {"big/", "big2/"})
        for (int k = 0; k < 1100; ++k)
            m_tree.file(big + std::to_string(k) + ".vxp", same);
    const std::string root = m_tree.root();
    const std::string below = m_tree.path("d3");
    ASSERT_EQ(run({"index", QString::fromStdString(root)}).exitCode, 0);
    const QString searched = m_cache.path() + "/searched.sqlite";
    ASSERT_EQ(run({"advanced", "--index", searched, QString::fromStdString(root)}).exitCode, 0);
    const std::vector<QStringList> cases{
        {"advanced"},
        {"advanced", "-0", "--format", "jsonl"},
        {"advanced", "--reverse"},
        {"photo", "--focal-length=45:55", "--f-number=2.5:3.2"},
        {"micro", "--magnification=-11:-0.5"},
        // The sound doublets' focal length: a range of more rows than the
        // parts it is cut into, by their keys.
        {"photo", "--focal-length=90:110"},
    };
    for (const std::string& folder : {root, below}) {
        for (const QStringList& c : cases) {
            const QStringList args = c + QStringList{QString::fromStdString(folder)};
            const ProgramRun search = run(withOption(args, "--no-index"));
            ASSERT_TRUE(search.finished);
            for (const char* jobs : {"1", "2", "3", "8", "16"}) {
                for (const QStringList& index : {QStringList{}, QStringList{"--index", searched}}) {
                    const ProgramRun fromIndex =
                        run(withOption(args, "--index-only") + QStringList{"--jobs", jobs} + index);
                    const std::string name =
                        (args + QStringList{"--jobs", jobs} + index).join(' ').toStdString();
                    ASSERT_TRUE(fromIndex.finished) << name;
                    EXPECT_EQ(fromIndex.out.toStdString(), search.out.toStdString()) << name;
                    EXPECT_EQ(withoutAgeLine(fromIndex.err, folder).toStdString(), search.err.toStdString())
                        << name;
                    EXPECT_EQ(fromIndex.exitCode, search.exitCode) << name;
                }
            }
        }
    }
}

} // namespace
} // namespace faulttest
