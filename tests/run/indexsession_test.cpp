// run.indexsession: a search that uses the index drops the row of a file
// that is gone, even when another writer adds the row of a new file while
// the search runs. The other writer's commit is put between the session's
// count of the rows it began with and its lookups, where the new row made
// the count look as if no row were left over.
#include "run/indexsession.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "index/factindex.h"
#include "index/filestamp.h"
#include "index/indexlocation.h"
#include "io/projectreader.h"
#include "outcomes.h"
#include "projectfiles.h"
#include "run/filescan.h"
#include "run/filesearch.h"
#include "run/indexonly.h"
#include "scratchtree.h"

namespace {
namespace fs = std::filesystem;
using run::testing::addProject;
using run::testing::ScratchTree;
using run::testing::singlet;

const run::NotingTest everything = [](const search::Facts& facts, std::any&) {
    return run::testing::titleTest(facts);
};

// Who writes rows below the folder while the search runs.
enum class OtherWriter {
    Index,         // another process's index, as vxpsearch index writes it
    StoppedSearch, // another search of the folder, stopped before its end
};

// Writes the rows of `files` (paths below root) as the other writer does.
void writeRows(OtherWriter writer, const ScratchTree& tree, const run::IndexChoice& choice,
               const std::vector<std::string>& files)
{
    const std::string root = tree.rootBytes();
    io::ProjectReader reader;
    if (writer == OtherWriter::StoppedSearch) {
        run::IndexSession other(root, choice);
        for (const std::string& f : files) {
            run::ListedFile listed;
            listed.path = tree.pathBytes(f);
            other.searchFile(reader, listed, everything);
        }
        return; // no finish: the rows it stored are committed as it closes
    }
    std::string problem, notice;
    std::unique_ptr<fileindex::FactIndex> index =
        fileindex::FactIndex::open(choice.file, run::scanKeyOrder(), problem, notice);
    ASSERT_TRUE(index) << problem;
    const std::string key = *fileindex::folderKey(root);
    for (const std::string& f : files) {
        const std::string path = tree.pathBytes(f);
        const run::LoadedFile loaded = run::loadFile(reader, path);
        ASSERT_FALSE(loaded.message) << f;
        index->store(key + "/" + f, fileindex::Row{*fileindex::stampOf(path), fileindex::nowNs(), ::geteuid(),
                                                   std::nullopt, loaded.facts});
    }
    ASSERT_FALSE(index->flush());
}

struct Case {
    const char* name;
    bool indexedBefore; // a search filled the index before the files changed
    OtherWriter writer;
};

TEST(IndexSession, TheRowOfAGoneFileIsDroppedWhileAnotherWriterAddsRows)
{
    const Case cases[] = {
        {"rows counted, then another index writes the new file's row", true, OtherWriter::Index},
        {"rows counted, then a search stopped midway writes it", true, OtherWriter::StoppedSearch},
        {"no rows yet, then another index writes the rows of both files", false, OtherWriter::Index},
        {"no rows yet, then a search stopped midway writes them", false, OtherWriter::StoppedSearch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchTree tree;
        QTemporaryDir cache;
        ASSERT_TRUE(tree.valid() && cache.isValid());
        run::IndexReport report;
        run::IndexChoice choice;
        choice.use = run::IndexChoice::Use::File;
        choice.file = cache.path().toStdString() + "/index.sqlite";
        choice.report = &report;
        const std::string root = tree.rootBytes();

        addProject(tree, "a.vxp", singlet("yes a", 40.0));
        addProject(tree, "sub/b.vxp", singlet("yes b", 50.0));
        addProject(tree, "gone.vxp", singlet("yes gone", 60.0));
        if (c.indexedBefore) {
            run::searchFolder(
                root, everything, 1, [](int, const std::string&, const run::FileResult&) {}, {}, nullptr,
                choice);
            ASSERT_TRUE(report.upToDate);
        }
        addProject(tree, "new.vxp", singlet("yes new", 70.0));

        run::IndexSession session(root, choice);
        session.awaitCount();
        // The other writer saw gone.vxp before it was deleted, and new.vxp.
        writeRows(c.writer, tree, choice,
                  c.indexedBefore ? std::vector<std::string>{"new.vxp"}
                                  : std::vector<std::string>{"gone.vxp", "new.vxp"});
        fs::remove(tree.rootPath() / "gone.vxp");

        io::ProjectReader reader;
        run::scanListedFiles(root, session.wantsStamps(), [&](const run::ListedFile& file) {
            session.searchFile(reader, file, everything);
        });
        report = {};
        session.finish();
        EXPECT_TRUE(report.upToDate);
        // A new index is the search's own until it completes: the rows the
        // other writer wrote meanwhile, into an index of its own that it
        // never completed, never reach it and leave nothing to drop.
        EXPECT_EQ(report.dropped, c.indexedBefore ? 1 : 0);

        std::string problem, notice;
        const std::unique_ptr<fileindex::FactIndex> index =
            fileindex::FactIndex::open(choice.file, run::scanKeyOrder(), problem, notice);
        ASSERT_TRUE(index) << problem;
        const std::string key = *fileindex::folderKey(root);
        const std::unique_ptr<fileindex::FactIndex::Lookup> lookup = index->lookup();
        ASSERT_TRUE(lookup);
        EXPECT_FALSE(lookup->find(key + "/gone.vxp"));
        EXPECT_TRUE(lookup->find(key + "/new.vxp"));

        std::vector<std::string> listed;
        run::IndexOnlySearch fromIndex(root, choice);
        fromIndex.run(everything,
                      [&](int, const std::string& path, const run::FileResult&) { listed.push_back(path); });
        const std::vector<std::string> expected{tree.pathBytes("a.vxp"), tree.pathBytes("new.vxp"),
                                                tree.pathBytes("sub/b.vxp")};
        EXPECT_EQ(listed, expected);
    }
}

// A writer slower than the search: its listing began while late.vxp was
// as it first was, and it commits that file's row only once a search that
// began later, after late.vxp was deleted or rewritten, has finished. The
// later listing decides: a search from the index alone does not name the
// deleted file, and gives the rewritten file's new facts.
enum class Change { Deleted, Rewritten };
enum class SlowWriter {
    Index,  // opened before the change, stores and commits its row after the search
    Search, // a search that read the files before the change and finishes after
};

// The title of each file a search from the index alone lists.
std::vector<std::pair<std::string, std::string>> fromIndexAlone(const std::string& root,
                                                                const run::IndexChoice& choice)
{
    const run::NotingTest noteTitle = [](const search::Facts& facts, std::any& notes) {
        notes = facts.title;
        return run::testing::titleTest(facts);
    };
    std::vector<std::pair<std::string, std::string>> listed;
    run::IndexOnlySearch fromIndex(root, choice);
    fromIndex.run(noteTitle, [&](int, const std::string& path, const run::FileResult& result) {
        const std::string* title = std::any_cast<std::string>(&result.notes);
        listed.emplace_back(path, title ? *title : "");
    });
    return listed;
}

TEST(IndexSession, AWriterWhoseListingBeganEarlierNeverUndoesALaterSearch)
{
    struct LateCase {
        const char* name;
        Change change;
        SlowWriter writer;
    };
    const LateCase cases[] = {
        {"an index run commits a deleted file's row", Change::Deleted, SlowWriter::Index},
        {"an index run commits a rewritten file's old row", Change::Rewritten, SlowWriter::Index},
        {"a search that saw a deleted file finishes last", Change::Deleted, SlowWriter::Search},
        {"a search that saw a rewritten file's old bytes finishes last", Change::Rewritten,
         SlowWriter::Search},
    };
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchTree tree;
        QTemporaryDir cache;
        ASSERT_TRUE(tree.valid() && cache.isValid());
        run::IndexChoice choice;
        choice.use = run::IndexChoice::Use::File;
        choice.file = cache.path().toStdString() + "/index.sqlite";
        const std::string root = tree.rootBytes();
        const auto searchWhole = [&] {
            run::searchFolder(
                root, everything, 1, [](int, const std::string&, const run::FileResult&) {}, {}, nullptr,
                choice);
        };

        addProject(tree, "a.vxp", singlet("yes a", 40.0));
        addProject(tree, "sub/b.vxp", singlet("yes b", 50.0));
        searchWhole(); // the index in place, the folder marked
        addProject(tree, "late.vxp", singlet("yes first", 60.0));

        // The slow writer lists the folder and reads late.vxp as it first is.
        std::unique_ptr<fileindex::FactIndex> slowIndex;
        std::unique_ptr<run::IndexSession> slowSearch;
        std::optional<fileindex::Row> lateRow;
        io::ProjectReader reader;
        if (c.writer == SlowWriter::Index) {
            std::string problem, notice;
            slowIndex = fileindex::FactIndex::open(choice.file, run::scanKeyOrder(), problem, notice);
            ASSERT_TRUE(slowIndex) << problem;
            const std::string path = tree.pathBytes("late.vxp");
            const run::LoadedFile loaded = run::loadFile(reader, path);
            ASSERT_FALSE(loaded.message);
            lateRow = fileindex::Row{*fileindex::stampOf(path), fileindex::nowNs(), ::geteuid(), std::nullopt,
                                     loaded.facts};
        } else {
            slowSearch = std::make_unique<run::IndexSession>(root, choice);
            run::scanListedFiles(root, slowSearch->wantsStamps(), [&](const run::ListedFile& file) {
                slowSearch->searchFile(reader, file, everything);
            });
        }

        if (c.change == Change::Deleted)
            fs::remove(tree.rootPath() / "late.vxp");
        else
            addProject(tree, "late.vxp", singlet("yes second, longer", 61.0));
        searchWhole(); // began after the change, finishes before the slow writer

        if (slowIndex) {
            slowIndex->store(*fileindex::folderKey(root) + "/late.vxp", std::move(*lateRow));
            ASSERT_FALSE(slowIndex->flush());
            slowIndex.reset();
        } else {
            slowSearch->finish();
            slowSearch.reset();
        }

        std::vector<std::pair<std::string, std::string>> expected{{tree.pathBytes("a.vxp"), "yes a"}};
        if (c.change == Change::Rewritten)
            expected.emplace_back(tree.pathBytes("late.vxp"), "yes second, longer");
        expected.emplace_back(tree.pathBytes("sub/b.vxp"), "yes b");
        EXPECT_EQ(fromIndexAlone(root, choice), expected);

        // A search that begins now finds the index as the file system is.
        searchWhole();
        EXPECT_EQ(fromIndexAlone(root, choice), expected);
    }
}

} // namespace

// Two runs that both make a new index: the first to put its index in place
// keeps it; the other says that its rows were not written, so that a run
// that must leave the folder indexed (vxpsearch index) goes through it once
// more, into the index now in place.
TEST(IndexSession, ANewIndexPutInPlaceFirstIsToldToTheOther)
{
    ScratchTree tree;
    QTemporaryDir cache;
    ASSERT_TRUE(tree.valid() && cache.isValid());
    addProject(tree, "a.vxp", singlet("yes a", 40.0));
    addProject(tree, "sub/b.vxp", singlet("yes b", 50.0));
    const std::string root = tree.rootBytes();
    run::IndexChoice choice;
    choice.use = run::IndexChoice::Use::File;
    choice.file = cache.path().toStdString() + "/index.sqlite";
    const auto searchOnce = [&] {
        run::IndexReport report;
        run::IndexChoice own = choice;
        own.report = &report;
        run::searchFolder(
            root, everything, 1, [](int, const std::string&, const run::FileResult&) {}, {}, nullptr, own);
        return report;
    };

    run::IndexReport report;
    run::IndexChoice late = choice;
    late.report = &report;
    run::IndexSession session(root, late);
    io::ProjectReader reader;
    run::scanListedFiles(root, session.wantsStamps(),
                         [&](const run::ListedFile& file) { session.searchFile(reader, file, everything); });
    const run::IndexReport first = searchOnce(); // completes while the session runs
    EXPECT_TRUE(first.upToDate);
    EXPECT_FALSE(first.lost);
    session.finish();
    EXPECT_TRUE(report.lost);
    EXPECT_FALSE(report.upToDate);
    EXPECT_EQ(report.read, 2);

    const run::IndexReport again = searchOnce();
    EXPECT_FALSE(again.lost);
    EXPECT_TRUE(again.upToDate); // written into the index in place
}
